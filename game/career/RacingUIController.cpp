// The career referee stand-in: records the run's calls; a lost race ends the run.
#include "game/career/RacingUIController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/run/GameController.h"

namespace game {

RacingUIController* RacingUIController::Instance() {
    return _instance.Get();
}

void RacingUIController::Awake() {
    _instance.Claim(*this);
}

void RacingUIController::Setup() {}

void RacingUIController::ResetRace() {
    bonusFailed = false;
    _raceEndOpen = false;
}

void RacingUIController::SetRaceBonus(bool isSuccess) {
    if (!isSuccess) {
        bonusFailed = true;
    }
}

void RacingUIController::WinRacingDelayed() {
    if (GameController::Status == GameStatus::GameOver) {
        return;
    }
    IsWin = true;
    IsBonusWin = false;
    if (GameController* game = GameController::Instance()) {
        game->DisplayRaceEnd(false);
    }
}

void RacingUIController::LostRacingDelayed() {
    if (GameController::Status == GameStatus::GameOver) {
        return;
    }
    IsWin = false;
    IsBonusWin = false;
    if (GameController* game = GameController::Instance()) {
        game->DisplayRaceEnd(false);
    }
}

void RacingUIController::DisplayRaceEnd(bool skipRace) {
    if (skipRace) {
        // A skipped race counts as won without its bonus.
        IsWin = true;
        IsBonusWin = false;
    }
    _raceEndOpen = true;
}

void RacingUIController::ButtonContinueClicked() {
    _raceEndOpen = false;
}

void RacingUIController::ResetState() {
    IsWin = false;
    IsBonusWin = false;
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(RacingUIController, &RacingUIController::ResetState);

}  // namespace game
