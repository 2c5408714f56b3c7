// The loading screen as built for the scenes: the plain cover, and the race card filled from a
// career race (title and rule by mode, prize, a panel per rival with its rating) or from the
// online game record (no race texts, the versus block and the opponent's panel).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/catalogue/LanguageTables.h"
#include "content/screens/LoadingScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/LoadingController.h"
#include "game/online/MultiplayerConnection.h"

namespace {

using game::LoadingController;
using game::RacerLabels;

// Builds a canvas with the game's loading screen and a RacingController holding the player and
// three rivals. The tests write a race into racing->currentRace, call the static
// LoadingController::Display, and read the result from the widgets through screen.
class LoadingScreenTest : public ::testing::Test {
protected:
    // Failures here are reported with EXPECT, because GoogleTest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    LoadingScreenTest() {
        const auto tables = content::LoadLanguageTables();
        EXPECT_TRUE(tables) << tables.Error();
        racing = &engine::GameObject::Create("Races").AddComponent<game::RacingController>();
        // The rating given here is the base figure; the card adds a bonus from the race's
        // difficulty, so Vex's 100 shows as 135 at difficulty 0.5.
        const auto racer = [](RacerLabels label, const char* name, int pr) {
            game::RacerData row;
            row.label = label;
            row.avatar.name = name;
            row.vehicleName = "Sport";
            row.vehiclePr = pr;
            return row;
        };
        racing->racers = {
            racer(RacerLabels::Player, "Me", 0), racer(RacerLabels::Racer1, "Vex", 100),
            racer(RacerLabels::Racer2, "Juno", 90), racer(RacerLabels::Racer3, "Rook", 250)};
        canvas = &engine::GameObject::Create("Canvas");
        screen = &content::ui::BuildLoadingScreen(*canvas);
        // One frame runs before the test body, so the first Display call meets a screen that has
        // already been through a frame.
        engine::Frame::Step(1.0f / 60.0f);
    }

    static std::string TextOf(const engine::Text* label) {
        return label != nullptr ? label->text : "<none>";
    }
    // Asks about the whole hierarchy, so an object switched on under a hidden parent counts as
    // hidden. Null counts as hidden too, which means a negative check does not prove that the
    // object exists.
    static bool Shown(const engine::GameObject* object) {
        return object != nullptr && object->ActiveInHierarchy();
    }
    // The shown rival panels, as "name:rating".
    std::vector<std::string> ShownRivals() const {
        // Keeps the panel order of the screen, so comparing the result with a list checks number,
        // order, names and ratings at once.
        std::vector<std::string> shown;
        for (const game::RacerLoadingUI& panel : screen->racers) {
            if (Shown(panel.container))
                shown.push_back(TextOf(panel.name) + ":" + TextOf(panel.pr));
        }
        return shown;
    }

    // The three pointers refer to objects created through the engine; the fixture does not delete
    // them.
    game::RacingController* racing = nullptr;
    engine::GameObject* canvas = nullptr;
    LoadingController* screen = nullptr;
};

TEST_F(LoadingScreenTest, PlainCoverShowsAndHidesWithoutTheCard) {
    // Building the screen must not open it; it takes a Display call.
    EXPECT_FALSE(LoadingController::IsOpen());
    LoadingController::Display(false, false);
    EXPECT_TRUE(LoadingController::IsOpen());
    EXPECT_TRUE(Shown(screen->loadingContainer));
    EXPECT_FALSE(Shown(screen->racingContainer));
    EXPECT_TRUE(Shown(screen->flagContainer));
    LoadingController::Hide();
    EXPECT_FALSE(LoadingController::IsOpen());
    EXPECT_FALSE(Shown(screen->loadingContainer));
    EXPECT_FALSE(Shown(screen->flagContainer));
    EXPECT_GE(screen->racers.size(), 12u);
}

TEST_F(LoadingScreenTest, CareerCardShowsTheRaceAndARatedPanelPerRival) {
    struct Case {
        const char* name;
        game::RaceMode mode;
        float difficulty;
        std::vector<RacerLabels> rivals;
        int prize;
        const char* title;
        const char* comment;
        bool versus;
        // The rating is the rival's base plus the rounded bonus: Vex 100 + 35 = 135, Rook 250 + 18
        // = 268, and Juno 90 + 52 = 142, where rounding halves upwards would give 143.
        std::vector<std::string> panels;
    };
    const Case cases[] = {
        // 0.5 x 70 = 35; 0.25 x 70 = 17.5, which goes to the even 18.
        {"half difficulty",
         game::RaceMode::Normal,
         0.5f,
         {RacerLabels::Racer1},
         12500,
         "RACE",
         "First across the line wins.",
         true,
         {"Vex:135"}},
        {"a quarter rounds half to even",
         game::RaceMode::NoTraffic,
         0.25f,
         {RacerLabels::Racer1, RacerLabels::Racer2, RacerLabels::Racer3},
         1000000,
         "NO TRAFFIC",
         "Empty roads. Only raw speed counts.",
         true,
         {"Vex:118", "Juno:108", "Rook:268"}},
        // 0.75 x 70 = 52.5: the even neighbour is 52.
        {"half down to even",
         game::RaceMode::Timed,
         0.75f,
         {RacerLabels::Racer2},
         900,
         "AGAINST THE CLOCK",
         "Reach the finish before the clock runs out.",
         true,
         {"Juno:142"}},
        {"no rivals hides the versus block",
         game::RaceMode::Boss,
         1.0f,
         {},
         0,
         "BOSS RACE",
         "Beat the gang's boss and the streets are yours.",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty race keeps rivals or a prize of the case before from reaching
        // this one.
        racing->currentRace = {};
        racing->currentRace.raceMode = c.mode;
        racing->currentRace.difficulty = c.difficulty;
        racing->currentRace.racers = c.rivals;
        racing->currentRace.prizeCoin = c.prize;
        // The first argument picks the race card over the plain cover, the second the online
        // record over the career race. The race has to be filled in beforehand, since the card
        // takes its texts from it.
        LoadingController::Display(true, false);
        EXPECT_TRUE(LoadingController::IsOpen());
        EXPECT_TRUE(Shown(screen->racingContainer));
        EXPECT_FALSE(Shown(screen->loadingContainer));
        EXPECT_EQ(TextOf(screen->title), c.title);
        EXPECT_EQ(TextOf(screen->comment), c.comment);
        EXPECT_EQ(TextOf(screen->prize), game::Utilities::FormatThousands(c.prize));
        EXPECT_EQ(Shown(screen->vsContainer), c.versus);
        EXPECT_FALSE(Shown(screen->opponent.container));
        EXPECT_EQ(ShownRivals(), c.panels);
        EXPECT_TRUE(Shown(screen->player.container));
        EXPECT_EQ(TextOf(screen->player.name), "Me");
        EXPECT_EQ(TextOf(screen->player.level),
                  "LEVEL " + std::to_string(game::DataController::PlayerLevel()));
        // Closing here makes the IsOpen check of the next case depend on its own Display call.
        LoadingController::Hide();
    }
    // Thousands are separated on the card.
    racing->currentRace.prizeCoin = 1234567;
    // The loop compares the prize with FormatThousands itself, so this literal is what pins the
    // separator.
    LoadingController::Display(true, false);
    EXPECT_EQ(TextOf(screen->prize), "1,234,567");
}

TEST_F(LoadingScreenTest, OnlineCardHasNoRaceTextsAndShowsTheOpponent) {
    // A career race left over from before must not leak onto the online card.
    racing->currentRace.racers = {RacerLabels::Racer1, RacerLabels::Racer2};
    racing->currentRace.prizeCoin = 5000;
    // A reference into the static game record, so the lines below fill the data that the online
    // card reads.
    game::GameUserData& rival = game::MultiplayerConnection::CurrentGame.Opponent;
    rival.Name = "Nightjar";
    rival.Level = 7;
    rival.Country = "NL";
    rival.CarData.CarPR = 321;
    LoadingController::Display(true, true);
    EXPECT_EQ(TextOf(screen->prize), "");
    EXPECT_EQ(TextOf(screen->title), "");
    EXPECT_EQ(TextOf(screen->comment), "");
    // The versus block shows although no rival panel does: online it stands for the opponent.
    EXPECT_TRUE(Shown(screen->vsContainer));
    EXPECT_TRUE(ShownRivals().empty());
    ASSERT_TRUE(Shown(screen->opponent.container));
    EXPECT_EQ(TextOf(screen->opponent.name), "Nightjar");
    EXPECT_EQ(TextOf(screen->opponent.level), "LEVEL 7");
    EXPECT_EQ(TextOf(screen->opponent.pr), "321");
    EXPECT_EQ(screen->opponent.stars->sprite, screen->star);
    // Back to a career race: the opponent's panel goes.
    LoadingController::Display(true, false);
    // Both leftover rivals return, so showing the online card left the career race untouched.
    EXPECT_FALSE(Shown(screen->opponent.container));
    EXPECT_EQ(ShownRivals().size(), 2u);
}

TEST_F(LoadingScreenTest, MoreRivalsThanPanelsFillsEveryPanelAndSaysSo) {
    // Two rivals more than there are panels. The surplus must be dropped and logged, without
    // writing past the last panel.
    std::vector<RacerLabels> many(screen->racers.size() + 2, RacerLabels::Racer3);
    racing->currentRace.racers = many;
    engine::LogCapture log;
    LoadingController::Display(true, false);
    EXPECT_EQ(ShownRivals().size(), screen->racers.size());
    EXPECT_TRUE(log.Contains("rivals but the card has"));
}

}  // namespace

#include "tests/support/RideFixture.h"

namespace {

// Building the ride must raise the loading screen by itself, with the race card for racing and
// multiplayer and the plain cover for a free ride, and the first step must take it down.
TEST(RaceSceneLoadingScreen, CoversTheSceneUntilTheRunIsReady) {
    struct Case {
        game::GameType mode;
        bool card;  // the race card rather than the plain cover
    };
    for (const Case& c : {Case{game::GameType::FreeRide, false}, Case{game::GameType::Racing, true},
                          Case{game::GameType::Multiplayer, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Each mode gets a fresh process, so the screen found below belongs to this ride and not
        // to the one before.
        engine::Process::Reset();
        testsupport::RideOptions options;
        options.mode = c.mode;
        options.traffic = false;
        testsupport::RideFixture ride(options);
        LoadingController* screen = LoadingController::Instance();
        ASSERT_NE(screen, nullptr);
        // Built, not yet stepped: the cover is up.
        EXPECT_TRUE(LoadingController::IsOpen());
        // ActiveSelf reads the container's own switch, so this checks which of the two was chosen,
        // whatever its parents do.
        EXPECT_EQ(screen->racingContainer->ActiveSelf(), c.card);
        EXPECT_EQ(screen->loadingContainer->ActiveSelf(), !c.card);
        ride.Step();
        EXPECT_FALSE(LoadingController::IsOpen());
    }
}

}  // namespace
