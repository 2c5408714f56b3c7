// The race screens in a real race scene: what the HUD, results, second-chance and pause labels
// read for the run's numbers, and what the results screen pays.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/catalogue/LanguageTables.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/Localization.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/Checkbox.h"
#include "game/menus/GetChild.h"
#include "game/menus/SettingsController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/services/CloudServicesManager.h"
#include "game/vehicle/CarController.h"
#include "tests/support/RideFixture.h"
#include "tests/support/TempDir.h"

namespace {

using game::CameraMode;
using game::DataController;
using game::GameController;
using game::GameType;
using game::InGameController;
using testsupport::RideFixture;
using testsupport::RideOptions;

// Builds the options a test hands to RideFixture, with traffic off so that no other vehicle feeds
// near passes or crashes into the numbers a test sets by hand. A career race also gets an id and a
// length; 3000 m is what the career distance label later reads as "/3.00" in kilometres and
// "/1.86" in miles.
RideOptions Options(GameType mode, game::TimeOfDay time = game::TimeOfDay::Day) {
    RideOptions options;
    options.mode = mode;
    options.traffic = false;
    options.timeOfDay = time;
    if (mode == GameType::Racing) {
        options.race.id = 0;
        options.race.distance = 3000.0f;
    }
    return options;
}

// Loads the language tables before each test, because labels and Localization::Get take their
// words from them. The accessors go through the scene's singletons, so a RideFixture has to exist
// before Hud() is called.
class RaceScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto tables = content::LoadLanguageTables();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on missing
        // words.
        ASSERT_TRUE(tables) << tables.Error();
    }
    static InGameController& Hud() { return *InGameController::Instance(); }
    // Hands back a reference to the label's live text, not a copy: a later Refresh changes what it
    // reads.
    static const std::string& Shown(const engine::Text* label) { return label->text; }
};

// Writes the run's values straight into the bike and GameController and then calls Refresh itself.
// No frame is stepped in between, so the simulation cannot overwrite the numbers before the labels
// are read.
TEST_F(RaceScreensTest, HudShowsSpeedScoreAndPanelsFromTheRun) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    InGameController& hud = Hud();
    struct Case {
        float speedKmh;
        bool kmh;
        float score;
        int multiplier;
        const char* speed;
        const char* scoreText;
        const char* multiplierText;  // nullptr: the panel is hidden
    };
    // Speed rounds up and score truncates: 120.2 km/h reads 121, the same speed is 74.69 mph and
    // reads 75, and an exact 80 stays 80. A score of 12345.9 reads 12345, without the thousands
    // separator that the results and pause screens use. A multiplier of 1 hides the panel.
    const Case cases[] = {
        {120.2f, true, 0.0f, 1, "121", "0", nullptr},
        {120.2f, false, 12345.9f, 2, "75", "12345", "x2"},
        {80.0f, true, 9999.0f, 16, "80", "9999", "x16"},
    };
    for (const Case& c : cases) {
        DataController::SetSpeedUnitKmh(c.kmh);
        // CurrentSpeed is in km/h whichever unit is chosen; the HUD converts it when it writes the
        // label.
        ride.Bike()->CurrentSpeed = c.speedKmh;
        GameController::SelfScore = c.score;
        GameController::SelfScoreMultiplier = c.multiplier;
        hud.Refresh();
        EXPECT_EQ(Shown(hud.speedValueLabel), c.speed);
        EXPECT_EQ(Shown(hud.speedUnitLabel), c.kmh ? "kmh" : "mph");
        EXPECT_EQ(Shown(hud.distanceUnitLabel), c.kmh ? "KM" : "MI");
        EXPECT_EQ(Shown(hud.scoreValueLabel), c.scoreText);
        // The multiplier panel is hidden by its x position, not by switching its object off, so
        // the check reads anchoredPosition instead of ActiveSelf.
        if (c.multiplierText != nullptr) {
            EXPECT_EQ(Shown(hud.multiplierValueLabel), c.multiplierText);
            EXPECT_FLOAT_EQ(hud.scoreRect->anchoredPosition.x, InGameController::PanelShownX);
        } else {
            EXPECT_FLOAT_EQ(hud.scoreRect->anchoredPosition.x, InGameController::PanelHiddenX);
        }
    }
}

TEST_F(RaceScreensTest, SpeedRoundsUpAndACrashShowsNought) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    InGameController& hud = Hud();
    // The lambda's deduced return type drops the reference from Shown, so each call yields its own
    // copy of the text and a later Refresh cannot change it.
    const auto speedAt = [&](float kmh) {
        ride.Bike()->CurrentSpeed = kmh;
        hud.Refresh();
        return Shown(hud.speedValueLabel);
    };
    EXPECT_EQ(speedAt(120.2f), "121");
    EXPECT_EQ(speedAt(600.0f), "600");  // beyond the table, formatted on the spot
    // The crashed status wins over the speed: speedAt still writes 120.2 into CurrentSpeed, yet
    // the label reads 0.
    ride.Bike()->carStatus = game::CarStatus::Crashed;
    EXPECT_EQ(speedAt(120.2f), "0");
}

TEST_F(RaceScreensTest, HighSpeedShowsTenthsWithTheWordForSeconds) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    InGameController& hud = Hud();
    // Tenths are cut, not rounded: 3.47 s reads 3.4, where rounding would give 3.5. While the
    // duration is above zero the background is green.
    GameController::CurrentHighSpeedDuration = 3.47f;
    hud.Refresh();
    EXPECT_EQ(Shown(hud.highSpeedValueLabel), "3.4 " + engine::Localization::Get("seconds"));
    EXPECT_EQ(hud.highSpeedBg->color, glm::vec4(0.3f, 0.73f, 0.0f, 1.0f));
    // At zero the background returns to white and speedRect goes to its hidden x.
    GameController::CurrentHighSpeedDuration = 0.0f;
    hud.Refresh();
    EXPECT_EQ(hud.highSpeedBg->color, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(hud.speedRect->anchoredPosition.x, InGameController::PanelHiddenX);
}

TEST_F(RaceScreensTest, DistanceIsRebuiltOnlyWhenItsHundredthsChange) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    InGameController& hud = Hud();
    game::CarController& bike = *ride.Bike();
    // The distance shown is TotalDistance plus the bike's z, so subtracting the current z makes
    // the HUD see exactly the metres asked for, wherever the start-up ride has left the bike.
    const auto distanceFor = [&](float metres) {
        bike.TotalDistance = metres - bike.transform().Position().z;
        hud.Refresh();
        return Shown(hud.distanceValueLabel);
    };
    // The text rounds while the test for a change truncates: 1.239 km is written as 1.24, but is
    // remembered as 123 hundredths.
    EXPECT_EQ(distanceFor(1239.0f), "1.24");
    // 1.2395 km still truncates to 1.23: the text on screen is kept as it was.
    EXPECT_EQ(distanceFor(1239.5f), "1.24");
    // Here the truncated hundredths go from 123 to 124, so the text is rebuilt, and 1.240 km reads
    // 1.24 again. At 1251 m they reach 125.
    EXPECT_EQ(distanceFor(1240.0f), "1.24");
    EXPECT_EQ(distanceFor(1251.0f), "1.25");
}

TEST_F(RaceScreensTest, CareerDistanceCarriesTheRaceLengthInEitherUnit) {
    RideFixture ride(Options(GameType::Racing));
    ride.StepUntilInGame();
    InGameController& hud = Hud();
    game::CarController& bike = *ride.Bike();
    bike.TotalDistance = 500.0f - bike.transform().Position().z;
    hud.Refresh();
    EXPECT_EQ(Shown(hud.distanceValueLabel), "0.50/3.00");
    DataController::SetSpeedUnitKmh(false);
    bike.TotalDistance = 500.0f - bike.transform().Position().z;
    hud.Refresh();
    EXPECT_EQ(Shown(hud.distanceValueLabel), "0.31/1.86");
}

TEST_F(RaceScreensTest, NearPassNoticeStartsBesideTheMotorbikeAndFadesAway) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    DataController::SetCameraMode(CameraMode::Back);
    // The width comes from the live container, so the expected start scales with the layout. For
    // 0.5 and side 1 the notice starts at 0.6 of the width, a tenth beyond the position passed in.
    const float width = Hud().nearPassContainer->Size().x;
    EXPECT_EQ(InGameController::NearPassStart(0.5f, 1, width), glm::vec2(0.6f * width, 220.0f));
    GameController::PlayerMadeNearPass(1, "van");
    engine::Text* notice = nullptr;
    // The notices share a set of labels that are switched on when used, so the one in use is found
    // by its active state and not by a fixed index.
    for (engine::Text* label : Hud().nearPassTexts) {
        if (label->gameObject().ActiveSelf()) {
            notice = label;
        }
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, "+100");
    // The three waits add up to 0.45, 0.55 and 0.75 s, which places checks on both sides of the
    // notice's 0.6 s life. At the first it has risen above its starting height of 220 and is
    // already partly transparent.
    ride.StepSeconds(0.45f);
    EXPECT_GT(notice->rectTransform().anchoredPosition.y, 220.0f);
    EXPECT_LT(notice->color.a, 1.0f);
    // It fades out as white: a colour blended toward black would read grey on the grey road.
    EXPECT_EQ(glm::vec3(notice->color), glm::vec3(1.0f));
    ride.StepSeconds(0.1f);
    EXPECT_TRUE(notice->gameObject().ActiveSelf()) << "the notice stays for 0.6 s";
    ride.StepSeconds(0.2f);
    EXPECT_FALSE(notice->gameObject().ActiveSelf());
}

TEST_F(RaceScreensTest, BrokenGlassOnlyInTheRidersEyeViewsAboveLowestQuality) {
    struct Case {
        CameraMode mode;
        int quality;
        bool shown;
    };
    // Two conditions must hold together: a Front or Hood camera, and a quality above 0. Top and
    // Back stay clear even at quality 3, while Front fails at 0 and passes at 2.
    const Case cases[] = {{CameraMode::Top, 3, false},
                          {CameraMode::Back, 3, false},
                          {CameraMode::Front, 0, false},
                          {CameraMode::Front, 2, true},
                          {CameraMode::Hood, 1, true}};
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    for (const Case& c : cases) {
        DataController::SetCameraMode(c.mode);
        DataController::SetQualityLevel(c.quality);
        // The argument picks the side, true being the left pane, which is why the left object is
        // the one checked.
        Hud().DisplayBrokenGlass(true);
        EXPECT_EQ(Hud().brokenGlassLeftGo->ActiveSelf(), c.shown) << static_cast<int>(c.mode);
        // Waiting 1.6 s outlasts the cracked glass, so the next case starts with a clear view and
        // cannot pass on what the last one left behind.
        ride.StepSeconds(1.6f);
        EXPECT_FALSE(Hud().brokenGlassLeftGo->ActiveSelf());
    }
}

// Goes through the static crashed event instead of calling DisplayBrokenGlass, so it also covers
// the HUD's subscription. The camera and quality are set to a pair that allows the glass;
// otherwise neither side would show.
TEST_F(RaceScreensTest, TheMotorbikesCrashCracksTheGlassOnTheSideItNames) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    DataController::SetCameraMode(CameraMode::Hood);
    DataController::SetQualityLevel(2);
    for (const bool left : {true, false}) {
        game::CarController::crashed.Raise({game::CollisionType::Front, 150.0f, left});
        EXPECT_EQ(Hud().brokenGlassLeftGo->ActiveSelf(), left);
        EXPECT_EQ(Hud().brokenGlassRightGo->ActiveSelf(), !left);
        // The first pane has to be gone before the other side is raised, because the next round
        // expects exactly one of the two to be active.
        ride.StepSeconds(1.6f);
    }
}

TEST_F(RaceScreensTest, FreeRideAtNightPaysTheWorkedExample) {
    RideFixture ride(Options(GameType::FreeRide, game::TimeOfDay::Night));
    // A catalogue of one map whose last unlocked race pays 500 coins and 100 xp.
    auto& racing = *game::RacingController::Instance();
    // The scene's own catalogue is emptied first, so the prizes below are the only ones the payout
    // can find.
    racing.maps.clear();
    game::Maps village;
    village.mapType = game::MapType::Village;
    game::RaceData race;
    race.prizeCoin = 500;
    race.prizeXp = 100;
    village.races.push_back(race);
    racing.maps.push_back(village);
    ride.StepUntilInGame();

    // The rows pay 100 coins a kilometre, 20 a near pass and 10 for each second of high speed or
    // front lift: 2.5 km gives 250, 12 passes 240, 4.2 s 42 and 1.5 s 15.
    GameController::FinalHighspeedDuration = 4.2f;
    GameController::FinalFrontliftDuration = 1.5f;
    GameController::SetFinalValues({12000.0f, 2.5f, 12});
    // Read before the results open, because DisplayGameOverScreen pays at once: the balance is
    // compared below before any frame has run, while the rows are still counting up.
    const int coinsBefore = DataController::Coins();
    auto& results = *game::GameOverController::Instance();
    results.DisplayGameOverScreen();

    EXPECT_EQ(results.ScoreCoins(), 170);
    EXPECT_EQ(results.DistanceCoins(), 250);
    EXPECT_EQ(results.NearpassCoins(), 240);
    EXPECT_EQ(results.HighspeedCoins(), 42);
    EXPECT_EQ(results.FrontliftCoins(), 15);
    // The rows add up to 170 + 250 + 240 + 42 + 15 = 717; the night bonus of 20% makes 860.4, and
    // the fraction is dropped.
    EXPECT_EQ(results.TotalCoins(), 860);
    EXPECT_EQ(results.EarnedXp(), GameController::GetFinalXp() + 30);
    EXPECT_EQ(DataController::Coins(), coinsBefore + 860);
    EXPECT_EQ(results.totalCoinsLabel->text, "N860C");
    EXPECT_TRUE(results.gainMultiplierGo->ActiveSelf());
    EXPECT_EQ(results.gainMultiplierLabel->text, "+20%");
    EXPECT_EQ(results.scorePointsLabel->text, "12,000");
    EXPECT_EQ(results.distancePointsLabel->text, "2.5 KM");
    // A free ride has no next race to go to, so the screen offers a restart instead.
    EXPECT_TRUE(results.restartButton->ActiveSelf());
    EXPECT_FALSE(results.nextButton->ActiveSelf());
    EXPECT_EQ(DataController::Highscore(), 12000);
    EXPECT_FLOAT_EQ(DataController::GetCustomRaceMaxDistance(game::MapType::Village), 2.5f);
    EXPECT_TRUE(game::GameOverController::IsOpen());

    // The rows count up over 1.8 s and then read their final values.
    EXPECT_EQ(results.distanceCoinsLabel->text, "+0C");
    // Two seconds go past the 1.8 s count, so the labels are at rest. The high score badge has
    // also finished scaling and is back at its normal size, within float error.
    ride.StepSeconds(2.0f);
    EXPECT_EQ(results.distanceCoinsLabel->text, "+N250C");
    EXPECT_EQ(results.scoreCoinsLabel->text, "N170C");
    EXPECT_TRUE(results.newHighScoreGo->ActiveSelf());
    EXPECT_NEAR(results.newHighScoreGo->transform().LocalScale().x, 1.0f, 1e-5f);
}

TEST_F(RaceScreensTest, LostCareerRacePaysOnlyTheRideAndOffersARestart) {
    RideFixture ride(Options(GameType::Racing));
    ride.StepUntilInGame();
    // IsWin is static, so the outcome is set before the results screen opens and reads it.
    game::RacingUIController::IsWin = false;
    GameController::FinalHighspeedDuration = 0.0f;
    GameController::FinalFrontliftDuration = 0.0f;
    GameController::SetFinalValues({5000.0f, 1.0f, 2});
    // Taken before the screen opens, to prove below that a lost race unlocks nothing.
    const int lastUnlocked =
        DataController::GetLastUnlockedRaceIdForMapType(game::MapType::Village);
    auto& results = *game::GameOverController::Instance();
    results.DisplayGameOverScreen();
    EXPECT_EQ(results.ScoreCoins(), 0);
    // One kilometre pays 100 and two near passes 40. The score row pays nothing after a loss, and
    // by day there is no 20% on top.
    EXPECT_EQ(results.TotalCoins(), 100 + 40);
    EXPECT_TRUE(results.restartButton->ActiveSelf());
    EXPECT_TRUE(results.upgradeCarGo->ActiveSelf());
    EXPECT_FALSE(results.nextButton->ActiveSelf());
    EXPECT_EQ(DataController::GetLastUnlockedRaceIdForMapType(game::MapType::Village),
              lastUnlocked);
    EXPECT_EQ(DataController::Highscore(), 0);  // records belong to free rides
}

TEST_F(RaceScreensTest, DecliningTheDoubleKeepsTheFirstInterstitialStamp) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    auto& results = *game::GameOverController::Instance();
    results.DisplayGameOverScreen();
    ASSERT_TRUE(results.watchAndMultiplyButton->ActiveSelf());
    // Declining hides the offer and writes the stamp if there is none yet. A second decline must
    // leave the stored value alone, so the screen is opened again to bring the offer back.
    results.CloseWatchAndMultiply();
    EXPECT_FALSE(results.watchAndMultiplyButton->ActiveSelf());
    const auto stamp = DataController::InterstitialTimeStamp();
    EXPECT_NE(stamp, 0);
    results.DisplayGameOverScreen();
    results.CloseWatchAndMultiply();
    EXPECT_EQ(DataController::InterstitialTimeStamp(), stamp);
    // No advert service in this scene: the offer says so and pays nothing.
    results.DisplayGameOverScreen();
    // Opening the results pays for the ride, so the balance is read after that; what is compared
    // is the advert's share alone.
    const int coins = DataController::Coins();
    results.WatchRewardedVideo();
    EXPECT_TRUE(results.adNotReadyGo->ActiveSelf());
    EXPECT_EQ(DataController::Coins(), coins);
}

TEST_F(RaceScreensTest, SecondChanceOffersTicketsOrAnAdvertAndShowsItsPrice) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    auto& dialog = *game::ExtraLifeUIController::Instance();
    // With the remote setting at its default (on), only the advert button shows.
    dialog.Display(false);
    EXPECT_TRUE(dialog.skipWithAdButton->ActiveSelf());
    EXPECT_FALSE(dialog.skipWithTicketButton->ActiveSelf());
    EXPECT_EQ(dialog.messageLabel->text, engine::Localization::Get("secondchance"));
    // Three seconds bring the timer bar to half. The tolerance leaves room for time advancing in
    // whole frames.
    ride.StepSeconds(3.0f);
    EXPECT_NEAR(dialog.timerProgressFG->fillAmount, 0.5f, 0.02f);
    // A failed advert must not end the offer: the dialog stays open and shows the notice.
    dialog.ButtonContinueWithAdClicked();  // no advert ready here
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_TRUE(dialog.adNotReadyGo->ActiveSelf());
}

TEST_F(RaceScreensTest, PauseScreenShowsTheRunSoFar) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    // 3.25 lies exactly between two tenths, so the label is compared with GetFinalHighSpeed's own
    // text instead of a fixed one.
    GameController::FinalHighspeedDuration = 3.25f;
    GameController::FinalFrontliftDuration = 0.0f;
    // The pause screen rounds where the HUD truncates: 1234.6 reads 1,235, and 0.56 km reads 0.6
    // with its single decimal.
    GameController::SetFinalValues({1234.6f, 0.56f, 3});
    auto& pause = *game::PauseController::Instance();
    pause.Display();
    const std::string seconds = " " + engine::Localization::Get("seconds");
    EXPECT_TRUE(game::PauseController::IsOpen);
    EXPECT_TRUE(pause.container->ActiveSelf());
    EXPECT_EQ(pause.scorePointsLabel->text, "1,235");
    EXPECT_EQ(pause.distancePointsLabel->text, "0.6 KM");
    EXPECT_EQ(pause.nearpassPointsLabel->text, "3");
    EXPECT_EQ(pause.highspeedPointsLabel->text, GameController::GetFinalHighSpeed() + seconds);
    EXPECT_EQ(pause.frontliftPointsLabel->text, "0.0" + seconds);
    pause.Hide();
    EXPECT_FALSE(pause.container->ActiveSelf());
    EXPECT_FALSE(game::PauseController::IsOpen);
}

}  // namespace

namespace {

using testsupport::RideFixture;

TEST_F(RaceScreensTest, OpenDialogTakesTheKeyboardAndReturnPressesItsButton) {
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    int resumed = 0;
    // Counts the presses through the static event. The count must be exactly one, so a key held
    // for a whole frame may not fire the button twice.
    auto token = game::InputController::resumePressed.Add([&] { ++resumed; });
    engine::Input::InstallPollHook({});  // key edges roll each frame, as the window's do
    auto& pause = *game::PauseController::Instance();
    pause.Display();
    ASSERT_NE(engine::EventSystem::Current(), nullptr);
    EXPECT_EQ(engine::EventSystem::Current()->Selected(), pause.resumeButton);
    // The key goes down for one frame and up for the next, because the button answers to the edge
    // and not to the held state.
    engine::Input::SetKey(engine::KeyCode::Return, true);
    ride.Step();
    engine::Input::SetKey(engine::KeyCode::Return, false);
    ride.Step();
    EXPECT_EQ(resumed, 1);
    pause.Hide();
    // Closed: the keys are the ride's again.
    EXPECT_EQ(engine::EventSystem::Current()->Selected(), nullptr);
    // The event is static and outlives this test, while the handler holds the local counter by
    // reference, so it must be removed before the counter goes out of scope.
    game::InputController::resumePressed.Remove(token);
}

}  // namespace

namespace {

// The remote setting "watch_and_continue" off: the ticket button with the form's price.
TEST_F(RaceScreensTest, SecondChanceByTicketsWhenTheRemoteSettingIsOff) {
    // Declared before the ride, so it is destroyed after it and the folder exists for as long as
    // the scene runs.
    testsupport::TempDir dir;
    engine::DataDirectory::Set(dir.Path());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the service is configured to read it.
    std::ofstream(dir.Path() / "remote_config.json") << R"({"watch_and_continue": false})";
    engine::RemoteConfigConfig remote;
    remote.latencySeconds = 0.0;
    engine::RemoteConfigService::Configure(remote);
    testsupport::RideFixture ride(Options(GameType::FreeRide));
    auto& cloud = engine::GameObject::Create("CloudServicesManager")
                      .AddComponent<game::CloudServicesManager>();
    cloud.InitializeApp();
    ride.Step(2);
    game::CloudServicesManager::InitializeRemoteConfig();
    // Ready comes with the defaults; the fetched value follows on the service thread, so wait
    // for it too (a busy machine answers after a few more frames).
    for (int i = 0; i < 60 && (!game::CloudServicesManager::IsReady() ||
                               game::CloudServicesManager::GetWatchAndContinueEnabled());
         ++i) {
        // WaitIdle lets the service thread finish, and the step after it gives the game a frame to
        // take the answer over. The loop stops after 60 rounds, so a setting that never arrives
        // fails the checks below instead of hanging the test.
        engine::RemoteConfigService::Current().WaitIdle();
        ride.Step();
    }
    ASSERT_TRUE(game::CloudServicesManager::IsReady());
    ride.StepUntilInGame();
    auto& dialog = *game::ExtraLifeUIController::Instance();
    struct Case {
        bool skipRace;
        const char* price;
    };
    // Carrying on with a ride costs one ticket and skipping a race costs five.
    for (const Case c : {Case{false, "1\u00AE"}, Case{true, "5\u00AE"}}) {
        dialog.Display(c.skipRace);
        EXPECT_FALSE(dialog.skipWithAdButton->ActiveSelf());
        EXPECT_TRUE(dialog.skipWithTicketButton->ActiveSelf());
        EXPECT_EQ(dialog.ticketLabel->text, c.price);
        dialog.ContinueWithAdvertWatched();  // closes it for the next case
    }
}

TEST_F(RaceScreensTest, ThePauseScreensSettingsButtonOpensThePanelAndTheBackKeyClosesIt) {
    engine::ScopedPollHook keys({});
    RideFixture ride(Options(GameType::FreeRide));
    ride.StepUntilInGame();
    game::InputController::Instance()->pauseClicked();
    ride.Step();
    ASSERT_TRUE(game::PauseController::IsOpen);
    // The button is looked up by its path in the scene, so renaming an object along that path
    // breaks this test at the null check.
    auto* settingsButton = game::GetChild<engine::Button>(
        &game::PauseController::Instance()->gameObject(), "container/panel/settingsButton");
    ASSERT_NE(settingsButton, nullptr);
    settingsButton->Press();
    ride.Step();
    game::SettingsController* panel = game::SettingsController::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(game::SettingsController::IsOpen());
    EXPECT_TRUE(panel->container->ActiveInHierarchy());
    // A change made in the paused race is saved at once.
    panel->sfxToggle->SetIsChecked(false);
    EXPECT_EQ(DataController::SfxVolume(), 0.0f);

    // One press closes one layer: the settings panel goes and the pause below it stays open. If
    // both took the same key, the ride would resume from inside the settings.
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    ride.Step();
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    ride.Step();
    EXPECT_FALSE(game::SettingsController::IsOpen());
    EXPECT_TRUE(game::PauseController::IsOpen);
}

}  // namespace
