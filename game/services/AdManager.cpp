// Consent, SDK start, advert loading with growing retries, the interstitial rules and the banner.
//
// [Section] Consent and start
// [Section] Loading
// [Section] Showing
// [Section] Banner
#include "game/services/AdManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/services/ConsentService.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/PlatformFacts.h"
#include "engine/services/Settings.h"
#include "engine/services/TrustedClock.h"
#include "game/data/DataController.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

// Waits of the load retries: 3 s first, 3 s more after each failure, at most 60 s.
constexpr float FirstLoadWaitSeconds = 3.0f;
// The waits run 3, 6, 9 and so on, reaching the 60 s limit after 19 failures in a row.
constexpr float LoadWaitStepSeconds = 3.0f;
constexpr float LongestLoadWaitSeconds = 60.0f;
// Consent retries: 5 s first, doubled after each, at most 60 s.
constexpr float FirstConsentRetrySeconds = 5.0f;
// The waits run 5, 10, 20, 40 and then 60 s, since 80 is cut to the limit.
constexpr float LongestConsentRetrySeconds = 60.0f;
// 160 dpi: the density at which one density-independent unit is one pixel.
constexpr float BaselineDpi = 160.0f;

std::string Unit(std::string_view key, std::string_view fallback) {
    return engine::Settings::Current().GetString(key, fallback);
}

// Whole seconds, the same unit the interstitial rules compare with the install timestamp and the
// last display time.
std::int32_t UtcNow() {
    return static_cast<std::int32_t>(engine::TrustedClock::NowUtc().SecondsSinceEpoch());
}

}  // namespace

// [Section] Consent and start

void AdManager::Awake() {
    if (!_instance.ClaimSurviving(*this))
        return;
    engine::MainThreadDispatcher::EnsureRunning();
}

void AdManager::Update() {
    // Real seconds: an advert counts down while the game is paused beneath it.
    engine::AdService::Current().Tick(engine::Time::unscaledDeltaTime());
}

// If adverts are already permitted, the SDK starts without waiting for the request. The consent
// information is still refreshed, and a second InitializeSdk call from its callback returns at the
// guard there.
void AdManager::Initialize() {
    if (engine::ConsentService::Current().CanRequestAds()) {
        InitializeSdk();
    }
    RequestConsentInfo();
}

void AdManager::RequestConsentInfo() {
    // Raised before the event, because the advert screens stop waiting for the form as soon as
    // they see this flag down.
    _askingConsent = true;
    consentAsked.Raise();
    engine::ConsentService::Current().RequestInfoUpdate([](const std::string& error) {
        if (!error.empty()) {
            // The flag drops on failure, so whoever waits for the consent request can go on while
            // the retry is still counting down.
            _askingConsent = false;
            engine::Log::Warning("ads: consent information update failed: {}", error);
            if (AdManager* self = Instance())
                self->HandleConsentFailure();
            return;
        }
        // The asking flag stays up through this second stage, and the form's callback lowers it.
        engine::ConsentService::Current().LoadAndShowFormIfRequired(
            [](const std::string& formError) {
                _askingConsent = false;
                AdManager* self = Instance();
                if (self == nullptr)
                    return;
                if (!formError.empty()) {
                    engine::Log::Warning("ads: consent form failed: {}", formError);
                    self->HandleConsentFailure();
                    return;
                }
                // A form that ends without an error but also without permission is not a failure:
                // the SDK stays unstarted and no retry is planned.
                if (engine::ConsentService::Current().CanRequestAds()) {
                    self->InitializeSdk();
                }
            });
    });
}

// A failed request does not rule adverts out: if the service still permits them, the SDK starts at
// once. Otherwise one delayed retry is planned.
void AdManager::HandleConsentFailure() {
    if (engine::ConsentService::Current().CanRequestAds()) {
        InitializeSdk();
        return;
    }
    // At most one retry waits at a time, and none is needed once the SDK has been started.
    if (_isInitialized || _consentRetryRunning)
        return;
    StartRoutine(ConsentRetry());
}

engine::Routine AdManager::ConsentRetry() {
    _consentRetryRunning = true;
    co_await engine::WaitRealSeconds(_consentRetryDelay);
    // The delay grows for the next round and goes back to 5 s only in ResetState.
    _consentRetryDelay = std::min(LongestConsentRetrySeconds, _consentRetryDelay * 2.0f);
    // Must be lowered before the new request, or a failure of that request would find a retry
    // still running and plan no further one.
    _consentRetryRunning = false;
    // Checked again after the wait, since the SDK may have been started in the meantime.
    if (!_isInitialized) {
        RequestConsentInfo();
    }
}

void AdManager::InitializeSdk() {
    if (_isInitialized)
        return;
    // Set before the SDK answers, so a second call during the start does not start it twice.
    _isInitialized = true;
    const auto testDevices = engine::Settings::Current().GetStringList("ads.test_device_ids");
    engine::AdService::Current().Initialize(testDevices, [](bool hasStatus) {
        AdManager* self = Instance();
        if (!hasStatus) {
            engine::Log::Warning("ads: the advertising SDK started without a status");
            // Lowered again, so a later call is not turned away by the guard above.
            _isInitialized = false;
            return;
        }
        if (self == nullptr)
            return;
        self->StartRoutine(self->LoadInterstitial());
        self->StartRoutine(self->LoadRewardedAd());
        // A ShowBanner call made before the SDK was started only recorded the wish; it is carried
        // out here.
        if (_bannerShouldBeVisible)
            CreateBanner();
    });
}

// [Section] Loading

engine::Routine AdManager::LoadInterstitial() {
    return LoadFullScreen({engine::AdKind::Interstitial, &_interstitialAd,
                           &_interstitialWaitBeforeRetry, "ads.interstitial_unit",
                           "local-interstitial", "interstitial"});
}

engine::Routine AdManager::LoadRewardedAd() {
    return LoadFullScreen({engine::AdKind::Rewarded, &_rewardedAd, &_rewardedWaitBeforeRetry,
                           "ads.rewarded_unit", "local-rewarded", "rewarded advert"});
}

// The slot is taken by value because the routine outlives its caller's temporary: the coroutine
// keeps its own copy across the wait. The pointers inside stay valid since they point at static
// fields.
engine::Routine AdManager::LoadFullScreen(FullScreenSlot slot) {
    auto& service = engine::AdService::Current();
    // An advert that can still be shown is kept, and the routine ends without loading.
    if (*slot.advert != 0 && service.CanShow(*slot.advert))
        co_return;
    // The wait comes before each load, the first one and the one after a shown advert included, so
    // those start 3 s later unless failures have lengthened it.
    co_await engine::WaitRealSeconds(*slot.waitBeforeRetry);
    // What the slot still holds after the wait is released before its id is overwritten. Zero then
    // makes the slot count as not ready while the load runs.
    if (*slot.advert != 0) {
        engine::AdService::Current().Destroy(*slot.advert);
        *slot.advert = 0;
    }
    engine::AdService::Current().Load(
        slot.kind, Unit(slot.unitKey, slot.fallbackUnit),
        [slot](const engine::AdLoadResult& result) {
            AdManager* self = Instance();
            if (self == nullptr) {
                // With no manager left the advert would be stored nowhere, so it is released here.
                engine::AdService::Current().Destroy(result.advert);
                return;
            }
            // A first failure raises the wait from 3 to 6 s, and the routine started below waits
            // that long before loading again. A success stores the advert and puts the wait back
            // to 3 s.
            if (!result.error.empty()) {
                engine::Log::Debug("ads: {} failed to load: {}", slot.label, result.error);
                *slot.waitBeforeRetry =
                    std::min(LongestLoadWaitSeconds, *slot.waitBeforeRetry + LoadWaitStepSeconds);
                self->StartRoutine(self->LoadFullScreen(slot));
                return;
            }
            *slot.advert = result.advert;
            *slot.waitBeforeRetry = FirstLoadWaitSeconds;
        });
}

// [Section] Showing

bool AdManager::IsRewardedAdReady() {
    return _rewardedAd != 0 && engine::AdService::Current().CanShow(_rewardedAd);
}

void AdManager::DisplayRewardedAd(std::function<void()> onAdRewarded) {
    if (!IsRewardedAdReady())
        return;
    engine::AdShowHandlers handlers;
    handlers.onReward = [reward = std::move(onAdRewarded)] {
        if (reward)
            reward();
    };
    // Closing a rewarded advert also stamps the display time, so the interstitial interval counts
    // from either kind. The shown advert is used up, so the next load begins here.
    handlers.onClosed = [] {
        _lastFullScreenDisplayedAt = UtcNow();
        if (AdManager* self = Instance())
            self->StartRoutine(self->LoadRewardedAd());
    };
    handlers.onFailedToShow = [](const std::string& error) {
        engine::Log::Warning("ads: rewarded advert failed to show: {}", error);
        if (AdManager* self = Instance())
            self->StartRoutine(self->LoadRewardedAd());
    };
    engine::AdService::Current().Show(_rewardedAd, std::move(handlers));
}

void AdManager::DisplayInterstitialAd() {
    const std::int32_t now = UtcNow();
    const double delay = CloudServicesManager::GetInterstitialDelay();
    const double interval = CloudServicesManager::GetInterstitialInterval();
    // With an install at 1000 and a delay of 600, nothing shows before 1600. The sums are made in
    // double because both settings are doubles.
    const bool delayPassed = static_cast<double>(DataController::InstallTimestamp()) + delay <= now;
    // The last display time is kept in memory and starts at 0, so the interval normally holds
    // nothing back until a full-screen advert has been closed in this run.
    const bool intervalPassed = static_cast<double>(_lastFullScreenDisplayedAt) + interval <= now;
    if (!delayPassed || !intervalPassed)
        return;
    if (_interstitialAd == 0 || !engine::AdService::Current().CanShow(_interstitialAd))
        return;
    engine::AdShowHandlers handlers;
    handlers.onClosed = [] {
        _lastFullScreenDisplayedAt = UtcNow();
        if (AdManager* self = Instance())
            self->StartRoutine(self->LoadInterstitial());
    };
    // A failed show leaves the display time alone, so it does not start a new interval.
    handlers.onFailedToShow = [](const std::string& error) {
        engine::Log::Warning("ads: interstitial failed to show: {}", error);
        if (AdManager* self = Instance())
            self->StartRoutine(self->LoadInterstitial());
    };
    engine::AdService::Current().Show(_interstitialAd, std::move(handlers));
}

// [Section] Banner

void AdManager::ShowBanner() {
    // Recorded first, because both the SDK start and the banner's load callback read this wish
    // later.
    _bannerShouldBeVisible = true;
    if (_bannerAd != 0) {
        engine::AdService::Current().SetBannerVisible(_bannerAd, true);
    } else if (_isInitialized) {
        CreateBanner();
    }
}

void AdManager::HideBanner() {
    _bannerShouldBeVisible = false;
    if (_bannerAd != 0) {
        engine::AdService::Current().SetBannerVisible(_bannerAd, false);
    }
}

AdManager::BannerLayout AdManager::ComputeBannerLayout(float screenWidthPx, float dpi,
                                                       float safeLeftPx, float safeRightPx,
                                                       int deviceSafeWidthDp) {
    BannerLayout layout;
    // Zero, negative, infinite and NaN densities all fail this test and take the device width
    // below.
    if (dpi > 0.0f && std::isfinite(dpi)) {
        const float left = safeLeftPx;
        const float right = screenWidthPx - safeRightPx;
        // The larger inset is taken off both sides. A 2400 px screen at 320 dpi with a safe area
        // of 100 to 2400 has insets 100 and 0, so the width is (2400 - 200) / 2 = 1100 units.
        const float margin = std::max(left, right);
        layout.widthDp =
            static_cast<int>(std::floor((screenWidthPx - 2.0f * margin) / (dpi / BaselineDpi)));
        if (margin == 0.0f) {
            layout.position = engine::BannerPosition::Bottom;
        } else {
            layout.position = left >= right ? engine::BannerPosition::BottomLeft
                                            : engine::BannerPosition::BottomRight;
        }
    } else {
        layout.widthDp = deviceSafeWidthDp;
    }
    // Insets that leave no room also fall back to the device width; the position chosen above is
    // kept.
    if (layout.widthDp <= 0) {
        layout.widthDp = deviceSafeWidthDp;
    }
    return layout;
}

void AdManager::CreateBanner() {
    // Non-zero covers both a loaded banner and one still loading.
    if (_bannerAd != 0)
        return;
    try {
        const engine::PlatformFacts& facts = engine::PlatformFacts::Current();
        // The layout expects the safe area's right edge as a coordinate, not as an inset, hence X
        // plus Width.
        const BannerLayout layout = ComputeBannerLayout(
            static_cast<float>(facts.ScreenWidthPx), facts.Dpi, facts.SafeArea.X,
            facts.SafeArea.X + facts.SafeArea.Width, engine::AdService::DeviceSafeWidthDp());
        // A banner is under way: a second ShowBanner before it loads makes no second one.
        _bannerAd = ~engine::AdvertId{0};
        engine::AdService::Current().Load(
            engine::AdKind::Banner, Unit("ads.banner_unit", "local-banner"),
            [](const engine::AdLoadResult& result) {
                if (!result.error.empty()) {
                    engine::Log::Debug("ads: banner failed to load: {}", result.error);
                    _bannerAd = 0;  // made again by the next ShowBanner
                    return;
                }
                _bannerAd = result.advert;
                // The wish is read when the load ends, so a HideBanner call made meanwhile leaves
                // the new banner hidden.
                engine::AdService::Current().SetBannerVisible(_bannerAd, _bannerShouldBeVisible);
            },
            layout.widthDp, layout.position);
    } catch (const std::exception& e) {
        engine::Log::Warning("Banner creation failed: {0}", e.what());
        // Clears the under-way mark; if it stayed, the guard at the top would block each later
        // attempt.
        _bannerAd = 0;
    }
}

// Puts the class-wide state back to its starting values. A new static field needs its line here,
// or its value carries over a reset.
void AdManager::ResetState() {
    _instance.Reset();
    _rewardedAd = 0;
    _interstitialAd = 0;
    _bannerAd = 0;
    _rewardedWaitBeforeRetry = FirstLoadWaitSeconds;
    _interstitialWaitBeforeRetry = FirstLoadWaitSeconds;
    _lastFullScreenDisplayedAt = 0;
    _isInitialized = false;
    _consentRetryDelay = FirstConsentRetrySeconds;
    _bannerShouldBeVisible = false;
    _consentRetryRunning = false;
    _askingConsent = false;
    consentAsked.Clear();
}

LANESPLIT_REGISTER_RESET(AdManager, &AdManager::ResetState);

}  // namespace game
