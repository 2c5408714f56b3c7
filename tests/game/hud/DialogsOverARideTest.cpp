// Dialogs over a live ride: while the pause or a popup over it is open no game time passes and
// the motorbike stays where it is, whatever sets the time scale meanwhile, and the back key (or
// the pad's start) closes the top-most of them first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/catalogue/LanguageTables.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "game/controls/InputController.h"
#include "game/hud/PauseController.h"
#include "game/menus/PopupController.h"
#include "game/run/GameController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::GameController;
using game::GameStatus;
using game::PauseController;
using game::PopupController;
using testsupport::RideFixture;

class DialogsOverARide : public ::testing::Test {
protected:
    void SetUp() override {
        const auto tables = content::LoadLanguageTables();
        ASSERT_TRUE(tables) << tables.Error();
        options.traffic = true;
    }

    // A key press as the window gives it: down for a frame, then up.
    static void Press(RideFixture& ride, engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        ride.Step();
        engine::Input::SetKey(key, false);
        ride.Step();
    }
    static void PressPad(RideFixture& ride, int button) {
        engine::Input::SetJoystickButton(button, true);
        ride.Step();
        engine::Input::SetJoystickButton(button, false);
        ride.Step();
    }
    static void OpenPause(RideFixture& ride) {
        game::InputController::Instance()->pauseClicked();
        ride.Step();
    }
    // The pause's restart button: the confirmation shows at the end of the frame.
    static void AskRestart(RideFixture& ride) {
        game::InputController::Instance()->restartClicked();
        ride.Step();
    }
    static float BikeZ(const RideFixture& ride) { return ride.Bike()->transform().Position().z; }

    // Two seconds with the time scale set to 1 now and then, as the countdown's end, the
    // second chance and a restart set it: neither the game clock nor the bike may move.
    static void ExpectStill(RideFixture& ride, const std::string& what) {
        const double gameTime = engine::Time::timeAsDouble();
        const float z = BikeZ(ride);
        for (const float scale : {1.0f, 0.0f, 1.0f}) {
            engine::Time::SetTimeScale(scale);
            ride.StepSeconds(2.0f / 3.0f);
        }
        EXPECT_EQ(engine::Time::timeAsDouble(), gameTime) << what;
        EXPECT_EQ(BikeZ(ride), z) << what;
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << what;
    }

    testsupport::RideOptions options;
    engine::ScopedPollHook keys{{}};  // key edges roll each frame, as the window's do
};

TEST_F(DialogsOverARide, NoGameTimePassesWhileADialogIsOpenWhateverSetsTheTimeScale) {
    RideFixture ride(options);
    ride.StepUntilInGame();
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"the pause", [&] { OpenPause(ride); },
         [&] { game::InputController::Instance()->resumeClicked(); }},
        {"the restart confirmation over the pause",
         [&] {
             OpenPause(ride);
             AskRestart(ride);
         },
         [&] {
             PopupController::Hide();
             game::InputController::Instance()->resumeClicked();
         }},
        {"a popup over the ride",
         [&] {
             PopupController::Display("connectionlost", "youaredisconnected");
             ride.Step();
         },
         [] { PopupController::Hide(); }},
    };
    for (const Case& c : cases) {
        c.open();
        ExpectStill(ride, c.name);
        c.close();
        ride.StepUntilInGame();
        // And the ride is live again once it closed.
        const float z = BikeZ(ride);
        ride.StepSeconds(0.5f);
        EXPECT_GT(BikeZ(ride), z) << c.name;
    }
}

TEST_F(DialogsOverARide, TheBackKeyClosesTheTopMostLayerFirst) {
    RideFixture ride(options);
    ride.StepUntilInGame();
    OpenPause(ride);
    AskRestart(ride);
    ASSERT_TRUE(PopupController::IsOpen());
    ASSERT_EQ(PopupController::Title(), "pleaseconfirm");

    // Escape closes the confirmation and leaves the pause, still holding the ride.
    Press(ride, engine::KeyCode::Escape);
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_TRUE(PauseController::IsOpen);
    EXPECT_EQ(GameController::Status, GameStatus::Paused);
    ExpectStill(ride, "the pause after the confirmation closed");

    // The pad's start goes the same way.
    AskRestart(ride);
    ASSERT_TRUE(PopupController::IsOpen());
    PressPad(ride, engine::Input::ButtonStart);
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_TRUE(PauseController::IsOpen);

    // A popup with one button (the lost connection's "ok") goes where that button goes.
    int okPressed = 0;
    PopupController::Display("connectionlost", "youaredisconnected");
    PopupController::AddButton(
        "ok", [&] { ++okPressed; }, game::PopupButtonColor::Yellow);
    ride.Step();
    ASSERT_TRUE(PopupController::IsOpen());
    Press(ride, engine::KeyCode::Escape);
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_EQ(okPressed, 1);
    EXPECT_TRUE(PauseController::IsOpen);

    // With the pause on top, Escape resumes: the countdown runs and the ride goes on.
    Press(ride, engine::KeyCode::Escape);
    EXPECT_FALSE(PauseController::IsOpen);
    EXPECT_FALSE(PopupController::IsOpen());
    ride.StepUntilInGame();
    const float z = BikeZ(ride);
    ride.StepSeconds(0.5f);
    EXPECT_GT(BikeZ(ride), z);
}

}  // namespace
