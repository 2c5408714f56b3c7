// The settings screen stand-in: opened and closed, counted.
#include "game/menus/SettingsController.h"

#include "engine/core/Process.h"

namespace game {

void SettingsController::Display() {
    _isOpen = true;
    ++displayCount;
}

void SettingsController::Hide() {
    _isOpen = false;
}

void SettingsController::ResetState() {
    _isOpen = false;
    displayCount = 0;
}

LANESPLIT_REGISTER_RESET(SettingsController, &SettingsController::ResetState);

}  // namespace game
