// Shows and hides the currency bar and its layouts for the menu screens.
#include "game/menus/SharedMenusController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"

namespace game {
namespace {

void Show(engine::GameObject* SharedMenusController::*part, bool shown) {
    if (SharedMenusController* bar = SharedMenusController::Instance()) {
        if (engine::GameObject* object = bar->*part) {
            object->SetActive(shown);
        }
    }
}

}  // namespace

void SharedMenusController::Awake() {
    _instance.Claim(*this);
}

void SharedMenusController::Display() {
    Show(&SharedMenusController::containerGo, true);
}

void SharedMenusController::Hide() {
    Show(&SharedMenusController::containerGo, false);
}

void SharedMenusController::DisplayMainMenu() {
    Show(&SharedMenusController::mainMenu, true);
}

void SharedMenusController::HideMainMenu() {
    Show(&SharedMenusController::mainMenu, false);
}

void SharedMenusController::DisplayMaps() {
    Show(&SharedMenusController::maps, true);
}

void SharedMenusController::HideMaps() {
    Show(&SharedMenusController::maps, false);
}

void SharedMenusController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(SharedMenusController, &SharedMenusController::ResetState);

}  // namespace game
