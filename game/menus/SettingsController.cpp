// The settings screen stand-in: opened and closed.
#include "game/menus/SettingsController.h"

#include "engine/core/Process.h"

namespace game {

void SettingsController::Display() {
    _isOpen = true;
}

void SettingsController::Hide() {
    _isOpen = false;
}

void SettingsController::ResetState() {
    _isOpen = false;
}

LANESPLIT_REGISTER_RESET(SettingsController, &SettingsController::ResetState);

}  // namespace game
