// Banner state of the advertising stand-in.
#include "game/services/AdManager.h"

#include "engine/core/Process.h"

namespace game {

void AdManager::ShowBanner() {
    _bannerShouldBeVisible = true;
}

void AdManager::HideBanner() {
    _bannerShouldBeVisible = false;
    ++hideBannerCount;
}

void AdManager::ResetState() {
    _bannerShouldBeVisible = false;
    hideBannerCount = 0;
}

LANESPLIT_REGISTER_RESET(AdManager, &AdManager::ResetState);

}  // namespace game
