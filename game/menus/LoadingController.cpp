// The loading screen stand-in: shown and hidden.
#include "game/menus/LoadingController.h"

#include "engine/core/Process.h"

namespace game {

void LoadingController::Display(bool /*isRace*/, bool /*isOnline*/) {
    _isOpen = true;
}

void LoadingController::Hide() {
    _isOpen = false;
}

void LoadingController::ResetState() {
    _isOpen = false;
}

LANESPLIT_REGISTER_RESET(LoadingController, &LoadingController::ResetState);

}  // namespace game
