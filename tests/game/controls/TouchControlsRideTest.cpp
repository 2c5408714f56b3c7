// The on-screen touch controls in a real race scene: drawn while the last press came from a
// finger or the mouse, faded out after a key or pad press, and back after a touch; the pause and
// camera buttons are drawn all along.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/catalogue/LanguageTables.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"
#include "game/controls/InputController.h"
#include "tests/support/RideFixture.h"

namespace {

using engine::Input;

// The opacity each named control is drawn with this frame (0: not drawn, as the draw list
// drops a graphic faded to nothing); absent: not on screen at all.
class DrawnControls final : public engine::UiVisitor {
public:
    void VisitGraphic(engine::Graphic& graphic, const engine::UiNode& node) override {
        const std::string name(graphic.gameObject().Name());
        for (const char* wanted : {"NitroButton", "FrontLiftButton", "Gas", "Brake", "SteerLeft",
                                   "PauseButton", "CameraButton"}) {
            if (name == wanted) {
                opacity[name] = node.alpha * graphic.color.a;
            }
        }
    }
    std::map<std::string, float> opacity;
};

std::map<std::string, float> Drawn() {
    DrawnControls visitor;
    engine::WalkInterface(visitor);
    return visitor.opacity;
}

TEST(TouchControlsRide, HiddenAfterAKeyOrPadPressAndShownAfterATouch) {
    const auto tables = content::LoadLanguageTables();
    ASSERT_TRUE(tables) << tables.Error();
    engine::ScopedPollHook keys({});  // key edges roll each frame, as the window's do
    testsupport::RideOptions options;
    options.traffic = false;
    options.save.controls = game::ControlMode::BUTTONS;  // pedals and steering on screen
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();

    const auto expectTouchControls = [](bool shown, const char* when) {
        const auto drawn = Drawn();
        for (const char* name : {"NitroButton", "FrontLiftButton", "Brake", "SteerLeft"}) {
            ASSERT_TRUE(drawn.contains(name)) << when << ": " << name << " not in the interface";
            if (shown) {
                EXPECT_GT(drawn.at(name), 0.3f) << when << ": " << name;
            } else {
                EXPECT_EQ(drawn.at(name), 0.0f) << when << ": " << name;
            }
        }
        // The pause and camera buttons stay whatever the device.
        for (const char* name : {"PauseButton", "CameraButton"}) {
            ASSERT_TRUE(drawn.contains(name)) << when << ": " << name;
            EXPECT_GT(drawn.at(name), 0.3f) << when << ": " << name;
        }
    };
    // Before any press (a phone's first ride) they show.
    expectTouchControls(true, "before any press");

    Input::SetKey(engine::KeyCode::UpArrow, true);
    ride.StepSeconds(0.5f);
    Input::SetKey(engine::KeyCode::UpArrow, false);
    expectTouchControls(false, "after a key");

    // A touch on the road, away from every control.
    engine::Touch finger;
    finger.position = {640.0f, 420.0f};
    finger.phase = engine::TouchPhase::Began;
    Input::SetTouches({&finger, 1});
    ride.Step();
    finger.phase = engine::TouchPhase::Ended;
    Input::SetTouches({&finger, 1});
    ride.Step();
    Input::SetTouches({});
    ride.StepSeconds(0.5f);
    expectTouchControls(true, "after a touch");

    Input::SetJoystickButton(Input::ButtonY, true);
    ride.StepSeconds(0.5f);
    Input::SetJoystickButton(Input::ButtonY, false);
    expectTouchControls(false, "after a pad button");
}

}  // namespace
