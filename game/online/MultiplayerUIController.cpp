// The online race screen stand-in: records the race end.
#include "game/online/MultiplayerUIController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace game {

MultiplayerUIController* MultiplayerUIController::Instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<MultiplayerUIController>(true);
    }
    return _instance;
}

void MultiplayerUIController::Awake() {
    _instance = this;
}

void MultiplayerUIController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void MultiplayerUIController::DisplayRaceEnd() {
    ++raceEndCount;
}

void MultiplayerUIController::ResetState() {
    _instance = nullptr;
    IsWin = false;
}

LANESPLIT_REGISTER_RESET(MultiplayerUIController, &MultiplayerUIController::ResetState);

}  // namespace game
