// The daily gift's row and free coins on a clock the test sets, on a real save file: what each
// slot pays and shows, the day's count starting again on a new day with yesterday's key gone,
// the free coins' cooldown across midnight, and a device clock wound back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/null/NullAudio.h"
#include "content/screens/RewardScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/rewards/DailyGiftController.h"
#include "tests/support/ExpectError.h"
#include "tests/support/MenuGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"

namespace {

using game::DailyGiftController;
using game::DailyGiftTypes;
using game::DataController;

// Tuesday 10 March 2026, 22:00 local, two hours east of UTC.
const engine::DateTime Evening{2026, 3, 10, 22, 0, 0};

class DailyGift : public ::testing::Test {
protected:
    // The clock is set before Open, because the screen is built against the current date.
    DailyGift() : clock(Evening, 2) { Open(); }
    // Takes the save and the audio device out of use while both still exist, since the members are
    // freed only after this body.
    ~DailyGift() override {
        engine::Prefs::Uninstall();
        engine::AudioDevice::Install(nullptr);
    }

    // The save is installed before the screen is built, so the screen finds the stored counts.
    // ASSERT_NE returns from the function it stands in, which is why this one returns void.
    void Open() {
        save = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(save, nullptr);
        engine::Prefs::Install(save.get());
        testsupport::BuildMenuBasics(audio);
        auto& root = engine::GameObject::Create("Interface");
        gift = &content::ui::BuildDailyGiftScreen(root);
        Step();
    }

    // Plays the end and new start of the game on the same save folder. The old save is closed
    // before Open opens the folder again, and the clock is put back after the reset. References
    // into the old screen's items are no longer valid afterwards, and gift points to the new
    // screen.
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

    // Which look each slot of the row shows: T taken, N next to take, W waiting.
    [[nodiscard]] std::string Row() const {
        std::string looks;
        for (const auto& item : gift->items) {
            // The taken look is asked first, so it wins should a slot show both looks.
            looks += item.alreadyTakenGo->ActiveSelf() ? 'T'
                     : item.takeGo->ActiveSelf()       ? 'N'
                                                       : 'W';
        }
        return looks;
    }

    // Both parts must agree: the take look is on and the waiting icon is off.
    [[nodiscard]] bool FreeCoinsTakeable() const {
        return gift->freeCoinItem.takeGo->ActiveSelf() &&
               !gift->freeCoinItem.waitIcon->ActiveSelf();
    }

    // Declared first and so freed last, after the save that lives in this folder.
    testsupport::TempDir dir;
    testsupport::TestClock clock;
    backend::NullAudio audio;
    std::unique_ptr<engine::SaveDatabase> save;
    // Belongs to the scene, not to the test, and is set anew by each Open.
    DailyGiftController* gift = nullptr;
};

TEST_F(DailyGift, TheRowHoldsOnlyGiftsThatPayAndEachPaysInTurn) {
    ASSERT_FALSE(gift->items.empty());
    // On a fresh save the first slot is next and the rest wait: four slots would read "NWWW".
    EXPECT_EQ(Row(), "N" + std::string(gift->items.size() - 1, 'W'));
    for (std::size_t i = 0; i < gift->items.size(); ++i) {
        const auto& item = gift->items[i];
        ASSERT_TRUE(item.giftType == DailyGiftTypes::Coin ||
                    item.giftType == DailyGiftTypes::Ticket ||
                    item.giftType == DailyGiftTypes::GoldenBox)
            << "slot " << i + 1 << " pays nothing";
        EXPECT_GT(item.giftAmount, 0);
        EXPECT_EQ(item.indexTxt->text, std::to_string(i + 1));
        const int coins = DataController::Coins();
        const int tickets = DataController::Tickets();
        gift->GiveReward();
        // A golden box is measured in tickets, just like a ticket gift. Only coin gifts are
        // measured in coins.
        const int paid = item.giftType == DailyGiftTypes::Coin
                             ? DataController::Coins() - coins
                             : DataController::Tickets() - tickets;
        EXPECT_EQ(paid, item.giftAmount) << "slot " << i + 1;
    }
    EXPECT_EQ(Row(), std::string(gift->items.size(), 'T'));
    const int coins = DataController::Coins();
    gift->GiveReward();  // nothing left today
    EXPECT_EQ(DataController::Coins(), coins);
}

TEST_F(DailyGift, YesterdaysCountIsGoneTodayAndItsKeyGoesWithTheFirstGift) {
    gift->GiveReward();
    gift->GiveReward();
    EXPECT_EQ(Row().substr(0, 3), "TTN");
    // The key ends in the local date as month, day and year.
    const std::string yesterday = "freeCoinsProgress_03/10/2026";
    ASSERT_TRUE(engine::Prefs::Obscured().Has(yesterday));
    // 22:00 becomes 01:00 on 11 March by local time, while in UTC it is only 23:00 on the 10th. A
    // day counted in UTC would not have changed, so this also pins the count to local time.
    clock.Advance(3 * 3600);  // past midnight
    Restart();
    EXPECT_EQ(Row().substr(0, 2), "NW");
    EXPECT_TRUE(engine::Prefs::Obscured().Has(yesterday)) << "kept until today's first gift";
    gift->GiveReward();
    EXPECT_FALSE(engine::Prefs::Obscured().Has(yesterday));
    // Today's count starts from its own key and is 1 after one gift, not 3.
    EXPECT_EQ(engine::Prefs::Obscured().GetInt("freeCoinsProgress_03/11/2026", 0), 1);
}

TEST_F(DailyGift, FreeCoinsPayTheirAmountThenWaitTheirIntervalAcrossMidnight) {
    ASSERT_TRUE(FreeCoinsTakeable());
    const int coins = DataController::Coins();
    gift->GiveFreeCoins();
    EXPECT_EQ(DataController::Coins(), coins + gift->freeCoinAmount);
    EXPECT_FALSE(FreeCoinsTakeable());
    EXPECT_EQ(Row()[0], 'N') << "the free coins are not one of the day's gifts";
    // The full interval of four hours, with tenths of a second at the end.
    EXPECT_EQ(gift->remainingTxtForFreeCoins->text, "04:00:00.0");
    gift->GiveFreeCoins();  // a second tap while waiting pays nothing
    EXPECT_EQ(DataController::Coins(), coins + gift->freeCoinAmount);

    // Three of the four hours are gone. The wait is not bound to the date as the gifts are, so the
    // new day does not end it.
    clock.Advance(3 * 3600);  // 01:00 the next day: one hour still to wait
    Restart();
    EXPECT_FALSE(FreeCoinsTakeable());
    EXPECT_EQ(gift->remainingTxtForFreeCoins->text, "01:00:00.0");
    clock.Advance(3600);
    // 70 frames of a sixtieth are about 1.17 seconds, enough for a countdown that refreshes once a
    // second. The test does not call UpdateButtons itself.
    Step(70);  // the countdown's own refresh turns the item takeable
    EXPECT_TRUE(FreeCoinsTakeable());
    EXPECT_FALSE(gift->remainingTxtForFreeCoins->gameObject().ActiveSelf());
}

TEST_F(DailyGift, AClockWoundBackReopensNeitherAGiftNorTheFreeCoins) {
    for (std::size_t i = 0; i < gift->items.size(); ++i) {
        gift->GiveReward();
    }
    gift->GiveFreeCoins();
    // One day back, to 9 March, a date with no count of its own. Going by the date alone, the
    // whole row would be open again.
    clock.ShiftWall(-86400);
    gift->UpdateButtons();
    EXPECT_EQ(Row(), std::string(gift->items.size(), 'T'));
    EXPECT_FALSE(FreeCoinsTakeable());
    // The same must hold with the running game's state gone, so the later time has to be
    // remembered in the save.
    Restart();
    EXPECT_EQ(Row(), std::string(gift->items.size(), 'T'));
    EXPECT_FALSE(FreeCoinsTakeable());
}

TEST_F(DailyGift, AGiftOfAnUnknownKindPaysNothingAndStaysNext) {
    // 9 stands for no known kind of gift. The cast puts it past the type check, as a badly filled
    // screen might.
    gift->items[0].giftType = static_cast<DailyGiftTypes>(9);
    const int coins = DataController::Coins();
    const int tickets = DataController::Tickets();
    {
        // The message counts slots from 1, so index 0 is slot 1. The inner block limits the
        // expected error to this one call.
        testsupport::ExpectError expected("daily gift: slot 1 has the unknown type 9");
        gift->GiveReward();
    }
    EXPECT_EQ(DataController::Coins(), coins);
    EXPECT_EQ(DataController::Tickets(), tickets);
    // The day's count does not move on, so the slot is neither marked as taken nor skipped.
    EXPECT_EQ(Row()[0], 'N');
}

}  // namespace
