// The game's advertising: asks for consent, starts the advertising SDK, keeps
// one interstitial and one rewarded advert loaded with growing retry waits,
// makes the banner on demand and decides when an interstitial may show. The
// state is class-wide; its one instance survives scene loads and runs the
// waiting routines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/services/AdService.h"

namespace game {

class AdManager : public engine::Behaviour {
public:
    [[nodiscard]] static AdManager* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<AdManager> _instance;

    // Called once by the start-up flow: consent first, then the SDK.
    void Initialize();

    // Shows the loaded rewarded advert if one can be shown; `onAdRewarded` runs
    // on the main thread only when the advert is watched to the end. With none
    // ready nothing happens.
    static void DisplayRewardedAd(std::function<void()> onAdRewarded);
    // What every watch-an-advert button asks before it offers itself.
    [[nodiscard]] static bool IsRewardedAdReady();
    // Shows the loaded interstitial when the delay and interval rules allow it.
    static void DisplayInterstitialAd();

    static void ShowBanner();
    static void HideBanner();
    [[nodiscard]] static bool IsBannerWanted() { return _bannerShouldBeVisible; }

    // Banner width in density-independent units and its anchor for a screen of
    // `screenWidthPx` at `dpi` whose safe area spans safeLeftPx..safeRightPx.
    struct BannerLayout {
        int widthDp = 0;
        engine::BannerPosition position = engine::BannerPosition::Bottom;
    };
    static BannerLayout ComputeBannerLayout(float screenWidthPx, float dpi, float safeLeftPx,
                                            float safeRightPx, int deviceSafeWidthDp);

    // Read by tests and the start-up flow.
    [[nodiscard]] static bool IsInitialized() { return _isInitialized; }
    // True while a consent request is under way: from the information update until the form
    // is dismissed or the request failed. The start-up flow waits for it, so the form is
    // asked before the menu and never over a ride.
    [[nodiscard]] static bool IsAskingConsent() { return _askingConsent; }
    // Raised as each consent request begins (the form may follow).
    static inline engine::Event<> consentAsked;
    [[nodiscard]] static float InterstitialWaitBeforeRetry() {
        return _interstitialWaitBeforeRetry;
    }
    [[nodiscard]] static float RewardedWaitBeforeRetry() { return _rewardedWaitBeforeRetry; }
    [[nodiscard]] static float ConsentRetryDelay() { return _consentRetryDelay; }
    [[nodiscard]] static std::int32_t LastFullScreenDisplayedAt() {
        return _lastFullScreenDisplayedAt;
    }

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    void RequestConsentInfo();
    void HandleConsentFailure();
    void InitializeSdk();
    engine::Routine ConsentRetry();
    engine::Routine LoadInterstitial();
    engine::Routine LoadRewardedAd();
    // Both full-screen kinds load alike: wait, drop a stale advert, load, and on a failure
    // wait longer and try again. `advert` and `waitBeforeRetry` are the kind's class-wide slots.
    struct FullScreenSlot {
        engine::AdKind kind;
        engine::AdvertId* advert;
        float* waitBeforeRetry;
        const char* unitKey;
        const char* fallbackUnit;
        const char* label;
    };
    engine::Routine LoadFullScreen(FullScreenSlot slot);
    static void CreateBanner();

    static inline engine::AdvertId _rewardedAd = 0;
    static inline engine::AdvertId _interstitialAd = 0;
    static inline engine::AdvertId _bannerAd = 0;
    static inline float _rewardedWaitBeforeRetry = 3.0f;
    static inline float _interstitialWaitBeforeRetry = 3.0f;
    static inline std::int32_t _lastFullScreenDisplayedAt = 0;
    static inline bool _isInitialized = false;
    static inline float _consentRetryDelay = 5.0f;
    static inline bool _bannerShouldBeVisible = false;
    static inline bool _consentRetryRunning = false;
    static inline bool _askingConsent = false;
};

}  // namespace game
