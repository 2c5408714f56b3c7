// The career race's display: the figures it places and writes (tables), and a short race headless
// with its rivals, list, progress bar and race end, down to the continue that opens the results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/hud/GameOverController.h"
#include "game/menus/GetChild.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::RacingUIController;

// [Figures]

TEST(RaceHudFigures, ProgressPointsAlongTheBar) {
    // The point's x is the share of the race covered times the bar's width of 254: 2.5 km of 5000
    // m is half, so 127, and 1 km of 4000 m is a quarter, so 63.5. A race of zero length has no
    // share to work out and must give 0, not a division by zero.
    const struct {
        float km, lengthMetres, x;
    } cases[] = {
        {2.5f, 5000.0f, 127.0f}, {0.0f, 5000.0f, 0.0f}, {5.0f, 5000.0f, 254.0f},
        {1.0f, 4000.0f, 63.5f},  {1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RacingUIController::ProgressPointX(c.km, c.lengthMetres), c.x)
            << c.km << " km of " << c.lengthMetres << " m";
    }
    // An elimination race's bar is a kilometre around the player.
    const struct {
        // The bar spans one kilometre with the player in its middle at 127, so 0.3 km ahead is 127
        // + 0.3 x 254 = 203.2. At 0.7 km ahead the sum would be 304.8, past the end at 254, and
        // the function answers with a negative number instead.
        float ahead, x;  // negative x: off the bar
    } elimination[] = {
        {0.3f, 203.2f}, {0.0f, 127.0f}, {-0.3f, 50.8f}, {0.7f, -1.0f}, {-0.6f, -1.0f}};
    for (const auto& c : elimination) {
        const float x = RacingUIController::EliminationPointX(4.0f + c.ahead, 4.0f);
        if (c.x < 0.0f) {
            EXPECT_LT(x, 0.0f) << c.ahead << " km ahead is off the bar";
        } else {
            // Adding the gap to 4 km and taking it off again loses a few float digits, which the
            // bar's width then magnifies, so this check allows a thousandth where the first table
            // can compare more strictly.
            EXPECT_NEAR(x, c.x, 1e-3f) << c.ahead << " km ahead";
        }
    }
}

TEST(RaceHudFigures, CursorsOnlyOverRivalsJustAheadScaledAndFadedByDepth) {
    // A rival level with the player still has a cursor, while one 10 m behind has none. The far
    // limit lies somewhere between 140 m and 200 m; the table doesn't pin it down further.
    const struct {
        float ahead;
        bool shown;
    } cases[] = {{0.1f, true}, {0.0f, true}, {0.14f, true}, {0.2f, false}, {-0.01f, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(RacingUIController::IsCursorShown(2.0f + c.ahead, 2.0f), c.shown) << c.ahead;
    }
    // Both figures fit 15 divided by the depth, each with its own ceiling: 30 gives 0.5 and 60
    // gives 0.25, while at 15 the scale stops at 0.9 and the alpha reaches 1. A negative depth
    // gives 0 for both, so nothing is drawn for it.
    const struct {
        float depth, scale, alpha;
    } depths[] = {{30.0f, 0.5f, 0.5f},
                  {10.0f, 0.9f, 1.0f},
                  {15.0f, 0.9f, 1.0f},
                  {60.0f, 0.25f, 0.25f},
                  {-5.0f, 0.0f, 0.0f}};
    for (const auto& c : depths) {
        EXPECT_FLOAT_EQ(RacingUIController::CursorScale(c.depth), c.scale) << c.depth;
        EXPECT_FLOAT_EQ(RacingUIController::CursorAlpha(c.depth), c.alpha) << c.depth;
    }
}

TEST(RaceHudFigures, TimerTexts) {
    // The text is minutes, seconds and hundredths, cut off and not rounded: 83.456 s is 1 min 23 s
    // and 45 hundredths, and 59.999 s stays at 99 hundredths without carrying into the next
    // minute. Negative, infinite and NaN times must all read as zero.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {83.456f, "01:23:45"},
        {0.0f, "00:00:00"},
        {59.999f, "00:59:99"},
        {600.0f, "10:00:00"},
        {-1.0f, "00:00:00"},
        {std::numeric_limits<float>::infinity(), "00:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RacingUIController::TimerText(c.seconds), c.shown) << c.seconds;
    }
}

// [A short race]

testsupport::RideOptions ShortRace(game::RaceMode mode, float distanceMetres) {
    testsupport::RideOptions options;
    options.mode = game::GameType::Racing;
    options.traffic = false;
    // The tests below expect the title "3. RACE" for this id, so a change here has to be matched
    // there.
    options.race.id = 2;
    options.race.raceMode = mode;
    options.race.distance = distanceMetres;
    // In the elimination race this is the interval after which a racer drops out, and the time
    // stepped in that test is chosen to pass it once.
    options.race.time = 30.0f;
    options.race.difficulty = 0.5f;
    options.race.bonusType = game::RaceBonusType::WhenFinishInTime;
    options.race.bonusTime = 40.0f;
    // With the player these make three racers, the number the list, the rows and the versus mark
    // are checked against.
    options.rivals = {"rival_street", "rival_sport"};
    return options;
}

// Holds no ride of its own: each test builds one with its own options, then asks for the display
// once the game is running.
class RaceHud : public ::testing::Test {
protected:
    static RacingUIController& Hud() {
        RacingUIController* hud = RacingUIController::Instance();
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
};

TEST_F(RaceHud, TheListBarAndTitleFollowTheRace) {
    testsupport::RideFixture ride(ShortRace(game::RaceMode::Normal, 5000.0f));
    ride.StepUntilInGame();
    ride.StepSeconds(3.0f);
    RacingUIController& hud = Hud();
    ASSERT_TRUE(hud.IsSetupComplete());
    const auto& racers = hud.Racers();
    // An assertion, because the checks further down take the first racer as the player and would
    // have nothing to read in an empty list.
    ASSERT_EQ(racers.size(), 3u);
    EXPECT_EQ(hud.titleLabel->text, "3. RACE");
    EXPECT_TRUE(hud.racingContainer->ActiveInHierarchy());
    EXPECT_TRUE(hud.bonusContainer->ActiveSelf());
    EXPECT_EQ(hud.bonusCommentLabel->text, "Finish within 40 seconds");
    EXPECT_FALSE(hud.timerContainer->ActiveSelf()) << "a normal race has no timer";
    int shownEntries = 0;
    for (engine::GameObject* entry : hud.listItems) {
        shownEntries += entry->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shownEntries, 3);
    for (const game::RacerCursor& racer : racers) {
        SCOPED_TRACE(racer.Name);
        // Places count from 1, so the leader's entry sits at y = 0 and the third at two slot steps
        // below it. The expected values come from the current place, so the test doesn't depend on
        // who happens to lead.
        const int p = hud.GetRacePosition(racer);
        EXPECT_EQ(racer.display.listPosition->text, std::to_string(p));
        EXPECT_FLOAT_EQ(racer.display.listRect->anchoredPosition.y,
                        -hud.listSlotStep * static_cast<float>(p - 1))
            << "the list stays in race order";
        EXPECT_FLOAT_EQ(racer.display.progressRect->anchoredPosition.x,
                        RacingUIController::ProgressPointX(hud.RacerDistance(racer), 5000.0f));
    }
    // The racers keep their set-up order, player first, whatever their places in the race; the
    // place has to be asked for.
    EXPECT_EQ(hud.playerPosition->text, std::to_string(hud.GetRacePosition(racers.front())));
    // The bonus clock shows its whole seconds left.
    EXPECT_EQ(hud.bonusTimeLabel->text,
              std::to_string(static_cast<int>(std::floor(hud.BonusTimer()))));
}

TEST_F(RaceHud, AnEliminationRaceShowsItsTimerAndCrossesTheEliminated) {
    // The race has no length, hence no finish to mark on the bar; it is the interval timer that
    // drives it.
    testsupport::RideFixture ride(ShortRace(game::RaceMode::Elimination, 0.0f));
    ride.StepUntilInGame();
    RacingUIController& hud = Hud();
    EXPECT_TRUE(hud.timerContainer->ActiveSelf());
    EXPECT_FALSE(hud.progressEnd->ActiveSelf());
    ride.StepSeconds(1.0f);
    EXPECT_EQ(hud.timerLabel->text, RacingUIController::TimerText(hud.RaceTimer()));
    // The bar is centred on the player, who is 0 km ahead of himself, so his point stays at half
    // of 254.
    EXPECT_FLOAT_EQ(hud.Racers().front().display.progressRect->anchoredPosition.x, 127.0f);
    // With the second already ridden this makes 31 s, past the first 30 s interval and well short
    // of the next at 60 s.
    ride.StepSeconds(30.0f);
    // The count also keeps the loop honest: with nobody eliminated, none of the checks inside it
    // would run.
    int crossed = 0;
    for (const game::RacerCursor& racer : hud.Racers()) {
        if (racer.eliminated) {
            ++crossed;
            EXPECT_TRUE(racer.display.listCross->ActiveSelf());
            EXPECT_FALSE(racer.display.progressPoint->ActiveSelf());
            EXPECT_EQ(game::GetChild<engine::Text>(racer.display.listItem, "name")->color,
                      game::GameColors::raceEliminatedColor);
        }
    }
    EXPECT_EQ(crossed, 1) << "one racer out after the first interval";
}

TEST_F(RaceHud, TheRaceEndShowsARowPerRacerAndContinuesToTheResults) {
    testsupport::RideFixture ride(ShortRace(game::RaceMode::Normal, 5000.0f));
    ride.StepUntilInGame();
    ride.StepSeconds(2.0f);
    RacingUIController& hud = Hud();
    // Ends the race directly, so the test needn't ride the 5 km.
    hud.EndRacing(game::RaceState::Lost);
    ride.StepSeconds(0.2f);
    EXPECT_FALSE(hud.raceEndContainer->ActiveSelf()) << "the motorbike brakes first";
    // The panel has to appear between 0.2 s and 0.7 s after the end of the race.
    ride.StepSeconds(0.5f);
    ASSERT_TRUE(hud.raceEndContainer->ActiveInHierarchy());
    EXPECT_TRUE(RacingUIController::IsOpen());
    EXPECT_TRUE(hud.loserLabel->ActiveSelf());
    EXPECT_FALSE(hud.winnerLabel->ActiveSelf());
    EXPECT_FALSE(hud.vsGo->ActiveSelf()) << "three racers";
    for (std::size_t i = 0; i < hud.raceResults.size(); ++i) {
        EXPECT_EQ(hud.raceResults[i]->ActiveSelf(), i < 3) << "row " << i;
    }
    // The first row is the player's even when he lost, as the rows follow the order of the racers
    // and not their finishing places.
    engine::GameObject& playerRow = *hud.raceResults[0];
    EXPECT_TRUE(playerRow.Find("youlose")->ActiveSelf());
    EXPECT_FALSE(playerRow.Find("youwin")->ActiveSelf());
    EXPECT_TRUE(playerRow.Find("frame")->ActiveSelf()) << "the player's lost row is framed";
    const game::RacerCursor& player = hud.Racers().front();
    // Final places start at 1 and the sprites at index 0. The place must already be set here,
    // since it is 0 before a racer is given one.
    EXPECT_EQ(game::GetChild<engine::Image>(&playerRow, "number")->sprite,
              hud.numberSprites[static_cast<std::size_t>(player.finalPos - 1)]);
    // A rival's rating carries the race's difficulty: 0.5 x 70 = 35.
    const game::RacerData* rival =
        game::RacingController::Instance()->GetRacerDataFromName(hud.Racers()[1].label);
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(game::GetChild<engine::Text>(hud.raceResults[1], "pr")->text,
              std::to_string(rival->vehiclePr + 35));

    hud.ButtonContinueClicked();
    EXPECT_FALSE(hud.raceEndContainer->ActiveSelf());
    EXPECT_FALSE(RacingUIController::IsOpen());
    EXPECT_EQ(hud.raceEndRacers->alpha, 0.0f);
    ride.Step(2);
    EXPECT_TRUE(game::GameOverController::IsOpen()) << "continue leads on to the results";

    // The results' restart races again with the race panel back in place.
    ride.Game().RestartButtonClicked();
    ride.StepUntilInGame();
    ride.Step();
    // The reference was taken before the restart, so this also relies on the same display object
    // living on through it.
    EXPECT_TRUE(hud.racingContainer->ActiveInHierarchy());
    EXPECT_FALSE(hud.raceEndContainer->ActiveSelf());
    EXPECT_EQ(hud.titleLabel->text, "3. RACE");
}

TEST_F(RaceHud, ASkippedRaceEndsAsAWinWithoutItsBonusAndTwoRacersShowTheVersusMark) {
    testsupport::RideOptions options = ShortRace(game::RaceMode::Normal, 5000.0f);
    // One rival instead of two leaves a pair of racers, the case in which the versus mark shows.
    options.rivals = {"rival_street"};
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    // Set beforehand so that the check below proves the skip clears the flag, and doesn't just
    // find it at its default.
    RacingUIController::IsBonusWin = true;
    ride.Game().DisplayRaceEnd(true);
    ride.StepSeconds(0.7f);
    RacingUIController& hud = Hud();
    EXPECT_TRUE(RacingUIController::IsWin);
    EXPECT_FALSE(RacingUIController::IsBonusWin);
    EXPECT_TRUE(hud.winnerLabel->ActiveSelf());
    EXPECT_TRUE(hud.vsGo->ActiveSelf());
    EXPECT_TRUE(hud.raceResults[0]->Find("youwin")->ActiveSelf());
}

}  // namespace
