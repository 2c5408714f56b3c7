// The second-chance offer: its 6 s timer, the ticket price by form, and the three answers.
#include "game/hud/ExtraLifeUIController.h"

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/DialogFocus.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/data/DataController.h"
#include "game/rewards/StoreController.h"
#include "game/run/GameController.h"

namespace game {
namespace {

// Runs a timed offer from Display to one of three ends: a ticket, a watched advert or a cancel,
// which the expired timer also triggers. Each end passes through HideDialog, which restores the
// clock and disables the component, and then calls GameController according to the form Display
// stored in _isRace. The component's enabled flag doubles as the open state, so the countdown in
// Update runs only while the offer stands.
constexpr int RaceSkipTickets = 5;  // the skip-race form's price
constexpr int RideOnTickets = 1;    // the ride-on form's price

}  // namespace

ExtraLifeUIController* ExtraLifeUIController::Instance() {
    return _instance.Get();
}

void ExtraLifeUIController::Awake() {
    _instance.Claim(*this);
    // Closed until Display: the dialog is open exactly while its per-frame update runs.
    SetEnabled(false);
}

void ExtraLifeUIController::Display(bool skipRace) {
    _isRace = skipRace;
    // One flag decides how the player pays: it shows one of the two buttons and hides the other,
    // and the focus below follows the same choice.
    const bool byAdvert = CloudServicesManager::GetWatchAndContinueEnabled();
    if (skipWithAdButton != nullptr) {
        skipWithAdButton->SetActive(byAdvert);
    }
    if (skipWithTicketButton != nullptr) {
        skipWithTicketButton->SetActive(!byAdvert);
    }
    if (ticketLabel != nullptr) {
        // These figures are written out by hand and must change together with RaceSkipTickets and
        // RideOnTickets, which the ticket button charges by.
        ticketLabel->text = skipRace ? "5\u00AE" : "1\u00AE";
    }
    if (messageLabel != nullptr) {
        messageLabel->text =
            engine::Localization::Get(skipRace ? "skipraceconfirm" : "secondchance");
    }
    if (adNotReadyGo != nullptr) {
        adNotReadyGo->SetActive(false);
    }
    FocusDialogOn(dialog, byAdvert ? skipWithAdButton : skipWithTicketButton);
    if (dialog != nullptr) {
        dialog->SetActive(true);
    }
    _timerDuration = OfferSeconds;
    _timerLeft = OfferSeconds;
    SetEnabled(true);
}

void ExtraLifeUIController::Update() {
    // Checked before the subtraction below, so the cancel comes on the update after the time has
    // run out and the bar is never drawn from a negative value. With 3 of 6 seconds left it fills
    // to 0.5.
    if (_timerLeft <= 0.0f) {
        ButtonCancelClicked();
        return;
    }
    if (timerProgressFG != nullptr) {
        timerProgressFG->fillAmount = _timerLeft / _timerDuration;
    }
    _timerLeft -= engine::Time::deltaTime();
}

void ExtraLifeUIController::ButtonContinueWithTicketClicked() {
    const int price = _isRace ? RaceSkipTickets : RideOnTickets;
    if (DataController::Tickets() < price) {
        // The store opens over the dialog with the game frozen; its close lets the clock, and
        // with it the dialog's offer, run on.
        engine::Time::SetTimeScale(0.0f);
        if (StoreController* store = StoreController::Instance()) {
            store->Display(StoreTypes::Free);
        }
        return;
    }
    HideDialog();
    if (GameController* game = GameController::Instance()) {
        game->PlayerContinuesWithTicket(_isRace);
    }
}

void ExtraLifeUIController::ButtonContinueWithAdClicked() {
    // Set before the readiness check, so the countdown also goes on after a try that found no
    // advert.
    engine::Time::SetTimeScale(1.0f);
    if (!AdManager::IsRewardedAdReady()) {
        if (adNotReadyGo != nullptr) {
            adNotReadyGo->SetActive(true);
        }
        return;
    }
    AdManager::DisplayRewardedAd([this] { ContinueWithAdvertWatched(); });
}

void ExtraLifeUIController::ContinueWithAdvertWatched() {
    HideDialog();
    if (GameController* game = GameController::Instance()) {
        game->PlayerContinuesWithAdd(_isRace);
    }
}

// Reached from the button and from Update when the time is up, so letting the offer lapse equals
// declining it.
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

// Disabling the component stops Update, so the timer cannot cancel an offer that was already
// answered.
void ExtraLifeUIController::HideDialog() {
    engine::Time::SetTimeScale(1.0f);
    SetEnabled(false);
    if (dialog != nullptr) {
        dialog->SetActive(false);
    }
}

void ExtraLifeUIController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(ExtraLifeUIController, &ExtraLifeUIController::ResetState);

}  // namespace game
