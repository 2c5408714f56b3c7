// The daily gift's row and free coins: what each slot shows, what taking it pays, and the
// free coins' countdown, dated by the trusted clock.
#include "game/rewards/DailyGiftController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/TrustedClock.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/rewards/DailyLoginBonusController.h"

namespace game {
namespace {

// Draws a row of gifts from one saved count, pays the slot that count points at, and runs a
// separate coin claim from a saved time. Both claims save their new state and then call
// UpdateButtons, which redraws from the saved values, so the panel keeps no copy that could
// disagree with them. While the coins cool down, a repeating call rewrites the countdown; once the
// time is up it goes back through UpdateButtons, which ends the repetition.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// This and the next two helpers set the same four objects, so a slot changing state leaves nothing
// of its previous look on screen.
void ShowTaken(const DailyGiftItem& item) {
    Show(item.alreadyTakenGo, true);
    Show(item.notTakeableBackground, true);
    Show(item.takeGo, false);
    Show(item.notTakeableYetGo, false);
}

void ShowTakeable(const DailyGiftItem& item) {
    Show(item.takeGo, true);
    Show(item.alreadyTakenGo, false);
    Show(item.notTakeableYetGo, false);
    Show(item.notTakeableBackground, false);
}

void ShowNotYet(const DailyGiftItem& item) {
    Show(item.notTakeableYetGo, true);
    Show(item.notTakeableBackground, true);
    Show(item.takeGo, false);
    Show(item.alreadyTakenGo, false);
}

}  // namespace

// Drawing here also starts the countdown when the free coins are still cooling down as the scene
// loads.
void DailyGiftController::Awake() {
    _instance.Claim(*this);
    UpdateButtons();
}

bool DailyGiftController::IsOpen() {
    const DailyGiftController* gift = Instance();
    return gift != nullptr && gift->dailyGiftPanel != nullptr &&
           gift->dailyGiftPanel->ActiveInHierarchy();
}

void DailyGiftController::Show() {
    // The day may have turned since the panel was last built.
    UpdateButtons();
    // Qualified with the namespace because the member Show hides the helper of the same name.
    game::Show(dailyGiftPanel, true);
}

void DailyGiftController::Hide() {
    game::Show(dailyGiftPanel, false);
}

// FreeCoinsProgress counts the taken slots of the row and plays no part in the free-coins
// cooldown. The count is also the index of the slot to pay: with 2 taken, items[2] is paid and 3
// is saved.
void DailyGiftController::GiveReward() {
    const int progress = DataController::FreeCoinsProgress();
    if (progress >= static_cast<int>(items.size())) {
        return;  // every gift of the day is taken
    }
    const DailyGiftItem& item = items[static_cast<std::size_t>(progress)];
    switch (item.giftType) {
        case DailyGiftTypes::Coin:
            DataController::AddCoins(item.giftAmount);
            break;
        case DailyGiftTypes::Ticket:
            DataController::AddTickets(item.giftAmount);
            break;
        case DailyGiftTypes::GoldenBox:
            if (DailyLoginBonusController::openCase) {
                DailyLoginBonusController::openCase(false);
            } else {
                DataController::AddTickets(DailyLoginBonusController::CaseTicketsWithoutCaseGame);
            }
            break;
        // These break out of the switch, so the slot counts as taken and the next one opens; the
        // default case returns instead and leaves the count as it was.
        case DailyGiftTypes::SilverBox:
        case DailyGiftTypes::WheelOfFortune:
            // Nothing to pay: the row is filled only with gifts that pay.
            engine::Log::Warning("daily gift: slot {} pays nothing; taken as it is", progress + 1);
            break;
        default:
            engine::Log::Error("daily gift: slot {} has the unknown type {}; nothing paid",
                               progress + 1, static_cast<int>(item.giftType));
            return;
    }
    DataController::SetFreeCoinsProgress(progress + 1);
    UpdateButtons();
}

// With the default interval of 14400 seconds, a claim made 3600 seconds ago gives 10800, and one
// made 15000 seconds ago gives -600, which callers read as ready.
double DailyGiftController::FreeCoinsRemainingSeconds() const {
    const std::optional<engine::DateTime> last = DataController::FreeCoinsLastClaimedTime();
    if (!last) {
        return 0.0;  // never taken: long ago
    }
    const engine::DateTime now = engine::TrustedClock::NowLocal();
    return static_cast<double>(last->SecondsSinceEpoch() + freeCoinInterval -
                               now.SecondsSinceEpoch());
}

// The cooldown is checked again here, whatever the button shows. The claim time must be saved
// before UpdateButtons runs, or the item would be drawn as takeable again.
void DailyGiftController::GiveFreeCoins() {
    if (FreeCoinsRemainingSeconds() > 0.0) {
        return;  // still cooling down
    }
    DataController::SetFreeCoinsLastClaimedTime(engine::TrustedClock::NowLocal());
    DataController::AddCoins(freeCoinAmount);
    UpdateButtons();
}

// Negative input is shown as zero. 3725.5 seconds gives 01:02:05.5; the hours are not wrapped at
// 24.
std::string DailyGiftController::RemainingText(double seconds) {
    seconds = std::max(seconds, 0.0);
    const auto whole = static_cast<std::int64_t>(seconds);
    const int tenths = static_cast<int>((seconds - static_cast<double>(whole)) * 10.0);
    return fmt::format("{:02}:{:02}:{:02}.{}", whole / 3600, whole / 60 % 60, whole % 60, tenths);
}

void DailyGiftController::UpdateButtons() {
    const int progress = DataController::FreeCoinsProgress();
    const int count = static_cast<int>(items.size());
    for (int index = 0; index < count; ++index) {
        const DailyGiftItem& item = items[static_cast<std::size_t>(index)];
        if (item.indexTxt != nullptr) {
            item.indexTxt->text = std::to_string(index + 1);
        }
        // With 2 taken out of 4, indexes 0 and 1 show as taken, 2 as takeable and 3 as not yet.
        // Once the count reaches the row's size, the whole row shows as taken.
        if (index < progress) {
            ShowTaken(item);
        } else if (index == progress) {
            ShowTakeable(item);
        } else {
            ShowNotYet(item);
        }
    }

    const double remaining = FreeCoinsRemainingSeconds();
    if (remaining > 0.0) {
        game::Show(freeCoinItem.waitIcon, true);
        game::Show(freeCoinItem.notTakeableYetGo, true);
        game::Show(freeCoinItem.notTakeableBackground, true);
        game::Show(freeCoinItem.takeGo, false);
        game::Show(freeCoinItem.checkIcon, false);
        if (remainingTxtForFreeCoins != nullptr) {
            remainingTxtForFreeCoins->gameObject().SetActive(true);
            remainingTxtForFreeCoins->text = RemainingText(remaining);
        }
        // UpdateButtons runs on opening and after claims too, so without this check each run
        // during a cooldown would add another repeating call.
        if (!IsInvoking(_remainingRefresh)) {
            _remainingRefresh =
                InvokeRepeating(1.0f, 1.0f, [this] { UpdateRemainingTxtForFreeCoins(); });
        }
    } else {
        // This branch is also reached from the repeating call itself when the time runs out, and
        // is where the repetition stops.
        CancelInvoke(_remainingRefresh);
        if (remainingTxtForFreeCoins != nullptr) {
            remainingTxtForFreeCoins->gameObject().SetActive(false);
        }
        game::Show(freeCoinItem.takeGo, true);
        game::Show(freeCoinItem.checkIcon, true);
        game::Show(freeCoinItem.waitIcon, false);
        game::Show(freeCoinItem.notTakeableYetGo, false);
        game::Show(freeCoinItem.notTakeableBackground, false);
    }
}

// Rewrites just the text while time remains; the full redraw is left for the moment the coins
// become takeable.
void DailyGiftController::UpdateRemainingTxtForFreeCoins() {
    const double remaining = FreeCoinsRemainingSeconds();
    if (remaining <= 0.0) {
        UpdateButtons();
        return;
    }
    if (remainingTxtForFreeCoins != nullptr) {
        remainingTxtForFreeCoins->text = RemainingText(remaining);
    }
}

void DailyGiftController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(DailyGiftController, &DailyGiftController::ResetState);

}  // namespace game
