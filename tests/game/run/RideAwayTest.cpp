// Leaving the game during a ride and coming back, as the window tells the engine: nothing moves
// while the player is away; free ride and career races pause on the return; an online race keeps
// its run time in step with the time away, or ends as disconnected after more than 3 s.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/hud/PauseController.h"
#include "game/menus/PopupController.h"
#include "game/run/GameController.h"
#include "tests/support/RideFixture.h"

namespace {

using engine::Application;
using game::GameController;
using game::GameStatus;
using game::GameType;
using testsupport::RideFixture;

testsupport::RideOptions Ride(GameType mode) {
    testsupport::RideOptions options;
    options.mode = mode;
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

TEST(RideAway, EachModeAnswersTheReturnByItsRule) {
    struct Case {
        const char* what;
        GameType mode;
        float awaySeconds;
        GameStatus after;
        bool pauseScreen;
        bool disconnected;
    };
    const Case cases[] = {
        {"free ride", GameType::FreeRide, 2.0f, GameStatus::Paused, true, false},
        {"career race", GameType::Racing, 2.0f, GameStatus::Paused, true, false},
        {"online, 2.5 s away", GameType::Multiplayer, 2.5f, GameStatus::InGame, false, false},
        {"online, 3.5 s away", GameType::Multiplayer, 3.5f, GameStatus::GameOver, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Process::Reset();
        RideFixture ride(Ride(c.mode));
        ride.StepUntilInGame();
        ride.StepSeconds(0.5f);
        const float gameTime = GameController::GameTime();
        const float clock = engine::Time::time();
        const float bikeZ = ride.Bike()->transform().Position().z;

        Application::Pause();
        ride.StepSeconds(c.awaySeconds);
        EXPECT_EQ(engine::Time::time(), clock);
        EXPECT_EQ(ride.Bike()->transform().Position().z, bikeZ);
        Application::Resume();

        EXPECT_EQ(GameController::Status, c.after);
        EXPECT_EQ(game::PauseController::IsOpen, c.pauseScreen);
        if (c.mode == GameType::Multiplayer && !c.disconnected) {
            // The run time takes in the time away once, so the replayed opponent stays in step.
            EXPECT_NEAR(GameController::GameTime() - gameTime, c.awaySeconds, 0.01f);
        }
        ride.Step();  // a popup shows at the end of the drawn frame
        EXPECT_EQ(game::PopupController::IsOpen(), c.disconnected);
        if (c.disconnected) {
            EXPECT_EQ(game::PopupController::Title(), "connectionlost");
        }
    }
}

TEST(RideAway, TheCountdownWaitsWhileAwayAndTheReturnDoesNotPauseIt) {
    RideFixture ride(Ride(GameType::FreeRide));
    ride.Step();
    ASSERT_EQ(GameController::Status, GameStatus::Starting);
    Application::Pause();
    ride.StepSeconds(10.0f);
    EXPECT_EQ(GameController::Status, GameStatus::Starting);
    Application::Resume();
    EXPECT_EQ(GameController::Status, GameStatus::Starting);
    ride.StepUntilInGame();
    EXPECT_FALSE(game::PauseController::IsOpen);
}

}  // namespace
