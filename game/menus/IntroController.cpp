// The intro's timed or skipped way to the menu.
#include "game/menus/IntroController.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataController.h"
#include "game/run/SceneNames.h"

namespace game {

void IntroController::Start() {
    _ending = StartRoutine(End(IntroSeconds));
}

void IntroController::Skip() {
    // Once: a second press, or a press after the wait ran out, changes nothing.
    if (_skipped || !_ending.IsRunning())
        return;
    _skipped = true;
    StopRoutine(_ending);
    _ending = StartRoutine(End(0.0f));
}

engine::Routine IntroController::End(float waitSeconds) {
    co_await engine::WaitSeconds(waitSeconds);
    DataController::SetShouldDisplayScenarioVideo(false);
    if (loading != nullptr && !loading->ActiveSelf())
        loading->SetActive(true);
    engine::SceneManager::LoadScene(MainMenuSceneName);
}

}  // namespace game
