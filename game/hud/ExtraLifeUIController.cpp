// The second-chance offer: its 6 s timer, the ticket price by form, and the three answers.
#include "game/hud/ExtraLifeUIController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"

namespace game {
namespace {

constexpr int RaceSkipTickets = 5;  // the skip-race form's price
constexpr int RideOnTickets = 1;    // the ride-on form's price

}  // namespace

ExtraLifeUIController* ExtraLifeUIController::Instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<ExtraLifeUIController>(true);
    }
    return _instance;
}

void ExtraLifeUIController::Awake() {
    _instance = this;
    // Closed until Display: the dialog is open exactly while its per-frame update runs.
    SetEnabled(false);
}

void ExtraLifeUIController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ExtraLifeUIController::Display(bool skipRace) {
    ++displayCount;
    _isRace = skipRace;
    _timerDuration = OfferSeconds;
    _timerLeft = OfferSeconds;
    SetEnabled(true);
}

void ExtraLifeUIController::Update() {
    if (_timerLeft <= 0.0f) {
        ButtonCancelClicked();
        return;
    }
    _timerLeft -= engine::Time::deltaTime();
}

void ExtraLifeUIController::ButtonContinueWithTicketClicked() {
    const int price = _isRace ? RaceSkipTickets : RideOnTickets;
    if (DataController::Tickets() < price) {
        // The store would open over the dialog, with the game frozen meanwhile.
        engine::Time::SetTimeScale(0.0f);
        ++storeOpenCount;
        return;
    }
    HideDialog();
    if (GameController* game = GameController::Instance()) {
        game->PlayerContinuesWithTicket(_isRace);
    }
}

void ExtraLifeUIController::ButtonContinueWithAdClicked() {
    engine::Time::SetTimeScale(1.0f);
    // The rewarded advert is granted at once until the advertising work lands.
    HideDialog();
    if (GameController* game = GameController::Instance()) {
        game->PlayerContinuesWithAdd(_isRace);
    }
}

void ExtraLifeUIController::ButtonCancelClicked() {
    engine::Time::SetTimeScale(1.0f);
    HideDialog();
    GameController* game = GameController::Instance();
    if (game == nullptr) {
        return;
    }
    if (_isRace) {
        game->DisplayRaceEnd(false);
    } else {
        game->EndGame();
    }
}

void ExtraLifeUIController::HideDialog() {
    engine::Time::SetTimeScale(1.0f);
    SetEnabled(false);
}

void ExtraLifeUIController::ResetState() {
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(ExtraLifeUIController, &ExtraLifeUIController::ResetState);

}  // namespace game
