// The controls hint in a real race scene: the first ride (keys and pad) shows it as the
// countdown begins and the save keeps that it was shown; it fades at the first press or after
// its seconds, comes back from the pause screen's button, and its pad column follows the pad in
// use; a later ride does not show it again.
#include <gtest/gtest.h>

#include <string>

#include "content/catalogue/LanguageTables.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/ControlsHintController.h"
#include "game/hud/PauseController.h"
#include "game/menus/GetChild.h"
#include "game/run/GameController.h"
#include "tests/support/RideFixture.h"

namespace {

using engine::Input;
using game::ControlsHintController;
using game::DataController;
using Action = game::ControlsHintController::Action;

class ControlsHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto tables = content::LoadLanguageTables();
        ASSERT_TRUE(tables) << tables.Error();
        options.traffic = false;
        options.save.controls = game::ControlMode::JOYSTICK;
    }
    static ControlsHintController& Hint() { return *ControlsHintController::Instance(); }
    static std::string PadColumn(Action action) {
        return Hint().padLabels[static_cast<std::size_t>(action)]->text;
    }

    testsupport::RideOptions options;
    engine::ScopedPollHook keys{{}};  // key edges roll each frame, as the window's do
};

TEST_F(ControlsHintTest, TheFirstRideShowsItUntilTheFirstPressAndThePauseShowsItAgain) {
    testsupport::RideFixture ride(options);
    ASSERT_FALSE(DataController::RideControlsHintShown());
    ride.Step(2);
    ASSERT_EQ(game::GameController::Status, game::GameStatus::Starting);
    EXPECT_TRUE(Hint().IsShown());
    EXPECT_EQ(engine::Prefs::Plain().GetInt(DataController::RideControlsHintShownKey, 0), 1);

    // The first press fades it within a second.
    ride.StepSeconds(1.0f);
    EXPECT_TRUE(Hint().IsShown());
    Input::SetKey(engine::KeyCode::UpArrow, true);
    ride.StepSeconds(1.0f);
    EXPECT_FALSE(Hint().IsShown());
    ride.StepUntilInGame();

    // The pause screen's button brings it back; the press on it does not close it, and it
    // fades on its own after its seconds even though the pause holds the game clock.
    game::InputController::Instance()->pauseClicked();
    ride.Step();
    ASSERT_TRUE(game::PauseController::IsOpen);
    auto* button = game::GetChild<engine::Button>(&game::PauseController::Instance()->gameObject(),
                                                  "container/panel/controlsButton");
    ASSERT_NE(button, nullptr);
    Input::SetKey(engine::KeyCode::UpArrow, false);
    ride.Step();
    // The tap that works the button comes with it in the same frame.
    engine::Touch tap;
    tap.position = {4.0f, 4.0f};
    tap.phase = engine::TouchPhase::Began;
    Input::SetTouches({&tap, 1});
    button->Press();
    ride.Step();
    Input::SetTouches({});
    ride.StepSeconds(static_cast<float>(ControlsHintController::ShownSeconds) - 1.0f);
    EXPECT_TRUE(Hint().IsShown());
    ride.StepSeconds(1.0f + ControlsHintController::FadeSeconds + 0.2f);
    EXPECT_FALSE(Hint().IsShown());
    EXPECT_TRUE(game::PauseController::IsOpen);
}

TEST_F(ControlsHintTest, ItsPadColumnFollowsThePadInUse) {
    testsupport::RideFixture ride(options);
    ride.Step(2);
    ASSERT_TRUE(Hint().IsShown());
    struct Case {
        engine::PadKind kind;
        const char* gasAndBrake;
        const char* frontLift;
        const char* pause;
    };
    for (const Case c : {Case{engine::PadKind::Generic, "Y / B", "A", "Start"},
                         Case{engine::PadKind::PlayStation, "\u25B3 / \u25CB", "\u2715", "Options"},
                         Case{engine::PadKind::Nintendo, "X / A", "B", "+"},
                         Case{engine::PadKind::Xbox, "Y / B", "A", "Menu"}}) {
        Input::SetPadKind(c.kind);
        ride.Step();
        EXPECT_EQ(PadColumn(Action::GasAndBrake), c.gasAndBrake);
        EXPECT_EQ(PadColumn(Action::FrontLift), c.frontLift);
        EXPECT_EQ(PadColumn(Action::Pause), c.pause);
    }
}

TEST_F(ControlsHintTest, ALaterRideDoesNotShowItAgain) {
    // Shown in an earlier ride: the plain store says so.
    ASSERT_TRUE(engine::Prefs::Plain().SetInt(DataController::RideControlsHintShownKey, 1));
    testsupport::RideFixture ride(options);
    ride.Step(2);
    ASSERT_EQ(game::GameController::Status, game::GameStatus::Starting);
    EXPECT_FALSE(Hint().IsShown());
}

TEST_F(ControlsHintTest, ATouchControlModeDoesNotShowIt) {
    options.save.controls = game::ControlMode::BUTTONS;
    testsupport::RideFixture ride(options);
    ride.Step(2);
    EXPECT_FALSE(Hint().IsShown());
    EXPECT_FALSE(DataController::RideControlsHintShown());
}

}  // namespace
