// The main menu's stand-in: straight into the next free ride.
#include "game/menus/FreeRideLauncher.h"

#include "engine/core/SceneManager.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"

namespace game {

void FreeRideLauncher::Start() {
    ApplicationController::CurrentGameType = GameType::FreeRide;
    engine::SceneManager::LoadScene(RaceSceneName(GameType::FreeRide,
                                                  ApplicationController::CurrentMapType,
                                                  ApplicationController::CurrentTimeOfDay));
}

}  // namespace game
