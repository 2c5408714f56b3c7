// Opening and closing of the results screen stand-in.
#include "game/hud/GameOverController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace game {

GameOverController* GameOverController::Instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<GameOverController>(true);
    }
    return _instance;
}

void GameOverController::Awake() {
    _instance = this;
}

void GameOverController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void GameOverController::Display() {
    _isOpen = true;
    ++displayCount;
}

void GameOverController::Hide() {
    _isOpen = false;
    ++hideCount;
}

void GameOverController::ResetState() {
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(GameOverController, &GameOverController::ResetState);

}  // namespace game
