// The countdown on the real clock and the recorded notices of the HUD stand-in.
#include "game/hud/InGameController.h"

#include <algorithm>

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"

namespace game {
namespace {

// The localization term the last step shows.
constexpr std::string_view GoTerm = "go";

}  // namespace

InGameController* InGameController::Instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<InGameController>(true);
    }
    return _instance;
}

void InGameController::Awake() {
    _instance = this;
}

void InGameController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void InGameController::StartTimer() {
    ++timerStartCount;
    StopRoutine(_timer);
    // A career race start counts down slower than a resume or any other start.
    const bool raceStart = ApplicationController::CurrentGameType == GameType::Racing &&
                           GameController::Status == GameStatus::Starting;
    const float hold = raceStart ? RaceStartHoldSeconds : HoldSeconds;
    const float shrink = raceStart ? RaceStartShrinkSeconds : ShrinkSeconds;
    _timer = StartRoutine(Countdown(hold, shrink));
}

engine::Routine InGameController::Countdown(float hold, float shrink) {
    screenTimerBegan.Raise();
    // "3": hold, then shrink, then wait out the rest of a hold counted from the shrink's start.
    _timerText = "3";
    co_await engine::WaitRealSeconds(hold);
    co_await engine::WaitRealSeconds(std::max(shrink, hold));
    for (std::string_view step : {std::string_view("2"), std::string_view("1"), GoTerm}) {
        _timerText = step;
        if (step == GoTerm) {
            screenTimerEnded.Raise();
        }
        co_await engine::WaitRealSeconds(hold);
        co_await engine::WaitRealSeconds(shrink);
        co_await engine::WaitRealSeconds(hold);
    }
    _timerText = {};
}

void InGameController::PlayNearMissAnimation(int direction, float score) {
    ++nearPassNoticeCount;
    lastNearPassDirection = direction;
    lastNearPassScore = score;
}

void InGameController::DisplayBrokenGlass(bool isLeft) {
    ++brokenGlassCount;
    lastBrokenGlassLeft = isLeft;
}

void InGameController::ResetState() {
    screenTimerBegan.Clear();
    screenTimerEnded.Clear();
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(InGameController, &InGameController::ResetState);

}  // namespace game
