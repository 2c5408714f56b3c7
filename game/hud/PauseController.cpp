// Opening and closing of the pause screen stand-in.
#include "game/hud/PauseController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/services/AdManager.h"

namespace game {

PauseController* PauseController::Instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<PauseController>(true);
    }
    return _instance;
}

void PauseController::Awake() {
    _instance = this;
}

void PauseController::OnDisable() {
    IsOpen = false;
}

void PauseController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void PauseController::Display() {
    IsOpen = true;
    ++displayCount;
    AdManager::ShowBanner();
}

void PauseController::Hide() {
    IsOpen = false;
    ++hideCount;
    AdManager::HideBanner();
}

void PauseController::ResetState() {
    IsOpen = false;
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(PauseController, &PauseController::ResetState);

}  // namespace game
