// The loading screen stand-in: shown and hidden, counted.
#include "game/menus/LoadingController.h"

#include "engine/core/Process.h"

namespace game {

void LoadingController::Display(bool /*isRace*/, bool /*isOnline*/) {
    _isOpen = true;
    ++displayCount;
}

void LoadingController::Hide() {
    _isOpen = false;
    ++hideCount;
}

void LoadingController::ResetState() {
    _isOpen = false;
    displayCount = 0;
    hideCount = 0;
}

LANESPLIT_REGISTER_RESET(LoadingController, &LoadingController::ResetState);

}  // namespace game
