// The case game on a real save and the real menu sounds: the weighted draw, the strip's ticks,
// a whole spin stopping on the prize it pays, a bike prize with every bike owned, and what a
// busy game or an empty ticket purse refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/screens/CaseScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/frame.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPool.h"
#include "game/data/DataController.h"
#include "game/menus/PopupController.h"
#include "game/menus/SharedMenusController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/rewards/MiniGameController.h"
#include "game/run/ApplicationController.h"
#include "tests/support/MenuGame.h"
#include "tests/support/TempDir.h"

namespace {

using game::AudioType;
using game::DataController;
using game::MiniGameController;
using game::MiniGamePiece;
using game::MiniGamePieceData;
using game::MiniGamePieceType;

// [Section] Draw and ticks

struct DrawCase {
    // Relative weights, one for each entry of the table. They need not add up to 100, because the
    // expected share is the weight divided by their sum.
    std::vector<int> weights;
    std::uint32_t seed;
};

TEST(MiniGameDraw, EachPrizeComesUpInProportionToItsWeight) {
    const DrawCase cases[] = {
        {{90, 10}, 1},
        {{1, 1, 1, 1}, 7},
        {{0, 5, 5}, 42},
        {{300, 200, 200, 100, 80, 40, 30, 15, 5, 2}, 2024},
    };
    // With this many draws the allowed error is small. For weights 90 and 10 the slack is 5 *
    // sqrt(0.9 * 0.1 / 100000), about 0.0047, so the first share must lie between roughly 0.895
    // and 0.905.
    constexpr int Draws = 100000;
    for (const DrawCase& c : cases) {
        std::vector<MiniGamePieceData> table;
        int total = 0;
        for (int weight : c.weights) {
            // The entries of a table differ in weight alone, so the index that comes back is the
            // only thing that tells them apart.
            table.push_back({MiniGamePieceType::Coin, 1000, 1.5f, AudioType::UI_SMALL_WIN, weight});
            total += weight;
        }
        // A fixed seed for each case makes the draws repeatable, so the result does not change
        // from run to run.
        engine::Random random(c.seed);
        std::vector<int> counts(table.size(), 0);
        for (int draw = 0; draw < Draws; ++draw) {
            const int index = MiniGameController::DrawPrize(table, random);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(table.size()));
            ++counts[static_cast<std::size_t>(index)];
        }
        for (std::size_t index = 0; index < table.size(); ++index) {
            const double expected = static_cast<double>(c.weights[index]) / total;
            const double seen = static_cast<double>(counts[index]) / Draws;
            // Five standard deviations of a binomial share, and never a weight-0 prize.
            const double slack = 5.0 * std::sqrt(expected * (1.0 - expected) / Draws) + 1e-9;
            // For a weight of 0 the slack shrinks to 1e-9, while a single hit in 100000 draws
            // already gives a share of 0.00001 and fails.
            EXPECT_NEAR(seen, expected, slack) << "seed " << c.seed << " entry " << index;
        }
    }
}

// One strip movement cut into frames. Both lists are read with the same frame index, so they must
// have the same length.
struct TickCase {
    const char* name;
    std::vector<float> moves;  // the strip's travel in each frame
    std::vector<int> ticks;    // ticks heard in each frame
};

TEST(MiniGameTicks, TheFirstTickIsHalfAPieceInThenOneEveryPiece) {
    const TickCase cases[] = {
        {"not yet at 117.5", {117.5f}, {0}},
        {"just past 117.5", {117.5f, 0.5f}, {0, 1}},
        {"then every 235", {118.0f, 234.4f, 0.2f}, {1, 0, 1}},
        {"a long frame ticks for each piece it passed", {600.0f}, {3}},
    };
    for (const TickCase& c : cases) {
        // The counter starts part-filled so that the first tick comes early: with a tick every 235
        // and the first at 117.5, it starts at 117.5. It is declared inside the loop so that no
        // case inherits the remainder of another.
        float sinceTick = MiniGameController::TickInterval - MiniGameController::FirstTickAt;
        for (std::size_t frame = 0; frame < c.moves.size(); ++frame) {
            // The call carries the remainder in sinceTick from frame to frame. In the third case
            // 117.5 + 118 = 235.5 ticks and leaves 0.5, then 234.9 is silent, then 235.1 ticks. In
            // the last case 717.5 holds three whole intervals of 235. Reaching 235 exactly, as in
            // the first case, does not tick yet.
            EXPECT_EQ(MiniGameController::AdvanceTicks(sinceTick, c.moves[frame]), c.ticks[frame])
                << c.name << ", frame " << frame;
        }
    }
}

// [Section] The game on the menu

class MiniGame : public ::testing::Test {
protected:
    // A constructor cannot use the fatal ASSERT macros, so a failed load is reported with EXPECT
    // and the set-up carries on. The save is installed as the preferences before the menu and the
    // screen are built, and the case screen is left displayed for every test.
    MiniGame() {
        save = engine::SaveDatabase::Open(dir.Path());
        EXPECT_NE(save, nullptr);
        engine::Prefs::Install(save.get());
        sound = &testsupport::BuildMenuBasics(audio);
        auto cars = content::MotorbikeCatalogue::Load();
        EXPECT_TRUE(cars) << cars.Error();
        auto& app = engine::GameObject::Create("ApplicationController")
                        .AddComponent<game::ApplicationController>();
        app.cars = std::move(cars).Value();
        auto countries = content::CountryCatalogue::Load();
        EXPECT_TRUE(countries) << countries.Error();
        app.countries = std::move(countries).Value();
        auto& root = engine::GameObject::Create("Interface");
        game = &content::ui::BuildCaseScreen(root);
        game->Display();
        Step();
    }
    // The body runs before the members are destroyed, so the process is reset while the save and
    // the audio device still exist. The preferences hold only a raw pointer to the save and must
    // let go of it before the save is freed.
    ~MiniGame() override {
        engine::Process::Reset();
        engine::Prefs::Uninstall();
        engine::AudioDevice::Install(nullptr);
    }

    // A step is a sixtieth of a second, so Step(60) is one second of game time.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }

    // Counts the recorded plays whose clip belongs to the pool of this sound type; a type without
    // a pool counts as zero. The total covers the recording so far, so a test takes it before and
    // after and compares the two.
    [[nodiscard]] int PlaysOf(AudioType type) {
        const game::AudioPool* pool = sound->audioList[static_cast<std::size_t>(type)];
        int count = 0;
        for (const auto& play : audio.Plays()) {
            for (const auto& clip :
                 pool != nullptr ? pool->clips : std::vector<engine::AudioClipPtr>{}) {
                count += play.clip == clip ? 1 : 0;
            }
        }
        return count;
    }

    // The piece whose centre is nearest the pin, wherever the strip has wrapped to.
    [[nodiscard]] MiniGamePiece* PieceUnderPin() const {
        // A piece's distance from the pin is the sum of three x positions: the strip's parent, the
        // strip itself and the piece within it. A sum of 0 is dead centre. With no pieces at all
        // the result is null and the distance check below fails.
        engine::RectTransform& strip = *game->CurrentPieces();
        const float offset =
            strip.gameObject().Parent()->GetComponent<engine::RectTransform>()->anchoredPosition.x;
        MiniGamePiece* nearest = nullptr;
        float best = 1e9f;
        for (MiniGamePiece* piece : strip.gameObject().GetComponentsInChildren<MiniGamePiece>()) {
            const float distance = std::abs(offset + strip.anchoredPosition.x + piece->LocalX());
            if (distance < best) {
                best = distance;
                nearest = piece;
            }
        }
        // Pieces are 235 apart, so the midpoint between two neighbours is 117.5 from each. The
        // limit of 113 refuses a stop within 4.5 of that midpoint, where the winner would be
        // unclear.
        EXPECT_LT(best, 113.0f) << "the pin stands between two pieces";
        return nearest;
    }

    // Steps through a whole spin, summing the strip's travel frame by frame.
    float SpinToResult() {
        // Thirty frames make the half second; the one extra puts the check just past it.
        Step(31);  // the opening's half second
        EXPECT_TRUE(MiniGameController::IsSpining());
        float travelled = 0.0f;
        float last = game->CurrentPieces()->anchoredPosition.x;
        // The limit of 900 frames, 15 seconds, makes a spin that never ends fail the test instead
        // of hanging it.
        for (int frame = 0; frame < 15 * 60 && MiniGameController::IsSpining(); ++frame) {
            Step();
            const float now = game->CurrentPieces()->anchoredPosition.x;
            // The strip travels towards negative x and jumps back by its total length when it
            // wraps. Adding the length before the remainder hides the jump: with a length of 2350,
            // going from -2340 to -5 counts as 15, and from -100 to -140 as 40. This holds while a
            // frame moves less than one full length.
            travelled += std::fmod(last - now + game->totalLength, game->totalLength);
            last = now;
            if (game->resultPanel->ActiveSelf()) {
                break;
            }
        }
        Step(70);  // the pause before the prize
        EXPECT_TRUE(game->resultPanel->ActiveSelf());
        return travelled;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the save
    // that is open inside it.
    testsupport::TempDir dir;
    backend::NullAudio audio;
    std::unique_ptr<engine::SaveDatabase> save;
    // This pointer and the next refer to components owned by the game objects, not by the test.
    game::MenuSoundController* sound = nullptr;
    MiniGameController* game = nullptr;
};

TEST_F(MiniGame, ASpinStopsOnAPieceOfThePrizeItPaysAndTicksOncePerPiece) {
    for (const std::uint32_t seed : {3u, 11u, 99u, 1234u}) {
        // The shared generator is seeded before the click, so each of the four spins is
        // repeatable.
        engine::Random::Shared().InitState(seed);
        // Brings the purse to exactly one ticket whatever the last spin paid: with 3 in hand it
        // adds -2. The case then leaves 0, which lets a ticket prize be checked against the whole
        // purse.
        DataController::AddTickets(1 - DataController::Tickets());
        const int coins = DataController::Coins();
        const int ticks = PlaysOf(AudioType::UI_MINIGAMETICK);
        game->ButtonStandartCaseClicked();
        EXPECT_EQ(DataController::Tickets(), 0) << "the case costs its ticket";
        const float travelled = SpinToResult();

        MiniGamePiece* won = game->WinningPiece();
        ASSERT_EQ(PieceUnderPin(), won) << "seed " << seed;
        const MiniGamePieceData& prize = won->data;
        switch (prize.type) {
            case MiniGamePieceType::Coin:
                EXPECT_EQ(DataController::Coins() - coins, prize.amount) << "seed " << seed;
                EXPECT_EQ(game::SharedMenusController::CoinChangeAnimationDuration,
                          prize.waitDuration);
                break;
            case MiniGamePieceType::Ticket:
                EXPECT_EQ(DataController::Tickets(), prize.amount) << "seed " << seed;
                break;
            case MiniGamePieceType::Car:
                EXPECT_EQ(DataController::LastSelectedCarModel(),
                          MiniGameController::UnlockedCarModel);
                break;
        }
        // The same rule as the tick table, applied to the whole journey: a travel of 600 gives
        // 717.5 / 235, rounded down to 3 ticks.
        const int expectedTicks = static_cast<int>(std::floor(
            (travelled + MiniGameController::TickInterval - MiniGameController::FirstTickAt) /
            MiniGameController::TickInterval));
        // One tick either way is allowed, because a stop close to a tick boundary can round to
        // either side and movement during the opening frames is not in the sum.
        EXPECT_NEAR(PlaysOf(AudioType::UI_MINIGAMETICK) - ticks, expectedTicks, 1)
            << "seed " << seed << " travelled " << travelled;

        // The prize has to be closed and the strip back at 0 before the next seed, since a busy
        // game refuses to open another case.
        game->FadeOutBg();
        Step(40);
        EXPECT_FALSE(game->isBusy());
        EXPECT_EQ(game->CurrentPieces()->anchoredPosition.x, 0.0f);
    }
}

TEST_F(MiniGame, WhileACaseIsOpenNothingOpensClosesOrGoesBack) {
    // Three tickets leave enough for a second and a third case, so the later clicks are refused
    // because the game is busy and not for want of tickets.
    DataController::AddTickets(3 - DataController::Tickets());
    game->ButtonStandartCaseClicked();
    ASSERT_TRUE(game->isBusy());
    Step(120);  // spinning
    game->ButtonStandartCaseClicked();
    game->OpenFremiumCaseFromDailyLoginBonus();
    game->OpenPremiumCaseFromDailyLoginBonus();
    game->ButtonBackClicked();
    game->Hide();
    game->ButtonCloseClicked();
    EXPECT_EQ(DataController::Tickets(), 2) << "one ticket paid, for the one case";
    EXPECT_TRUE(MiniGameController::IsOpen());
    EXPECT_EQ(DataController::MiniGameSpinCount(), 1);
    // The refused premium case must not have swapped the strips under the running spin.
    EXPECT_FALSE(game->premiumPieces->gameObject().ActiveSelf());
}

TEST_F(MiniGame, WithoutATicketTheWarningShowsAndNothingOpens) {
    DataController::AddTickets(-DataController::Tickets());
    game->ButtonStandartCaseClicked();
    Step();
    EXPECT_TRUE(game::PopupController::IsOpen());
    EXPECT_EQ(game::PopupController::Title(), "warning");
    EXPECT_EQ(game::PopupController::Message(), "noticketsleft");
    EXPECT_FALSE(game->isBusy());
    // A full second is longer than the half-second opening, so a spin that had been started by
    // mistake would be visible by now.
    Step(60);
    EXPECT_FALSE(MiniGameController::IsSpining());
    EXPECT_EQ(DataController::Tickets(), 0);
    EXPECT_EQ(DataController::MiniGameSpinCount(), 0);
}

TEST_F(MiniGame, ABikePrizeGivesTheFirstUnownedBikeOrReselectsTheLastWhenAllAreOwned) {
    const auto& cars = game::ApplicationController::Instance()->cars;
    ASSERT_GE(cars.size(), 2u);
    const MiniGamePieceData bike{MiniGamePieceType::Car, 0, 2.5f, AudioType::UI_CAR_WIN, 1};

    // Owning only the first bike makes the second the first unowned one in catalogue order, and so
    // the expected prize.
    DataController::SetCarPurchased(cars[0].model, true);
    DataController::SetLastSelectedCarModel(cars[0].model);
    MiniGameController::Pay(bike);
    EXPECT_TRUE(DataController::IsCarPurchased(cars[1].model));
    EXPECT_EQ(DataController::LastSelectedCarModel(), cars[1].model);

    for (const auto& car : cars) {
        DataController::SetCarPurchased(car.model, true);
    }
    // The selection is moved away from the last bike, so the check below can see that the prize
    // moved it there.
    DataController::SetLastSelectedCarModel(cars[0].model);
    const int coins = DataController::Coins();
    const int tickets = DataController::Tickets();
    MiniGameController::Pay(bike);
    EXPECT_EQ(MiniGameController::UnlockedCarModel, cars.back().model);
    EXPECT_EQ(DataController::LastSelectedCarModel(), cars.back().model);
    // With every bike owned the prize changes only the selection; no coins or tickets are paid in
    // its place.
    EXPECT_EQ(DataController::Coins(), coins);
    EXPECT_EQ(DataController::Tickets(), tickets);
}

TEST_F(MiniGame, AFreeCaseFromTheDailyBonusOpensWithoutATicket) {
    DataController::AddTickets(-DataController::Tickets());
    // The fixture leaves the screen open, so it is hidden first to show that the daily bonus hook
    // opens it by itself.
    game->Hide();
    ASSERT_TRUE(game::DailyLoginBonusController::openCase);
    // The argument true asks for the premium case, which is why the premium strip must be showing
    // and the standard one hidden.
    game::DailyLoginBonusController::openCase(true);
    EXPECT_TRUE(MiniGameController::IsOpen());
    EXPECT_TRUE(game->isBusy());
    EXPECT_TRUE(game->premiumPieces->gameObject().ActiveSelf());
    EXPECT_FALSE(game->standartPieces->gameObject().ActiveSelf());
    SpinToResult();
    EXPECT_EQ(PieceUnderPin(), game->WinningPiece());
}

}  // namespace
