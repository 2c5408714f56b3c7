// The daily login bonus's calendar, claim and panel, all dated by the trusted clock so that
// winding the device clock back re-opens nothing.
#include "game/rewards/DailyLoginBonusController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/services/TrustedClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/menus/MenuController.h"
#include "game/menus/TrainerController.h"

namespace game {
namespace {

// Works out from two saved values, the next bonus date and the last claimed day, which calendar
// day is due and whether it can be claimed now. calculateBonus turns them into canClaim and
// nextBonusDayNumber; drawing, claiming and the timer run it again, so a date change with the
// panel open is noticed. Opening goes from display to displayDelayed, after which Update refreshes
// the panel about once a second. A claim saves its new state, pays, redraws and closes through
// hide, which also moves the menu on to its next startup action.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Relies on Show skipping null, so a cell may lack the named child.
void ShowChild(engine::GameObject& cell, std::string_view name, bool shown) {
    Show(cell.Find(name), shown);
}

void SetChildText(engine::GameObject& cell, std::string_view name, std::string text) {
    if (engine::GameObject* child = cell.Find(name)) {
        if (auto* label = child->GetComponent<engine::Text>()) {
            label->text = std::move(text);
        }
    }
}

engine::DateTime Today() {
    return engine::TrustedClock::TodayLocal();
}

}  // namespace

void DailyLoginBonusController::Awake() {
    _instance.Claim(*this);
}

// Takes an index from 0, while day numbers elsewhere start at 1. The weeks are similar but not
// equal: indexes 3 and 10 pay 2 small gold, 17 pays 2 medium gold and 24 pays 2 big gold. An index
// outside 0 to 27 gives a default bonus.
DailyLoginBonus DailyLoginBonusController::bonusForDay(int index) {
    using T = DailyRewardType;
    switch (index) {
        case 0:
        case 7:
        case 14:
        case 21:
            return {1000, T::DT_SMALLCOIN};
        case 1:
        case 8:
        case 15:
        case 22:
            return {2000, T::DT_SMALLCOIN};
        case 2:
        case 9:
        case 16:
        case 23:
            return {4000, T::DT_MEDIUMCOIN};
        case 3:
        case 10:
            return {2, T::DT_SMALLGOLD};
        case 4:
        case 11:
        case 18:
        case 25:
            return {8000, T::DT_BIGCOIN};
        case 5:
            return {3, T::DT_SMALLGOLD};
        case 6:
        case 13:
        case 20:
            return {1, T::DT_SILVERCASE};
        case 12:
        case 19:
            return {3, T::DT_MEDIUMGOLD};
        case 17:
            return {2, T::DT_MEDIUMGOLD};
        case 24:
            return {2, T::DT_BIGGOLD};
        case 26:
            return {3, T::DT_BIGGOLD};
        case 27:
            return {1, T::DT_GOLDCASE};
        default:
            return {};
    }
}

// Compares whole dates, not times. It is more than a query: after a missed day it also rewrites
// both saved values, so canClaimBonus can change the save too.
void DailyLoginBonusController::calculateBonus() {
    const engine::DateTime today = Today();
    const engine::DateTime next = DataController::NextLoginBonusDate().Date();
    // A negative saved number would break the remainder below: -1 would lead to day 0, which does
    // not exist.
    const int lastClaimed = std::max(0, DataController::LastClaimedDailyLoginBonusDayNumber());
    if (today == next) {
        canClaim = true;
        // Wraps after a full calendar: a last claimed day equal to CalendarDays leaves remainder 0
        // and gives day 1.
        nextBonusDayNumber = lastClaimed % CalendarDays + 1;
    } else if (today < next) {
        canClaim = false;
        // Not wrapped here: once the last day is claimed this is CalendarDays + 1, so updateDays
        // marks the whole calendar as past until the next date arrives.
        nextBonusDayNumber = lastClaimed + 1;
    } else {
        // A day was missed: the run starts again from the start of the week the controller
        // was in (day 1 on a fresh menu).
        nextBonusDayNumber = (nextBonusDayNumber / 7) * 7 + 1;
        // Saving today as the date and the day before as claimed makes later calls today take the
        // first branch and reach the same day: a restart at day 8 saves 7, and 7 leads to 8 again.
        DataController::SetNextLoginBonusDate(today);
        DataController::SetLastClaimedDailyLoginBonusDayNumber(nextBonusDayNumber - 1);
        canClaim = true;
    }
}

bool DailyLoginBonusController::canClaimBonus() {
    DailyLoginBonusController* bonus = Instance();
    if (bonus == nullptr) {
        return false;
    }
    bonus->calculateBonus();
    return bonus->canClaim;
}

bool DailyLoginBonusController::isOpen() {
    const DailyLoginBonusController* bonus = Instance();
    return bonus != nullptr && bonus->containerBonus != nullptr &&
           bonus->containerBonus->ActiveInHierarchy();
}

void DailyLoginBonusController::display() {
    DailyLoginBonusController* bonus = Instance();
    if (bonus == nullptr || TrainerController::IsOpen()) {
        return;
    }
    // The panel opens from a routine run on this behaviour, so the behaviour has to be active
    // before one is started.
    if (!bonus->IsActiveAndEnabled()) {
        engine::Log::Warning("daily bonus: its controller is not active; the panel stays shut");
        return;
    }
    bonus->StartRoutine(bonus->displayDelayed());
}

engine::Routine DailyLoginBonusController::displayDelayed() {
    co_await engine::EndOfFrame{};
    // The cells and the collect button first, so the panel opens with the button in focus.
    updateDays();
    Show(containerBonus, true);
    // Update now waits a full second before its first refresh, so UpdateTime is called directly to
    // keep an old countdown from showing meanwhile.
    lastUpdate = engine::Time::unscaledTime();
    UpdateTime();
    Show(dimmer, true);
}

// Closing and claiming both end here. Each call with a controller present runs one more startup
// action, so calling it twice would advance the menu's queue twice.
void DailyLoginBonusController::hide() {
    DailyLoginBonusController* bonus = Instance();
    if (bonus == nullptr) {
        return;
    }
    Show(bonus->dimmer, false);
    Show(bonus->containerBonus, false);
    Show(bonus->collectButton, false);
    MenuController::ExecuteNextStartupAction();
}

void DailyLoginBonusController::buttonCloseClicked() {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(AudioType::UI_CLICK);
    }
    hide();
}

// Recalculates first, because the date may have changed since the button was drawn.
void DailyLoginBonusController::buttonClaimNowClicked() {
    calculateBonus();
    if (!canClaim) {
        return;
    }
    // Copied because the second calculateBonus below moves nextBonusDayNumber on to the following
    // day.
    const int day = nextBonusDayNumber;
    // Both values are saved before anything is paid, so a repeated click finds canClaim false and
    // returns.
    DataController::SetLastClaimedDailyLoginBonusDayNumber(day);
    DataController::SetNextLoginBonusDate(Today().AddDays(1));
    // Day 8 becomes index 7, which pays 1000 coins.
    const DailyLoginBonus bonus = bonusForDay((day - 1) % CalendarDays);
    calculateBonus();
    Pay(bonus);
    updateDays();
    hide();
}

// Gold of any size is paid as tickets and coins of any size as coins; the size only selects the
// sprite in updateDays. For a case the amount is not used.
void DailyLoginBonusController::Pay(const DailyLoginBonus& bonus) {
    switch (bonus.rewardType) {
        case DailyRewardType::DT_SMALLGOLD:
        case DailyRewardType::DT_MEDIUMGOLD:
        case DailyRewardType::DT_BIGGOLD:
            DataController::AddTickets(bonus.rewardAmount);
            break;
        case DailyRewardType::DT_SILVERCASE:
        case DailyRewardType::DT_GOLDCASE:
            // The handler is optional. Without one the day still pays, in tickets, since it has
            // already been saved as claimed.
            if (openCase) {
                openCase(bonus.rewardType == DailyRewardType::DT_GOLDCASE);
            } else {
                engine::Log::Warning("daily bonus: no case game here; paying {} tickets instead",
                                     CaseTicketsWithoutCaseGame);
                DataController::AddTickets(CaseTicketsWithoutCaseGame);
            }
            break;
        case DailyRewardType::DT_SMALLCOIN:
        case DailyRewardType::DT_MEDIUMCOIN:
        case DailyRewardType::DT_BIGCOIN:
            DataController::AddCoins(bonus.rewardAmount);
            break;
    }
}

void DailyLoginBonusController::updateDays() {
    calculateBonus();
    if (container != nullptr) {
        // Children beyond the calendar's length are left untouched, and a container with fewer
        // cells shows just the first days.
        const std::size_t cells = std::min<std::size_t>(container->ChildCount(), CalendarDays);
        for (std::size_t index = 0; index < cells; ++index) {
            engine::GameObject& cell = container->Child(index);
            const int day = static_cast<int>(index) + 1;
            const DailyLoginBonus bonus = bonusForDay(static_cast<int>(index));
            SetChildText(cell, "day", std::to_string(day));
            SetChildText(cell, "reward", fmt::format("X{}", bonus.rewardAmount));
            if (engine::GameObject* iconObject = cell.Find("rewardIcon")) {
                // The numeric value of the reward type is the index into this table, so the enum
                // and the table must keep the same order.
                const DailyBonusSprites& look =
                    bonusRewardSprites[static_cast<std::size_t>(bonus.rewardType)];
                // With no sprite path for the type, the cell keeps the picture and size it already
                // has.
                if (auto* icon = iconObject->GetComponent<engine::Image>();
                    icon != nullptr && !look.icon.empty()) {
                    icon->sprite = engine::Sprites::Get(look.icon);
                    icon->color = look.tint;
                    icon->SetNativeSize();
                    iconObject->transform().SetLocalScale(glm::vec3(look.scale));
                }
            }
            // With day 5 due and claimable, cells 1 to 4 are past, 5 is current and the rest are
            // next. While waiting, cell 5 shows as next too.
            const bool current = day == nextBonusDayNumber && canClaim;
            const bool past = day < nextBonusDayNumber;
            ShowChild(cell, "current_day", current);
            ShowChild(cell, "past_day", past);
            ShowChild(cell, "completedIcon", past);
            ShowChild(cell, "next_day", !current && !past);
            ShowChild(cell, "day", !past);
            ShowChild(cell, "reward", !past);
            ShowChild(cell, "rewardIcon", !past);
        }
    }
    // The collect button and the waiting label are opposites, so just one of them shows at a time.
    Show(collectDescription, canClaim);
    Show(collectButton, canClaim);
    if (waitTimeLeftLabel != nullptr) {
        waitTimeLeftLabel->gameObject().SetActive(!canClaim);
    }
}

// Hours are not wrapped into days: 90061 seconds gives 25:01:01. A time already past shows as
// zeros.
std::string DailyLoginBonusController::TimeLeftText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// While a claim is open this just redraws the days. Otherwise it writes the time left until the
// start of the next bonus date, then checks whether that date has come.
void DailyLoginBonusController::UpdateTime() {
    if (canClaim) {
        updateDays();
        return;
    }
    if (waitTimeLeftLabel != nullptr) {
        const engine::DateTime next = DataController::NextLoginBonusDate().Date();
        const std::int64_t left =
            next.SecondsSinceEpoch() - engine::TrustedClock::NowLocal().SecondsSinceEpoch();
        waitTimeLeftLabel->text = TimeLeftText(left);
    }
    // The day may have turned while the panel was open.
    calculateBonus();
    if (canClaim) {
        updateDays();
    }
}

void DailyLoginBonusController::Update() {
    if (!isOpen()) {
        return;
    }
    const float now = engine::Time::unscaledTime();
    // Unscaled time keeps the countdown moving when the game's time scale is zero.
    if (now - lastUpdate > 1.0f) {
        lastUpdate = now;
        UpdateTime();
    }
}

void DailyLoginBonusController::ResetState() {
    _instance.Reset();
    // The handler is static and outlives the scene's controller, so it has to be cleared
    // separately from the instance.
    openCase = nullptr;
}

LANESPLIT_REGISTER_RESET(DailyLoginBonusController, &DailyLoginBonusController::ResetState);

}  // namespace game
