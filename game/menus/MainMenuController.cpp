// The mode locks of the main screen, their popup, and the main screen's tutorial hints.
#include "game/menus/MainMenuController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/menus/ComingSoon.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/menus/TrainerController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

// A locked button takes no presses (its lock takes them) and shows the level that opens it.
void SetLocked(engine::GameObject* button, bool locked, int unlockLevel) {
    // Works in both directions, so a button locked on an earlier visit opens once the level is
    // reached. The button, its lock and the lock's text may each be missing; whatever exists is
    // still updated.
    if (button == nullptr) {
        return;
    }
    if (auto* control = button->GetComponent<engine::Button>()) {
        control->SetInteractable(!locked);
    }
    engine::GameObject* lock = button->Find("Lock");
    if (lock == nullptr) {
        return;
    }
    lock->SetActive(locked);
    if (engine::GameObject* text = lock->Find("Text")) {
        if (auto* label = text->GetComponent<engine::Text>()) {
            label->text = std::to_string(unlockLevel);
        }
    }
}

// The search resumes after the inserted value, so a value that contains the blank is not replaced
// again. The blank must not be empty: an empty one matches everywhere and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view blank, std::string_view value) {
    for (std::size_t at = text.find(blank); at != std::string::npos;
         at = text.find(blank, at + value.size())) {
        text.replace(at, blank.size(), value);
    }
    return text;
}

}  // namespace

void MainMenuController::Awake() {
    _instance.Claim(*this);
}

void MainMenuController::OnEnable() {
    // Read on every enable, so a level gained since the last visit opens its mode when the player
    // returns.
    const int level = DataController::PlayerLevel();
    SetLocked(btnFreeRide, level < FreeModeUnlockLevel, FreeModeUnlockLevel);
    SetLocked(btnOnlineRaces, level < OnlineModeUnlockLevel, OnlineModeUnlockLevel);
    if (focusLayer != nullptr && btnFreeRide != nullptr) {
        // A locked button takes no key presses; its lock does.
        engine::GameObject* lock = btnFreeRide->Find("Lock");
        // Relies on SetLocked having just set the lock's state above; done earlier, the selection
        // would follow the previous visit's state.
        focusLayer->defaultSelection = lock != nullptr && lock->ActiveSelf() ? lock : btnFreeRide;
    }
    if (DailyLoginBonusController::canClaimBonus() || DailyLoginBonusController::isOpen()) {
        return;  // the bonus window comes first
    }
    ShowHint();
}

void MainMenuController::ShowHint() {
    // The hints point at parts of the main screen, so they are held back while the menu is in
    // another state.
    if (MenuController::MenuState != MenuState::Playnowscreen) {
        return;
    }
    const int level = DataController::PlayerLevel();
    const auto show = [](TrainingTypes type, engine::GameObject* target) {
        TrainerController::Display(type, target, HintRadius, true, 0.0f);
    };
    // At most one hint is shown per call, in this order of priority. A hint that is due but whose
    // play count or level is not reached does not block the next: a player still below the online
    // level can get the free ride hint.
    if (DataController::ShouldDisplayTrainerForCaseOpen() &&
        DataController::PlayCount() >= CaseOpenHintPlayCount) {
        show(TrainingTypes::CaseOpen, caseOpenIcon);
    } else if (DataController::ShouldDisplayTrainerForOnlineMode() &&
               level >= OnlineModeUnlockLevel) {
        show(TrainingTypes::OnlineMode, btnOnlineRaces);
    } else if (DataController::ShouldDisplayTrainerForFreeMode() && level >= FreeModeUnlockLevel) {
        show(TrainingTypes::FreeMode, btnFreeRide);
    }
}

void MainMenuController::ButtonLockClicked(engine::GameObject& modeLock) {
    // The lock is a child of the button it covers, so the parent's name tells which mode was
    // pressed. The names must match the two constants; any other leaves the level at 0 in the
    // popup's text.
    const engine::GameObject* button = modeLock.Parent();
    const std::string name = button != nullptr ? button->Name() : std::string();
    int level = 0;
    if (name == OnlineRacesButtonName) {
        level = OnlineModeUnlockLevel;
    } else if (name == FreeRideButtonName) {
        level = FreeModeUnlockLevel;
    }
    PopupController::DisplayText(
        "warning",
        ReplaceAll(engine::Localization::Get("reachtounlockmode"), "{0}", std::to_string(level)));
    // The button is added after DisplayText, to the popup that call has opened; its empty callback
    // means no further action here.
    PopupController::AddButton("ok", {}, PopupButtonColor::Yellow);
    CloudServicesManager::LogButton("mainmenu_locked_" + name);
}

void MainMenuController::ResetState() {
    // Drops the static reference to the scene's controller, so nothing reaches the old one after a
    // reset.
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(MainMenuController, &MainMenuController::ResetState);

}  // namespace game
