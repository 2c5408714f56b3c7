// The advertising door as the race scene uses it: the banner shown on the pause and results
// screens. For now a stand-in that keeps the banner's wanted state; the SDK, consent, rewarded
// and interstitial adverts come with the advertising work.
#pragma once

namespace game {

class AdManager {
public:
    static void ShowBanner();
    static void HideBanner();
    static bool IsBannerWanted() { return _bannerShouldBeVisible; }

    static inline int hideBannerCount = 0;  // recorded for tests

    static void ResetState();

private:
    static inline bool _bannerShouldBeVisible = false;
};

}  // namespace game
