// The online race screen stand-in: records the race end.
#include "game/online/MultiplayerUIController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace game {

MultiplayerUIController* MultiplayerUIController::Instance() {
    return _instance.Get();
}

void MultiplayerUIController::Awake() {
    _instance.Claim(*this);
}

void MultiplayerUIController::DisplayRaceEnd() {}

void MultiplayerUIController::ResetState() {
    _instance.Reset();
    IsWin = false;
}

LANESPLIT_REGISTER_RESET(MultiplayerUIController, &MultiplayerUIController::ResetState);

}  // namespace game
