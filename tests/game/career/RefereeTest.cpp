// The career race's referee in a real race scene on the shipped catalogue: positions with
// finished racers, the skip offer of a repeatedly lost race (never a boss's), what a win pays and
// unlocks (an earlier race won again, a map's last race), and a restart clearing the racers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Process.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CarController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::DataController;
using game::GameController;
using game::GameStatus;
using game::MapType;
using game::RaceMode;
using game::RaceState;
using game::RacingUIController;
using testsupport::RideFixture;
using testsupport::RideOptions;

// A race of the shipped catalogue on an empty road.
RideOptions CatalogueRace(MapType map, int id) {
    // The race is named by its map and id alone; its length, rivals and prizes come from the
    // catalogue, so the tests read them back from the current race instead of repeating them.
    RideOptions options;
    options.mode = game::GameType::Racing;
    options.map = map;
    options.catalogueRace = id;
    options.traffic = false;
    return options;
}

// An inline race of `rivals` on an empty road.
RideOptions InlineRace(RaceMode mode, float distance, std::vector<std::string> rivals) {
    RideOptions options;
    options.mode = game::GameType::Racing;
    options.traffic = false;
    options.race.raceMode = mode;
    options.race.distance = distance;
    // The tests look up this race's losses and bonus under the Village map and id 1. The map
    // itself is left at the options' default, so changing either would make those lookups miss.
    options.race.id = 1;
    options.rivals = std::move(rivals);
    return options;
}

RacingUIController& Referee() {
    RacingUIController* referee = RacingUIController::Instance();
    // Throws where an assertion can't be used, as the function has to return a reference. The
    // exception fails the running test before a null referee is touched.
    if (referee == nullptr) {
        throw std::runtime_error("the race scene has no referee");
    }
    return *referee;
}

// Puts a racer `km` along the road: the player through the motorbike's distance, a rival
// through its vehicle's.
void PlaceRacer(std::size_t index, float km) {
    const game::RacerCursor& racer = Referee().Racers()[index];
    if (index == 0) {
        // A racer's distance is the counted total plus its z on the road, so z is taken off first:
        // for 0.5 km with the motorbike at z = 100 the total becomes 400, and the two add up to
        // 500 m.
        GameController::PlayerCar->TotalDistance =
            km * 1000.0f - GameController::PlayerCar->transform().Position().z;
        return;
    }
    // Indices from 1 up are rivals, which have a vehicle controller; the player's entry has none
    // and is handled above.
    game::AIController& vehicle = *racer.aiController.Get();
    vehicle.totalDistance = km * 1000.0f - vehicle.transform().Position().z;
}

TEST(Referee, SetUpOnTheFirstTrafficReadyWithThePlayerFirstThenTheRivals) {
    RideFixture ride(CatalogueRace(MapType::Village, 9));
    ride.StepUntilInGame();
    const RacingUIController& referee = Referee();
    ASSERT_TRUE(referee.IsSetupComplete());
    const game::RaceData& boss = game::RacingController::Instance()->currentRace;
    EXPECT_EQ(boss.raceMode, RaceMode::Boss);
    // The player takes index 0, so the race's own list of rivals is shifted by one in the loop
    // below.
    ASSERT_EQ(referee.Racers().size(), boss.racers.size() + 1);
    EXPECT_EQ(referee.Racers()[0].label, game::RacerLabels::Player);
    for (std::size_t i = 0; i < boss.racers.size(); ++i) {
        const game::RacerCursor& rival = referee.Racers()[i + 1];
        EXPECT_EQ(rival.label, boss.racers[i]);
        ASSERT_NE(rival.aiController.Get(), nullptr);
        // A rival goes by three names: its label is the key into the racer data, its scene object
        // is named after the vehicle, and the name on show is the avatar's.
        EXPECT_EQ(
            rival.aiController->gameObject().Name(),
            game::RacingController::Instance()->GetRacerDataFromName(rival.label)->vehicleName);
        EXPECT_EQ(
            rival.Name,
            game::RacingController::Instance()->GetRacerDataFromName(rival.label)->avatar.name);
    }
    EXPECT_EQ(game::ApplicationController::CurrentTimeOfDay, boss.timeOfDay)
        << "a catalogue race rides at its own time of day";
}

// Racers who have finished keep their places; the others are counted behind them.
TEST(Referee, PositionsCountFinishedRacersAhead) {
    RideFixture ride(InlineRace(RaceMode::Normal, 1000.0f, {"rival_street", "rival_sport"}));
    ride.StepUntilInGame();
    // The motorbike and the rivals are switched off so they don't ride on during the step and
    // shift the distances set by the table. The referee still runs and reads them.
    GameController::PlayerCar->SetEnabled(false);  // the bike stays where the table puts it
    for (const game::RacerCursor& racer : Referee().Racers()) {
        if (racer.aiController) {
            racer.aiController->SetEnabled(false);
        }
    }
    struct Case {
        const char* what;
        float player, first, second;  // km
        int playerPosition;
    };
    // The rows share one ride and must stay in this order. The finish is at 1 km, so the second
    // row's 1.01 km ends the first rival's race for good. In the last row that rival is set back
    // to 0.95 km, behind the player's 0.99 km, yet keeps first place and leaves the player second.
    const Case cases[] = {
        {"both rivals ahead, racing", 0.5f, 0.9f, 0.8f, 3},
        {"the first rival finishes", 0.5f, 1.01f, 0.8f, 3},
        {"passing the second rival", 0.85f, 1.01f, 0.8f, 2},
        {"ahead of the finished rival's distance, behind its place", 0.99f, 0.95f, 0.8f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceRacer(0, c.player);
        PlaceRacer(1, c.first);
        PlaceRacer(2, c.second);
        // The referee needs a step to see the new distances and to mark a racer who has passed the
        // finish.
        ride.Step();
        EXPECT_EQ(Referee().GetRacePosition(Referee().Racers()[0]), c.playerPosition);
    }
    EXPECT_TRUE(Referee().Racers()[1].raceEnded);
    EXPECT_EQ(Referee().Racers()[1].finalPos, 1);
    EXPECT_FALSE(Referee().Racers()[2].raceEnded);
}

TEST(Referee, ASecondLossOffersTheSkipExceptInABossRace) {
    struct Case {
        const char* what;
        RaceMode mode;
        int earlierLosses;
        bool offered;
    };
    const Case cases[] = {
        {"first loss", RaceMode::Normal, 0, false},
        {"second loss", RaceMode::Normal, 1, true},
        {"fifth loss of a timed race", RaceMode::Timed, 4, true},
        {"second loss of a boss race", RaceMode::Boss, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to begin without recorded losses; left over from the case before, they
        // would spoil both the offer and the count checked below.
        engine::Process::Reset();
        RideFixture ride(InlineRace(c.mode, 1000.0f, {"rival_street"}));
        // The loss that follows counts too: one earlier loss plus this one makes two, enough for
        // the offer, while none plus this one is not.
        for (int i = 0; i < c.earlierLosses; ++i) {
            DataController::AddLoseRaceForRace(MapType::Village, 1);
        }
        ride.StepUntilInGame();
        Referee().EndRacing(RaceState::Lost);
        const game::ExtraLifeUIController* dialog = ride.Game().extraLifeUIController;
        ASSERT_NE(dialog, nullptr);
        // Being open isn't enough: the dialog must also be in its race form, the one that carries
        // the skip offer.
        EXPECT_EQ(dialog->IsOpen() && dialog->IsRaceForm(), c.offered);
        // No step has run since the race ended, so the race end must count as open at once,
        // although its panel comes into view only after a short delay.
        EXPECT_EQ(Referee().IsRaceEndOpen(), !c.offered) << "the race end waits for the answer";
        EXPECT_EQ(DataController::GetLoseRaceCountForRace(MapType::Village, 1),
                  c.earlierLosses + 1);
        EXPECT_FALSE(RacingUIController::IsWin);
    }
}

TEST(Referee, AWinPaysAndOnlyTheLastUnlockedRaceAdvancesTheCareer) {
    struct Case {
        const char* what;
        MapType map;
        int raceId;
        int lastUnlocked;
        int unlockedAfter;
        MapType mapAfter;
    };
    // Winning moves the unlocked race on by one only when it was the last one unlocked: 3 becomes
    // 4, but race 1 won with 5 unlocked leaves 5. A map's last race still counts up, from 10 to 11
    // in Winter, and also moves the career to the next map, unless there is none after it.
    const Case cases[] = {
        {"the current race opens the next", MapType::Village, 3, 3, 4, MapType::Village},
        {"an earlier race won again", MapType::Village, 1, 5, 5, MapType::Village},
        {"the last race of Winter", MapType::Winter, 10, 10, 11, MapType::City},
        {"the last race of the last map", MapType::Desert2, 11, 11, 12, MapType::Desert2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Process::Reset();
        RideFixture ride(CatalogueRace(c.map, c.raceId));
        // Has to follow the reset and the building of the ride, and come before the race ends, as
        // the win is judged against this value.
        DataController::SetLastUnlockedRaceIdForMapType(c.map, c.lastUnlocked);
        ride.StepUntilInGame();
        // Read just before the win, so that the checks below measure what this race alone adds.
        const int coins = DataController::Coins();
        const int wins = DataController::Wins();
        Referee().EndRacing(RaceState::Win);
        ASSERT_TRUE(Referee().IsRaceEndOpen());
        EXPECT_EQ(GameController::Status, GameStatus::GameOver);
        Referee().ButtonContinueClicked();

        const game::RaceData& race = game::RacingController::Instance()->currentRace;
        // At least the prize, not exactly: a race bonus, for one, can be paid on top.
        EXPECT_GE(DataController::Coins(), coins + race.prizeCoin) << "the prize is paid";
        EXPECT_EQ(DataController::Wins(), wins + 1);
        // Asks for the map that was ridden, not the current one, which has already changed after
        // the last race of Winter.
        EXPECT_EQ(DataController::GetLastUnlockedRaceIdForMapType(c.map), c.unlockedAfter);
        EXPECT_EQ(game::ApplicationController::CurrentMapType, c.mapAfter);
        EXPECT_EQ(DataController::GetLoseRaceCountForRace(c.map, c.raceId), 0);
    }
}

// Every ride carries the career catalogue, so a free ride's results pay their share of the map's
// last unlocked race: 10 % of its coins and 30 % of its experience.
TEST(Referee, FreeRidePaysAShareOfTheLastUnlockedRace) {
    RideOptions options;
    options.mode = game::GameType::FreeRide;
    options.map = MapType::Desert;
    options.traffic = false;
    RideFixture ride(options);
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Desert, 4);
    ride.StepUntilInGame();
    const game::RaceData* race = game::RacingController::Instance()->GetRaceData(4);
    ASSERT_NE(race, nullptr);
    ASSERT_GT(race->prizeCoin, 0);
    // With the ride's own figures at zero nothing else is earned, and the results can be compared
    // with the race's share alone.
    GameController::FinalHighspeedDuration = 0.0f;
    GameController::FinalFrontliftDuration = 0.0f;
    GameController::SetFinalValues({0.0f, 0.0f, 0});
    auto& results = *game::GameOverController::Instance();
    results.DisplayGameOverScreen();
    // The share is cut to whole coins, and the experience likewise: 255 at 30 % is 76.5 and pays
    // 76. The expected value repeats the float arithmetic so that both sides cut at the same
    // place.
    EXPECT_EQ(results.ScoreCoins(), static_cast<int>(static_cast<float>(race->prizeCoin) * 0.1f));
    EXPECT_EQ(results.EarnedXp(), static_cast<int>(static_cast<float>(race->prizeXp) * 0.3f));
}

// A bonus won once pays once; winning the race again pays the prize alone.
TEST(Referee, ABonusIsPaidOnce) {
    int paid[2] = {0, 0};
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::Process::Reset();
        RideOptions options = InlineRace(RaceMode::Normal, 1000.0f, {"rival_street"});
        options.race.prizeCoin = 1000;
        options.race.bonusType = game::RaceBonusType::WhenDoNotCrash;
        options.race.bonusCoin = 700;
        RideFixture ride(options);
        if (attempt == 1) {
            // Marks the bonus as already won, which is the one difference between the two
            // attempts.
            DataController::SetRaceBonusState(MapType::Village, 1, true);
        }
        ride.StepUntilInGame();
        const int coins = DataController::Coins();
        Referee().EndRacing(RaceState::Win);
        // True on both attempts: the flag says the bonus condition was met, not that coins were
        // paid for it.
        EXPECT_TRUE(RacingUIController::IsBonusWin);
        Referee().ButtonContinueClicked();
        paid[attempt] = DataController::Coins() - coins;
        EXPECT_TRUE(DataController::GetRaceBonusState(MapType::Village, 1));
    }
    // Whatever both attempts pay alike, such as the prize of 1000, cancels out in the difference,
    // leaving the bonus of 700.
    EXPECT_EQ(paid[0] - paid[1], 700);
}

TEST(Referee, ARestartClearsEveryRacerAndTheTimers) {
    RideOptions options = InlineRace(RaceMode::Elimination, 0.0f, {"rival_street", "rival_sport"});
    options.race.time = 2.0f;
    RideFixture ride(options);
    ride.StepUntilInGame();
    // Passes the first interval of 2 s by a tenth and stays far from the second at 4 s, so exactly
    // one racer is out.
    ride.StepSeconds(2.1f);
    int eliminated = 0;
    for (const game::RacerCursor& racer : Referee().Racers()) {
        eliminated += racer.eliminated ? 1 : 0;
    }
    EXPECT_EQ(eliminated, 1);
    // About 1.9 s should be left of the new interval; a timer that had not started again would be
    // near zero.
    EXPECT_GT(Referee().RaceTimer(), 1.5f) << "the interval starts again";

    ride.Game().RestartButtonClicked();
    ride.StepUntilInGame();
    for (const game::RacerCursor& racer : Referee().Racers()) {
        EXPECT_FALSE(racer.eliminated);
        EXPECT_FALSE(racer.raceEnded);
        // Zero means no place given yet, since real places start at 1.
        EXPECT_EQ(racer.finalPos, 0);
    }
    // The tolerance leaves room for the few frames the timer may already have run once the race is
    // under way.
    EXPECT_NEAR(Referee().RaceTimer(), 2.0f, 0.05f);
    EXPECT_EQ(Referee().Racers().size(), 3u) << "set up once: the same racers race again";
}

}  // namespace
