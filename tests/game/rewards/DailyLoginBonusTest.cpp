// The daily login bonus on a clock the test sets, in a zone two hours east of UTC, on a real
// save file: what is due, what a claim pays, the day cells and the countdown, and a device clock
// wound back within a run and across a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/null/NullAudio.h"
#include "content/screens/RewardScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "tests/support/MenuGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"

namespace {

using game::DailyLoginBonusController;
using game::DataController;

// Tuesday 10 March 2026, 09:00 local.
const engine::DateTime Morning{2026, 3, 10, 9, 0, 0};
constexpr int ZoneHours = 2;

class DailyBonus : public ::testing::Test {
protected:
    DailyBonus() : clock(Morning, ZoneHours) { Open(); }
    ~DailyBonus() override {
        engine::Prefs::Uninstall();
        engine::AudioDevice::Install(nullptr);
    }

    // The game started on the save: the menu's bonus panel, nothing read yet.
    void Open() {
        save = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(save, nullptr);
        engine::Prefs::Install(save.get());
        testsupport::BuildMenuBasics(audio);
        auto& root = engine::GameObject::Create("Interface");
        bonus = &content::ui::BuildDailyBonusScreen(root);
        Step();
    }

    // Quit and start again on the same save; the device rebooted, its wall clock kept.
    void Restart() {
        engine::Prefs::Uninstall();
        engine::Process::Reset();
        save.reset();
        clock.Reboot();
        clock.Install();
        Open();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }

    // Claims through the panel as the player does; the coins and tickets it paid.
    std::pair<int, int> Claim() {
        const int coins = DataController::Coins();
        const int tickets = DataController::Tickets();
        DailyLoginBonusController::display();
        Step(2);
        EXPECT_TRUE(DailyLoginBonusController::isOpen());
        bonus->buttonClaimNowClicked();
        EXPECT_FALSE(DailyLoginBonusController::isOpen());
        return {DataController::Coins() - coins, DataController::Tickets() - tickets};
    }

    [[nodiscard]] bool Shown(int day, const char* part) const {
        const engine::GameObject* child =
            bonus->container->Child(static_cast<std::size_t>(day - 1)).Find(part);
        return child != nullptr && child->ActiveSelf();
    }

    testsupport::TempDir dir;
    testsupport::TestClock clock;
    backend::NullAudio audio;
    std::unique_ptr<engine::SaveDatabase> save;
    DailyLoginBonusController* bonus = nullptr;
};

TEST_F(DailyBonus, AFreshInstallHasDayOneDueAndItPaysAThousandCoins) {
    ASSERT_TRUE(DailyLoginBonusController::canClaimBonus());
    DailyLoginBonusController::display();
    Step(2);
    EXPECT_TRUE(Shown(1, "current_day"));
    EXPECT_FALSE(Shown(1, "next_day"));
    EXPECT_TRUE(Shown(2, "next_day"));
    EXPECT_TRUE(bonus->collectButton->ActiveSelf());
    EXPECT_FALSE(bonus->waitTimeLeftLabel->gameObject().ActiveSelf());
    bonus->buttonClaimNowClicked();
    EXPECT_EQ(DataController::Coins(), DataController::StartCoins + 1000);
    EXPECT_FALSE(DailyLoginBonusController::canClaimBonus());
}

TEST_F(DailyBonus, AfterAClaimTheSameDayCountsDownToMidnightAndTomorrowIsDue) {
    (void)Claim();
    DailyLoginBonusController::display();
    Step(2);
    EXPECT_FALSE(bonus->collectButton->ActiveSelf());
    EXPECT_TRUE(bonus->waitTimeLeftLabel->gameObject().ActiveSelf());
    EXPECT_EQ(bonus->waitTimeLeftLabel->text, "15:00:00");
    EXPECT_TRUE(Shown(1, "past_day"));
    EXPECT_TRUE(Shown(1, "completedIcon"));
    EXPECT_FALSE(Shown(1, "reward"));
    EXPECT_TRUE(Shown(2, "next_day"));
    clock.Advance(5);
    Step(70);  // the countdown is redrawn once a second
    EXPECT_EQ(bonus->waitTimeLeftLabel->text, "14:59:55");
    DailyLoginBonusController::hide();

    clock.Advance(15 * 3600 - 5);  // midnight
    ASSERT_TRUE(DailyLoginBonusController::canClaimBonus());
    EXPECT_EQ(bonus->nextBonusDayNumber, 2);
    EXPECT_EQ(Claim(), (std::pair{2000, 0}));
}

struct RunCase {
    const char* name;
    int daysInARow;  // claimed one a day before the check
    int gapDays;     // days from the last claim to the check; 1 is the next day
    int dueDay;
    std::pair<int, int> pays;  // coins, tickets
};

class DailyBonusRun : public DailyBonus, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DailyBonusRun, TheDayDueAndWhatItPays) {
    const RunCase& c = GetParam();
    for (int day = 0; day < c.daysInARow; ++day) {
        ASSERT_TRUE(DailyLoginBonusController::canClaimBonus()) << "day " << day + 1;
        (void)Claim();
        clock.AdvanceDays(1);
    }
    clock.AdvanceDays(c.gapDays - 1);
    // Checked as the player meets it: the game started again on the day.
    Restart();
    ASSERT_TRUE(DailyLoginBonusController::canClaimBonus());
    EXPECT_EQ(bonus->nextBonusDayNumber, c.dueDay);
    EXPECT_EQ(Claim(), c.pays);
}

INSTANTIATE_TEST_SUITE_P(Calendar, DailyBonusRun,
                         ::testing::Values(RunCase{"SecondDay", 1, 1, 2, {2000, 0}},
                                           RunCase{"FourthDayPaysTickets", 3, 1, 4, {0, 2}},
                                           RunCase{"SixthDay", 5, 1, 6, {0, 3}},
                                           RunCase{"AMissedDayStartsAgain", 6, 2, 1, {1000, 0}},
                                           RunCase{"AWeekAwayStartsAgain", 2, 8, 1, {1000, 0}},
                                           RunCase{"TwentyEightInARowWrap", 28, 1, 1, {1000, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DailyBonus, DaySevenShowsACaseAndOpensAFreeOne) {
    std::vector<bool> opened;
    DailyLoginBonusController::openCase = [&opened](bool premium) { opened.push_back(premium); };
    for (int day = 1; day <= 6; ++day) {
        (void)Claim();
        clock.AdvanceDays(1);
    }
    DailyLoginBonusController::display();
    Step(2);
    EXPECT_TRUE(Shown(7, "current_day"));
    const auto* icon = bonus->container->Child(6).Find("rewardIcon")->GetComponent<engine::Image>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, engine::Sprites::Get(bonus->bonusRewardSprites[6].icon));
    EXPECT_NE(icon->sprite, engine::Sprites::Get(bonus->bonusRewardSprites[0].icon));
    const int coins = DataController::Coins();
    bonus->buttonClaimNowClicked();
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_EQ(DataController::Coins(), coins);
}

TEST_F(DailyBonus, ACorruptSavedDateMakesTheBonusDue) {
    (void)Claim();
    ASSERT_TRUE(engine::Prefs::Obscured().SetString("nextLoginBonusDate", "31/31/20x6"));
    Restart();
    EXPECT_TRUE(DailyLoginBonusController::canClaimBonus());
    EXPECT_EQ(bonus->nextBonusDayNumber, 1);
}

TEST_F(DailyBonus, AClockWoundBackReopensNothingInTheRunOrAfterARestart) {
    (void)Claim();
    clock.ShiftWall(-3 * 86400);
    EXPECT_FALSE(DailyLoginBonusController::canClaimBonus());
    Restart();
    EXPECT_FALSE(DailyLoginBonusController::canClaimBonus());
    clock.ShiftWall(+2 * 86400);  // forward again, still before the claim's day ends
    Restart();
    EXPECT_FALSE(DailyLoginBonusController::canClaimBonus());
    // A real day later the bonus is due as it should be.
    clock.Advance(86400);
    clock.ShiftWall(86400);
    EXPECT_TRUE(DailyLoginBonusController::canClaimBonus());
    EXPECT_EQ(bonus->nextBonusDayNumber, 2);
}

}  // namespace
