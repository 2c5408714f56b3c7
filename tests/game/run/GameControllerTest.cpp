// The run controller in a real race scene (shipped road, motorbike and traffic, no spawning):
// score and near passes, nitro, crash decisions by mode, the second chance, final values,
// pause, background rules, the start, the finish line, weather and the buttons.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/rewards/StoreController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/run/SceneNames.h"
#include "game/services/CloudServicesManager.h"
#include "tests/support/RideFixture.h"

namespace {

using game::GameController;
using game::GameStatus;
using game::GameType;
using game::RaceMode;
using testsupport::RideFixture;
using testsupport::RideOptions;

// A bike without extra life and with nitro (3 s), and one with both.
constexpr const char* PlainBike = "kestrel_300";
constexpr const char* ExtraLifeBike = "nomad_700";
constexpr const char* NoNitroBike = "zippa_400";

// Fills only the fields the mode needs and turns traffic off, so the crashes and near passes are
// those a test makes itself. The numbers come back in later checks: race 3 appears in the level
// name "racing_Village_3", and the 1 km target puts the online finish line at z = 1000.
RideOptions Ride(GameType mode, const char* bike = PlainBike) {
    RideOptions options;
    options.mode = mode;
    options.bike = bike;
    options.traffic = false;
    if (mode == GameType::Racing) {
        options.race.id = 3;
        options.race.distance = 800.0f;
    }
    if (mode == GameType::Multiplayer) {
        options.targetDistanceKm = 1;
    }
    return options;
}

// Keeps the id and distance that Ride gives a race and changes only its race mode. Tests that need
// a bonus, another distance or weather set it on the returned options before building the fixture.
RideOptions Career(RaceMode raceMode, const char* bike = PlainBike) {
    RideOptions options = Ride(GameType::Racing, bike);
    options.race.raceMode = raceMode;
    return options;
}

// Points the next near pass gives, measured as the score it adds at once.
float NearPass(int direction = 1) {
    // Measured as a difference with no step in between, so score gained by riding or by earlier
    // passes is not mixed in.
    const float before = GameController::SelfScore;
    GameController::PlayerMadeNearPass(direction, "van");
    return GameController::SelfScore - before;
}

// The reference points into the current ride's scene, so it is fetched anew at each use and must
// not be kept beyond that fixture.
game::ExtraLifeUIController& Dialog(RideFixture& ride) {
    return *ride.Game().extraLifeUIController;
}

// [Section] Near passes and the multiplier window

TEST(RunNearPass, MultiplierGrowsWithinFourSecondsAndFallsBackAfter) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // The wait is counted from the previous pass. Waits of 1, 1 and 1.9 s keep the chain going up
    // to 400 points, 4.1 s breaks it back to 100, and 3.9 s is just short enough to give 200.
    struct Case {
        float secondsBefore;
        float points;
    };
    const Case cases[] = {{0.0f, 100.0f}, {1.0f, 200.0f}, {1.0f, 300.0f},
                          {1.9f, 400.0f}, {4.1f, 100.0f}, {3.9f, 200.0f}};
    int passes = 0;
    for (const Case& c : cases) {
        ride.StepSeconds(c.secondsBefore);
        EXPECT_FLOAT_EQ(NearPass(), c.points) << "after " << c.secondsBefore << " s";
        ++passes;
    }
    EXPECT_EQ(GameController::GetFinalNearPass(), passes);
    // The field holds the multiplier for the next pass: the last one paid 200, so the next would
    // pay 300.
    EXPECT_EQ(GameController::SelfScoreMultiplier, 3);
    // The window also runs out with no new pass to trigger it. The multiplier drops to 1, and the
    // time left reads as full rather than zero when no window is running.
    ride.StepSeconds(4.1f);
    EXPECT_EQ(GameController::SelfScoreMultiplier, 1);
    EXPECT_FLOAT_EQ(GameController::GetSelfScoreMultiplierTimeLeftPercent(), 1.0f);
}

TEST(RunNearPass, NoticesTheHudAndTheTelemetry) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    std::vector<std::pair<int, float>> seen;
    // The event is static and the lambda holds a reference to the local vector, so the listener
    // has to be removed before the test returns.
    auto token = game::RideTelemetry::nearPass.Add(
        [&](int direction, float points) { seen.emplace_back(direction, points); });
    NearPass(-1);
    NearPass(+1);
    auto* hud = game::InGameController::Instance();
    ASSERT_NE(hud, nullptr);
    // Each pass takes the next notice: "+100" from the left, then "+200" from the right.
    ASSERT_GE(hud->nearPassTexts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Text& notice = *hud->nearPassTexts[i];
        EXPECT_TRUE(notice.gameObject().ActiveInHierarchy()) << i;
        EXPECT_EQ(notice.text, i == 0 ? "+100" : "+200");
    }
    EXPECT_LT(hud->nearPassTexts[0]->rectTransform().anchoredPosition.x,
              hud->nearPassTexts[1]->rectTransform().anchoredPosition.x)
        << "a pass on the left starts its notice left of one on the right";
    EXPECT_EQ(seen, (std::vector<std::pair<int, float>>{{-1, 100.0f}, {1, 200.0f}}));
    // One second of the four-second window has gone since the second pass: (4 - 1) / 4 = 0.75.
    ride.StepSeconds(1.0f);
    EXPECT_NEAR(GameController::GetSelfScoreMultiplierTimeLeftPercent(), 0.75f, 0.01f);
    game::RideTelemetry::nearPass.Remove(token);
}

// [Section] Nitro

TEST(RunNitro, NearPassWithButtonHeldAndEmptyTankStartsHalfASecond) {
    content::RegisterSounds();  // the nitro's sources get their clips
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // With the tank empty, pressing the button only records that it is held. The near pass then
    // has to supply the fuel and start the burn by itself, without a second press.
    GameController::NitroTimeLeft = 0.0f;
    game::InputController::nitroPressed.Raise();
    EXPECT_TRUE(GameController::IsNitroDown);
    EXPECT_FALSE(GameController::IsNitroActive);

    NearPass();
    EXPECT_TRUE(GameController::IsNitroActive);
    EXPECT_FLOAT_EQ(GameController::NitroTimeLeft, 0.5f);
    EXPECT_TRUE(game::SoundController::Instance()->audioCarNitroLoop->IsPlaying());
    // The two steps bracket the half second: still burning after 0.45 s, ended after 0.55 s.
    ride.StepSeconds(0.45f);
    EXPECT_TRUE(GameController::IsNitroActive);
    ride.StepSeconds(0.1f);
    EXPECT_FALSE(GameController::IsNitroActive);
    EXPECT_TRUE(GameController::IsNitroDown);  // still held: the next near pass fires again
    EXPECT_FALSE(game::SoundController::Instance()->audioCarNitroLoop->IsPlaying())
        << "the burn's sound ended with it";
}

TEST(RunNitro, NearPassesRefillUpToTheTankAndReleaseStops) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // The full tank is read from the ride instead of written as a number, so the test holds for
    // whatever capacity the bike has.
    const float tank = GameController::NitroTimeLeft;
    EXPECT_GT(tank, 0.0f);
    NearPass();
    EXPECT_FLOAT_EQ(GameController::NitroTimeLeft, tank);  // already full
    game::InputController::nitroPressed.Raise();
    EXPECT_TRUE(GameController::IsNitroActive);
    EXPECT_TRUE(GameController::IsNitroUsed);
    // Burning takes one second of nitro per second of riding. The tolerance allows for the time
    // being counted in whole frames.
    ride.StepSeconds(1.0f);
    EXPECT_NEAR(GameController::NitroTimeLeft, tank - 1.0f, 0.02f);
    game::InputController::nitroReleased.Raise();
    EXPECT_FALSE(GameController::IsNitroActive);
    EXPECT_FALSE(GameController::IsNitroDown);
}

TEST(RunNitro, NoNitroRaceNeverFillsNorFires) {
    // The plain bike does carry nitro, so the empty tank comes from the race mode alone. Two near
    // passes and a press check that neither refilling nor firing gets round it.
    RideFixture ride(Career(RaceMode::NoNitro));
    ride.StepUntilInGame();
    EXPECT_EQ(GameController::NitroTimeLeft, 0.0f);
    NearPass();
    NearPass();
    EXPECT_EQ(GameController::NitroTimeLeft, 0.0f);
    game::InputController::nitroPressed.Raise();
    EXPECT_FALSE(GameController::IsNitroActive);
    EXPECT_FALSE(GameController::IsNitroUsed);
}

TEST(RunNitro, NotBeforeTheCountdownEnds) {
    RideFixture ride(Ride(GameType::FreeRide));
    // A single step leaves the countdown running; the assertion makes sure the press really falls
    // in the Starting state.
    ride.Step();
    ASSERT_EQ(GameController::Status, GameStatus::Starting);
    game::InputController::nitroPressed.Raise();
    EXPECT_FALSE(GameController::IsNitroActive);
}

TEST(RunNitro, BonusWhenNotUseNitroIsLostOnFiring) {
    // Normal mode allows nitro, so the press does fire and the bonus is lost by using it, at once
    // and without a step.
    RideOptions options = Career(RaceMode::Normal);
    options.race.bonusType = game::RaceBonusType::WhenNotUseNitro;
    RideFixture ride(options);
    ride.StepUntilInGame();
    game::InputController::nitroPressed.Raise();
    EXPECT_TRUE(ride.Game().racingUIController->bonusFailed);
}

// [Section] Front lift and high speed

TEST(RunFrontLift, NeedsNitroOnTheBikeAndEndsUnderTheBrake) {
    {
        RideFixture ride(Ride(GameType::FreeRide, NoNitroBike));
        ride.StepUntilInGame();
        game::InputController::frontLiftPressed.Raise();
        EXPECT_FALSE(GameController::IsFrontLiftActive);
    }
    // The braces above end the first ride before the process is reset and the second ride is
    // built, so two rides never exist together. The other tests that build several rides keep the
    // same order.
    engine::Process::Reset();
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    game::InputController::frontLiftPressed.Raise();
    EXPECT_TRUE(GameController::IsFrontLiftActive);
    EXPECT_TRUE(ride.Bike()->IsFrontLifting());
    engine::Input::SetKey(engine::KeyCode::DownArrow, true);  // the brake in JOYSTICK mode
    ride.Step(2);
    EXPECT_FALSE(GameController::IsFrontLiftActive);
    EXPECT_FALSE(ride.Bike()->IsFrontLifting());  // brought down
    // Key state belongs to the process-wide Input rather than to the ride, so the brake is let go
    // again here.
    engine::Input::SetKey(engine::KeyCode::DownArrow, false);
}

TEST(RunHighSpeed, CountsFromOneHundredAndStopsBelow) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // The speed is written directly instead of being reached by riding. 140 lies above the
    // threshold of 100, and half a second there counts as 0.5.
    ride.Bike()->CurrentSpeed = 140.0f;
    ride.StepSeconds(0.5f);
    EXPECT_NEAR(GameController::CurrentHighSpeedDuration, 0.5f, 0.02f);
    // Falling below the threshold clears the current count within one frame; it is not kept to be
    // continued later.
    ride.Bike()->CurrentSpeed = 60.0f;
    ride.Step();
    EXPECT_EQ(GameController::CurrentHighSpeedDuration, 0.0f);
}

// [Section] Crash decisions

TEST(RunCrash, FreeRideTicketContinueThenNextCrashEnds) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // Guards the premise: an extra life would absorb the crash, and the second-chance dialog would
    // not open.
    ASSERT_FALSE(ride.Bike()->HasExtraLife);
    const int tickets = game::DataController::Tickets();

    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Crashed);
    EXPECT_EQ(GameController::CrashCount, 1);
    ASSERT_TRUE(Dialog(ride).IsOpen());
    EXPECT_FALSE(Dialog(ride).IsRaceForm());
    // The ticket path runs within the click: the dialog closes, one ticket is taken and the bike
    // starts blinking, all before the next step.
    Dialog(ride).ButtonContinueWithTicketClicked();
    EXPECT_FALSE(Dialog(ride).IsOpen());
    EXPECT_EQ(game::DataController::Tickets(), tickets - 1);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking);
    ride.StepSeconds(1.2f);

    ride.Game().PlayerMadeCrash(game::CollisionType::Left);
    EXPECT_FALSE(Dialog(ride).IsOpen()) << "no second offer after a ticket continue";
    // Brackets the delay between the final crash and the results: still InGame after 0.9 s,
    // GameOver after 1.1 s, so about one second.
    ride.StepSeconds(0.9f);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
    ride.StepSeconds(0.2f);
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
    EXPECT_TRUE(game::GameOverController::Instance()->IsOpen());
    EXPECT_EQ(ride.Bike()->CurrentSpeed, 0.0f);  // StopCar
}

TEST(RunCrash, AdvertContinueOffersTheSecondChanceAgain) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // In contrast to the ticket, an advert does not use up the offer. The ticket count stays at 0
    // through three rounds, so the dialog opens at each crash.
    for (int crash = 1; crash <= 3; ++crash) {
        ride.Game().PlayerMadeCrash(game::CollisionType::Front);
        ASSERT_TRUE(Dialog(ride).IsOpen()) << "crash " << crash;
        // What a rewarded advert watched to the end grants.
        Dialog(ride).ContinueWithAdvertWatched();
        EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking);
        ride.StepSeconds(1.2f);
    }
    EXPECT_EQ(ride.Game().TicketContinueCount(), 0);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
}

TEST(RunCrash, UnansweredOfferEndsTheFreeRide) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    // Six seconds let the offer run out unanswered, and the further 1.2 s outlast the one-second
    // delay before the results.
    ride.StepSeconds(6.0f + 1.2f);
    EXPECT_FALSE(Dialog(ride).IsOpen());
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
}

TEST(RunCrash, ExtraLifeSurvivesTheFirstCrashInEveryMode) {
    const GameType modes[] = {GameType::FreeRide, GameType::Racing, GameType::Multiplayer};
    for (GameType mode : modes) {
        engine::Process::Reset();
        RideOptions options = Ride(mode, ExtraLifeBike);
        if (mode == GameType::Racing) {
            options.race.raceMode = RaceMode::NoCrash;  // even where a crash loses
        }
        RideFixture ride(options);
        ride.StepUntilInGame();
        // Stops if the bike lacks its extra life, since the crash would then follow the rules of
        // the mode instead.
        ASSERT_TRUE(ride.Bike()->HasExtraLife) << ToString(mode);
        ride.Game().PlayerMadeCrash(game::CollisionType::Front);
        EXPECT_FALSE(ride.Bike()->HasExtraLife);
        EXPECT_FALSE(Dialog(ride).IsOpen()) << ToString(mode);
        // The bike lies crashed at 1.4 s and is back and blinking at 1.6 s, so it is set upright
        // in between. The life is spent at the crash itself, not at the moment of return.
        ride.StepSeconds(1.4f);
        EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Crashed) << ToString(mode);
        ride.StepSeconds(0.2f);
        EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking) << ToString(mode);
        EXPECT_EQ(GameController::Status, GameStatus::InGame) << ToString(mode);
        EXPECT_FALSE(ride.Game().racingUIController->IsRaceEndOpen()) << ToString(mode);
    }
}

TEST(RunCrash, RacesWithoutExtraLifeRealignExceptNoCrashWhichLosesAfterOneSecond) {
    {
        RideFixture ride(Career(RaceMode::Normal));
        ride.StepUntilInGame();
        ride.Game().PlayerMadeCrash(game::CollisionType::Front);
        // Long enough for the bike to be back on the road, since that happens between 1.4 and 1.6
        // s after a crash. The online ride below uses the same wait.
        ride.StepSeconds(1.6f);
        EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking);
    }
    engine::Process::Reset();
    {
        RideFixture ride(Ride(GameType::Multiplayer));
        ride.StepUntilInGame();
        ride.Game().PlayerMadeCrash(game::CollisionType::Front);
        ride.StepSeconds(1.6f);
        EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking);
    }
    engine::Process::Reset();
    RideFixture ride(Career(RaceMode::NoCrash));
    ride.StepUntilInGame();
    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    // The lost race ends between 0.9 and 1.1 s, earlier than the moment at which a bike would be
    // realigned in other modes.
    ride.StepSeconds(0.9f);
    EXPECT_FALSE(ride.Game().racingUIController->IsRaceEndOpen());
    ride.StepSeconds(0.2f);
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
    EXPECT_TRUE(game::InputController::isHardBrake);
    EXPECT_TRUE(ride.Game().racingUIController->IsRaceEndOpen()) << "the lost race's end";
    EXPECT_FALSE(game::RacingUIController::IsWin);
    // Brings the time since the crash to 2.1 s, well past the 1.6 s at which the rides above were
    // blinking again, to show that no realignment is still pending.
    ride.StepSeconds(1.0f);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Crashed);  // never set back
}

TEST(RunCrash, BonusWhenDoNotCrashIsLostAndNitroAndLiftEnd) {
    RideOptions options = Career(RaceMode::Normal);
    options.race.bonusType = game::RaceBonusType::WhenDoNotCrash;
    RideFixture ride(options);
    ride.StepUntilInGame();
    // Both are requested before the crash so that it has something to end. The flags are checked
    // without a step, so the crash has to clear them itself.
    game::InputController::nitroPressed.Raise();
    game::InputController::frontLiftPressed.Raise();
    ride.Game().PlayerMadeCrash(game::CollisionType::Right);
    EXPECT_FALSE(GameController::IsNitroActive);
    EXPECT_FALSE(GameController::IsFrontLiftActive);
    EXPECT_TRUE(ride.Game().racingUIController->bonusFailed);
}

TEST(RunSecondChance, SkippingARaceWithTicketsCostsFiveAndShowsASkippedRaceEnd) {
    RideFixture ride(Career(RaceMode::Normal));
    ride.StepUntilInGame();
    // Tickets are added before the balance is read, so the price of five can be paid whatever the
    // save starts with, and only that price shows in the difference.
    game::DataController::AddTickets(10);
    const int tickets = game::DataController::Tickets();
    // Called directly, without a crash or dialog first. The true argument asks for the race to be
    // skipped, which costs five tickets where continuing a free ride costs one.
    ride.Game().PlayerContinuesWithTicket(true);
    EXPECT_EQ(game::DataController::Tickets(), tickets - 5);
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
    EXPECT_TRUE(ride.Game().racingUIController->IsRaceEndOpen());
    EXPECT_TRUE(game::RacingUIController::IsWin) << "a skipped race counts as won";
    EXPECT_FALSE(game::RacingUIController::IsBonusWin) << "without its bonus";
}

TEST(RunSecondChance, TooFewTicketsOpenTheStoreOverTheDialogWhichGoesOnWhenItCloses) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // Adding the negated balance leaves exactly zero tickets, so the continue button cannot pay.
    game::DataController::AddTickets(-game::DataController::Tickets());
    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    ASSERT_TRUE(Dialog(ride).IsOpen());
    // Lets the offer run for a second first, so the value remembered below is a partly spent one
    // and a timer restarted by the store would be noticed.
    ride.StepSeconds(1.0f);
    const float offerLeft = Dialog(ride).TimerLeft();

    Dialog(ride).ButtonContinueWithTicketClicked();
    ASSERT_TRUE(game::StoreController::IsOpen());
    EXPECT_TRUE(Dialog(ride).IsOpen()) << "the dialog waits beneath the store";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Longer than the whole six-second offer. It does not run out because the store holds the time
    // scale at zero, and the dialog's timer stands still with it.
    ride.StepSeconds(10.0f);
    EXPECT_TRUE(Dialog(ride).IsOpen()) << "the offer's time stands while the store is open";
    EXPECT_FLOAT_EQ(Dialog(ride).TimerLeft(), offerLeft);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);

    game::StoreController::Instance()->Hide();
    EXPECT_FALSE(game::StoreController::IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Closing the store restores the time scale, so the timer must now fall below the remembered
    // value, continuing from there instead of starting over.
    ride.StepSeconds(1.0f);
    ASSERT_TRUE(Dialog(ride).IsOpen());
    EXPECT_LT(Dialog(ride).TimerLeft(), offerLeft) << "the offer runs on";
    // With a ticket now to hand, the same button rides on.
    game::DataController::AddTickets(1);
    Dialog(ride).ButtonContinueWithTicketClicked();
    EXPECT_FALSE(Dialog(ride).IsOpen());
    EXPECT_FALSE(game::StoreController::IsOpen());
    EXPECT_EQ(game::DataController::Tickets(), 0);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Blinking);
}

// [Section] Final values

TEST(RunFinalValues, XpAndCoinsTruncateTheFrozenValues) {
    struct Case {
        float score;
        int xp;
        int scoreCoins;
    };
    // Score coins are the score divided by 100, cut off rather than rounded: 999.9 / 100 = 9.999
    // gives 9, and 12345.6 gives 123.
    const Case cases[] = {{1000.0f, 3, 10}, {999.9f, 3, 9}, {0.0f, 0, 0}, {12345.6f, 40, 123}};
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    for (const Case& c : cases) {
        GameController::SelfScore = c.score;
        // The getters read values frozen by this call, so it has to follow a change of the score
        // before the results can show it.
        ride.Game().PrepareFinalValues();
        EXPECT_EQ(GameController::GetFinalXp(), c.xp) << c.score;
        EXPECT_EQ(GameController::GetFinalScoreCoins(), c.scoreCoins) << c.score;
        EXPECT_FLOAT_EQ(GameController::GetFinalScore(), c.score);
    }
    // The three passes come without any time between them and pay 100, 200 and 300 points. Their
    // coins ignore the multiplier: 3 passes at 20 coins make 60.
    for (int i = 0; i < 3; ++i) {
        NearPass();
    }
    // Coins cut off while the texts round: 2.56 s at ten coins a second is 25.6, paid as 25 but
    // shown as "2.6", and 1.04 s pays 10 and shows "1.0". Both durations are set before the
    // freeze, which leaves them as they are.
    GameController::FinalHighspeedDuration = 2.56f;
    GameController::FinalFrontliftDuration = 1.04f;
    ride.Game().PrepareFinalValues();
    EXPECT_EQ(GameController::GetFinalNearPassCoins(), 60);
    EXPECT_EQ(GameController::GetFinalHighSpeedCoins(), 25);
    EXPECT_EQ(GameController::GetFinalFrontLiftCoins(), 10);
    EXPECT_EQ(GameController::GetFinalHighSpeed(), "2.6");
    EXPECT_EQ(GameController::GetFinalFrontLift(), "1.0");
    EXPECT_FLOAT_EQ(GameController::GetFinalDistance(), ride.Bike()->GetDistance());
    // The total leaves the score coins out. The score is by now 12345.6 + 600 = 12945.6, worth 129
    // coins, yet the sum holds only distance, near passes, high speed and front lift.
    EXPECT_EQ(GameController::GetFinalTotalCoins(),
              GameController::GetFinalDistanceCoins() + 60 + 25 + 10);
}

TEST(RunFinalValues, ARunModeOutsideTheThreeIsRefused) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // Changed only once the ride is running, because building and starting the scene need a valid
    // mode. DisplayRaceEnd must then throw instead of falling into one of the three known modes.
    game::ApplicationController::CurrentGameType = static_cast<GameType>(7);
    EXPECT_THROW(ride.Game().DisplayRaceEnd(false), std::out_of_range);
}

// [Section] Start, countdown, finish line, weather

TEST(RunStart, CountdownLengthByModeAndLevelStartName) {
    struct Case {
        GameType mode;
        float startsAfter;
        const char* levelName;
    };
    // A career race counts down longer than the other two modes. Its level name holds the map and
    // the race id, a free ride's only the map, and an online ride's neither.
    const Case cases[] = {{GameType::FreeRide, 1.4f, "level_start:level_name=free_ride_Village"},
                          {GameType::Racing, 3.6f, "level_start:level_name=racing_Village_3"},
                          {GameType::Multiplayer, 1.4f, "level_start:level_name=multiplayer"}};
    for (const Case& c : cases) {
        engine::Process::Reset();
        RideFixture ride(Ride(c.mode));
        int started = 0;
        auto token = GameController::gameStarted.Add([&] { ++started; });
        // Steps to 0.05 s before the expected start and then to 0.05 s after it, so the change to
        // InGame has to fall within a tenth of a second.
        ride.StepSeconds(c.startsAfter - 0.05f);
        EXPECT_EQ(GameController::Status, GameStatus::Starting) << ToString(c.mode);
        ride.StepSeconds(0.1f);
        EXPECT_EQ(GameController::Status, GameStatus::InGame) << ToString(c.mode);
        EXPECT_EQ(started, 1);
        // The whole list is compared, so the level start must be logged exactly once and be the
        // only event by then.
        EXPECT_EQ(game::CloudServicesManager::LoggedEvents(),
                  std::vector<std::string>{c.levelName});
        EXPECT_EQ(game::DataController::PlayCount(), 1);
        GameController::gameStarted.Remove(token);
    }
}

TEST(RunStart, FinishLinePlacedWithinTheLevelOrParked) {
    struct Case {
        RideOptions options;
        bool hasLine;
        float z;
    };
    RideOptions nearRace = Career(RaceMode::Normal);
    nearRace.race.distance = 500.0f;
    RideOptions farRace = Career(RaceMode::Normal);
    farRace.race.distance = 50000.0f;
    RideOptions elimination = Career(RaceMode::Elimination);
    RideOptions nearOnline = Ride(GameType::Multiplayer);
    RideOptions farOnline = Ride(GameType::Multiplayer);
    farOnline.targetDistanceKm = 30;
    RideOptions noTarget = Ride(GameType::Multiplayer);
    noTarget.targetDistanceKm = 0;
    // A line within the level stands at its distance, with online targets turned from kilometres
    // into metres: 1 km gives z = 1000. Races of 50000 m or 30 km reach beyond the level, so their
    // line is parked at -3000, behind the start at z = 0. Elimination has no line even though Ride
    // gives it 800 m, nor does an online target of 0.
    const Case cases[] = {{nearRace, true, 500.0f},
                          {farRace, true, -3000.0f},
                          {elimination, false, 0.0f},
                          {nearOnline, true, 1000.0f},
                          {farOnline, true, -3000.0f},
                          {noTarget, false, 0.0f},
                          {Ride(GameType::FreeRide), false, 0.0f}};
    for (const Case& c : cases) {
        engine::Process::Reset();
        RideFixture ride(c.options);
        ride.Step();
        engine::GameObject* line = ride.Game().FinishLine();
        ASSERT_EQ(line != nullptr, c.hasLine) << ToString(c.options.mode);
        if (line != nullptr) {
            EXPECT_EQ(line->transform().Position(), glm::vec3(0.0f, 0.02f, c.z));
            // A line that exists can be moved later to any z, which is how a parked one could be
            // brought into view ahead of the rider.
            ride.Game().ShowFinishLine(123.0f);
            EXPECT_EQ(line->transform().Position().z, 123.0f);
        }
    }
}

TEST(RunStart, OnlineRidersStartOnTheSidesOfPlayerOne) {
    for (bool isPlayer1 : {true, false}) {
        engine::Process::Reset();
        RideOptions options = Ride(GameType::Multiplayer);
        options.onlineGame.IsPlayer1 = isPlayer1;
        options.onlineGame.Opponent.CarData.CarModel = "baron_1200";
        RideFixture ride(options);
        ride.Step();
        // Player one starts at x = 1.75 and the other rider at -1.75. The opponent is placed on
        // the mirrored side, so both devices agree on who rides where.
        const float side = isPlayer1 ? 1.75f : -1.75f;
        EXPECT_FLOAT_EQ(ride.Bike()->transform().Position().x, side);
        ASSERT_TRUE(GameController::OpponentController);
        EXPECT_EQ(GameController::OpponentController->model, "baron_1200");
        EXPECT_FLOAT_EQ(GameController::OpponentController->transform().Position().x, -side);
    }
}

TEST(RunStart, WeatherByModeMapAndTimeOfDay) {
    struct Case {
        GameType mode;
        game::MapType map;
        game::TimeOfDay time;
        bool rain;
        bool snow;
        std::string weather;
    };
    using game::MapType;
    using game::TimeOfDay;
    // Only races follow the rain and snow flags: snow wins when both are set, and a Winter race
    // with neither stays clear. Other modes go by map and time: Winter has snow by day, rain at
    // night and nothing in the evening. Winter2 gets none by day, so the map itself is compared
    // here and not its base map.
    const Case cases[] = {
        {GameType::FreeRide, MapType::Winter, TimeOfDay::Day, false, false, "Effects/Snow"},
        {GameType::FreeRide, MapType::Winter, TimeOfDay::Evening, false, false, ""},
        {GameType::Multiplayer, MapType::Winter, TimeOfDay::Night, false, false, "Effects/Rain"},
        {GameType::FreeRide, MapType::Winter2, TimeOfDay::Day, false, false, ""},
        {GameType::FreeRide, MapType::City, TimeOfDay::Night, false, false, ""},
        {GameType::Racing, MapType::Village, TimeOfDay::Day, true, false, "Effects/Rain"},
        {GameType::Racing, MapType::Desert, TimeOfDay::Night, true, true, "Effects/Snow"},
        {GameType::Racing, MapType::Winter, TimeOfDay::Day, false, false, ""},
    };
    for (const Case& c : cases) {
        engine::Process::Reset();
        RideOptions options = Ride(c.mode);
        options.map = c.map;
        options.timeOfDay = c.time;
        options.race.rain = c.rain;
        options.race.snow = c.snow;
        RideFixture ride(options);
        ride.Step();
        EXPECT_EQ(ride.Game().WeatherTemplate(), c.weather)
            << ToString(c.mode) << " " << ToString(c.map) << " " << ToString(c.time);
    }
}

// [Section] Pause, resume, restart

TEST(RunPause, PauseFreezesAndResumeCountsDownIntoGameResumed) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    int paused = 0;
    int resumed = 0;
    int started = 0;
    // Three separate counters, because resuming runs a countdown much like the start does but has
    // to raise gameResumed and not gameStarted.
    auto pauseToken = GameController::gamePaused.Add([&] { ++paused; });
    auto resumeToken = GameController::gameResumed.Add([&] { ++resumed; });
    auto startToken = GameController::gameStarted.Add([&] { ++started; });
    GameController::SelfScore = 2000.0f;
    game::InputController::pausePressed.Raise();
    EXPECT_EQ(GameController::Status, GameStatus::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(game::PauseController::IsOpen);
    EXPECT_EQ(GameController::GetFinalScore(), 2000.0f);  // the pause screen's values
    EXPECT_EQ(paused, 1);
    // Compared exactly after a second of steps: with the time scale at zero the bike must not move
    // at all.
    const float bikeZ = ride.Bike()->transform().Position().z;
    ride.StepSeconds(1.0f);
    EXPECT_EQ(ride.Bike()->transform().Position().z, bikeZ);

    game::InputController::resumePressed.Raise();
    EXPECT_FALSE(game::PauseController::IsOpen);
    ride.StepSeconds(1.5f);  // the countdown runs on the real clock
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(started, 0);
    GameController::gamePaused.Remove(pauseToken);
    GameController::gameResumed.Remove(resumeToken);
    GameController::gameStarted.Remove(startToken);
}

TEST(RunPause, RestartWhilePausedAsksFirst) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    int restarted = 0;
    auto token = GameController::gameRestarted.Add([&] { ++restarted; });
    // Puts the run into Paused first, since only then does restarting ask for confirmation; from
    // the results it happens at once.
    game::InputController::pausePressed.Raise();
    game::InputController::restartPressed.Raise();
    ride.Step();  // the popup shows at the end of the drawn frame
    ASSERT_TRUE(game::PopupController::IsOpen());
    EXPECT_EQ(game::PopupController::Title(), "pleaseconfirm");
    EXPECT_EQ(game::PopupController::Message(), "areyousuretorestart");
    // Cancelling closes the question and nothing else: no restart is raised and the run is still
    // paused, so the question can be asked again below.
    EXPECT_TRUE(game::PopupController::PressButton("cancel"));
    EXPECT_EQ(restarted, 0);
    EXPECT_EQ(GameController::Status, GameStatus::Paused);

    game::InputController::restartPressed.Raise();
    ride.Step();
    // A score other than zero is set so that the check after "yes" shows the restart clearing it.
    // That check comes before any step, so the reset happens within the button press.
    GameController::SelfScore = 500.0f;
    EXPECT_TRUE(game::PopupController::PressButton("yes"));
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(GameController::Status, GameStatus::Starting);
    EXPECT_FALSE(game::PauseController::IsOpen);
    EXPECT_EQ(GameController::SelfScore, 0.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The bike is back at the start line, and the run then has to get through its countdown as a
    // fresh one would.
    EXPECT_EQ(ride.Bike()->transform().Position().z, 0.0f);
    ride.StepUntilInGame();
    GameController::gameRestarted.Remove(token);
}

TEST(RunPause, RestartFromTheResultsResetsTheRunAtOnce) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    // Declining the offer leads to the same one-second delay as a final crash, so 1.1 s is enough
    // to reach the results.
    Dialog(ride).ButtonCancelClicked();
    ride.StepSeconds(1.1f);
    ASSERT_EQ(GameController::Status, GameStatus::GameOver);
    game::InputController::restartPressed.Raise();
    // The run is already over, so nothing is asked: the results close and the crash count, the
    // bike's state and the HUD are back to a fresh start within the same call.
    EXPECT_FALSE(game::PopupController::IsOpen());
    EXPECT_FALSE(game::GameOverController::Instance()->IsOpen());
    EXPECT_EQ(GameController::Status, GameStatus::Starting);
    EXPECT_EQ(GameController::CrashCount, 0);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Normal);
    EXPECT_TRUE(game::InGameController::Instance()->IsShown());
    ride.StepUntilInGame();
}

// [Section] Background and foreground

TEST(RunBackground, OnlineRaceGoesOnWithinThreeSecondsAndDisconnectsAfter) {
    {
        RideFixture ride(Ride(GameType::Multiplayer));
        ride.StepUntilInGame();
        const float before = GameController::GameTime();
        ride.Game().OnApplicationPause(true);
        // The stall stands for the time in the background. At 2.5 s it stays under the limit of
        // three, so the online race goes on, but the absence still counts as run time because the
        // opponent has not waited.
        ride.Stall(2.5f);
        ride.Game().OnApplicationPause(false);
        // One stalled frame moves the game clock by 0.1 s; the run time takes the 2.5 s away.
        EXPECT_NEAR(GameController::GameTime() - before, 2.6f, 0.01f);
        EXPECT_EQ(GameController::Status, GameStatus::InGame);
        EXPECT_FALSE(game::PopupController::IsOpen());
    }
    engine::Process::Reset();
    RideFixture ride(Ride(GameType::Multiplayer));
    ride.StepUntilInGame();
    ride.Game().OnApplicationPause(true);
    // Past three seconds the run ends as soon as the application returns, and time stands still
    // beneath the popup.
    ride.Stall(3.5f);
    ride.Game().OnApplicationPause(false);
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ride.Step();  // the popup shows at the end of the drawn frame
    ASSERT_TRUE(game::PopupController::IsOpen());
    EXPECT_EQ(game::PopupController::Title(), "connectionlost");
    EXPECT_EQ(game::PopupController::Message(), "youaredisconnected");
    ASSERT_TRUE(game::PopupController::PressButton("ok"));
    EXPECT_TRUE(game::ApplicationController::ShouldForwardToRooms);
    // The button only requests the menu; the scene changes during the next step, so the active
    // scene is checked after it.
    ride.Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), game::MainMenuSceneName);
}

TEST(RunBackground, OtherModesPauseWhenBroughtBack) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    // Going to the background changes nothing yet. The pause comes on the way back, so the player
    // returns to a halted ride with the pause screen open.
    ride.Game().OnApplicationPause(true);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
    ride.Game().OnApplicationPause(false);
    EXPECT_EQ(GameController::Status, GameStatus::Paused);
    EXPECT_TRUE(game::PauseController::IsOpen);
}

TEST(RunBackground, NotWhileTheSecondChanceIsOpen) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.StepUntilInGame();
    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    // Returning to the foreground must not pause here, or the pause screen would open on top of
    // the second-chance dialog.
    ride.Game().OnApplicationPause(false);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
}

// [Section] Online finish

TEST(RunOnline, PassingTheTargetDistanceEndsTheRunWithoutAnEvent) {
    RideFixture ride(Ride(GameType::Multiplayer));
    ride.StepUntilInGame();
    int ended = 0;
    // Counts gameEnded to show that an online finish skips it: the status, the finished mark and
    // the finish time are set while the event stays silent.
    auto token = GameController::gameEnded.Add([&] { ++ended; });
    ride.Bike()->TotalDistance = 1000.0f;  // 1 km of road wrapped away: past the room's 1 km
    ride.Step();
    EXPECT_EQ(GameController::Status, GameStatus::GameOver);
    EXPECT_TRUE(game::MultiplayerConnection::CurrentGame.SelfFinished);
    EXPECT_GT(GameController::MultiplayerSelfFinishTime, 0.0f);
    EXPECT_EQ(ended, 0);
    GameController::gameEnded.Remove(token);
}

// [Section] Buttons back to the menu

TEST(RunButtons, LeavingSetsTheForwardRequestAndLoadsTheMenu) {
    // Pairs a button, held as a pointer to a member function, with the request it has to leave for
    // the menu. A null flag means the plain main menu, with nothing to forward to.
    struct Case {
        GameType mode;
        void (GameController::*button)();
        bool* flag;
    };
    using game::ApplicationController;
    // The mode decides as much as the button: Next leads to the races from a free ride but to
    // multiplayer from an online one, and Home asks for the rooms only when online.
    const Case cases[] = {
        {GameType::FreeRide, &GameController::GarageClicked,
         &ApplicationController::ShouldForwardToGarage},
        {GameType::FreeRide, &GameController::NextButtonClicked,
         &ApplicationController::ShouldForwardToRaces},
        {GameType::Multiplayer, &GameController::NextButtonClicked,
         &ApplicationController::ShouldForwardToMultiplayer},
        {GameType::Multiplayer, &GameController::HomeButtonClicked,
         &ApplicationController::ShouldForwardToRooms},
        {GameType::FreeRide, &GameController::HomeButtonClicked, nullptr},
    };
    for (const Case& c : cases) {
        engine::Process::Reset();
        RideFixture ride(Ride(c.mode));
        ride.StepUntilInGame();
        // Pausing first stops the time scale, so the check after the button shows that leaving
        // sets it running again. Otherwise the menu would open with time standing still.
        game::InputController::pausePressed.Raise();
        EXPECT_EQ(game::MenuController::MenuState, game::MenuState::Ingame);
        // Kept only to compare addresses. Once the menu scene is loaded this controller may no
        // longer exist, so the pointer must not be followed.
        const GameController* left = &ride.Game();
        (ride.Game().*c.button)();
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(game::MenuController::MenuState, game::MenuState::Playnowscreen);
        if (c.flag != nullptr) {
            EXPECT_TRUE(*c.flag) << ToString(c.mode);
        }
        // The rooms request may be set only in the case that expects it, so a mark left by another
        // button or an earlier case would fail here.
        EXPECT_FALSE(ApplicationController::ShouldForwardToRooms &&
                     c.flag != &ApplicationController::ShouldForwardToRooms);
        ride.Step();
        EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), game::MainMenuSceneName);
        // After the change of scene the static instance must no longer be the controller of the
        // ride just left.
        EXPECT_NE(GameController::Instance(), left);
    }
}

}  // namespace
