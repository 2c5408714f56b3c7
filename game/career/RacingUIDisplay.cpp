// The career race's display: what the referee decided, shown in the race HUD and on the race
// end. Until the race HUD screens are built this side keeps only what the run needs: the race
// end is open until its continue, which leads on to the results.
#include "game/career/RacingUIController.h"

#include "game/run/GameController.h"

namespace game {

void RacingUIController::BuildDisplay() {}

void RacingUIController::ResetDisplay() {}

void RacingUIController::UpdateDisplay() {}

void RacingUIController::ShowRacerFinished(RacerCursor& /*racer*/) {}

void RacingUIController::ShowRacerEliminated(RacerCursor& /*racer*/) {}

void RacingUIController::ShowBonusVerdict(bool /*isSuccess*/) {}

void RacingUIController::ShowMessage(std::string_view /*text*/, float /*seconds*/) {}

void RacingUIController::DisplayRaceEnd(bool skipRace) {
    if (skipRace) {
        // A skipped race counts as won without its bonus.
        IsWin = true;
        IsBonusWin = false;
    }
    _raceEndOpen = true;
}

void RacingUIController::ButtonContinueClicked() {
    if (!_raceEndOpen) {
        return;
    }
    _raceEndOpen = false;
    if (GameController* game = GameController::Instance()) {
        game->DisplayGameOver();
    }
}

}  // namespace game
