// The race input: the steering formulas of the four control modes, pedals and acceleration
// modes, the on-screen layout, the nitro gauge, the camera cycle, the back key and the pause
// and online exit buttons, driven frame by frame through engine::Input and the bound operations.
#include "game/controls/InputController.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

// Allows for float rounding that builds up over many frames, and is far below the 0.1 or so that a
// single frame changes in the steering cases.
constexpr float Eps = 1e-4f;

// Each list gets one default entry, so index 0 exists for colour, decal and tire. A nitro of 0
// makes the motorbike that has neither nitro nor front lift.
CarData Bike(std::string model, float nitro) {
    CarData car;
    car.model = std::move(model);
    car.nitro = nitro;
    car.availableColors.resize(1);
    car.availableDecals.resize(1);
    car.availableTires.resize(1);
    return car;
}

// Counts the raises of one input event for the life of the test.
struct Counter {
    // The handler keeps the address of this object, so a Counter must stay where it was built: a
    // copy or move would leave the raises going to the old one.
    explicit Counter(engine::Event<>& event) : subscription(event, [this] { ++count; }) {}
    // Declared before the subscription on purpose: members are built in this order and destroyed
    // in reverse, so the count exists for as long as a raise can reach it.
    int count = 0;
    // The input events are static and outlive a test's objects, so the subscription has to end
    // with the Counter.
    engine::ScopedSubscription<> subscription;
};

// A race scene's input with its layout rows: one row per pair of modes plus a second
// BUTTONS/MANUEL row, the buttons, the exit notice and a gauge.
class InputControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::InstallPollHook({});  // the frame rolls the input edges, as the app wires it
        auto& appObject = engine::GameObject::Create("ApplicationController");
        auto& app = appObject.AddComponent<ApplicationController>();
        // One motorbike with nitro and one without; tests switch between them by the saved model
        // name.
        app.cars = {Bike("rocket", 3.0f), Bike("plodder", 0.0f)};
        app.countries = {{"Testland", "US", ""}};
        DataController::SetLastSelectedCarModel("rocket");
        // The expected numbers in the steering cases are worked out for this sensitivity, so
        // changing it here breaks them.
        DataController::SetSensitivity(6.0f);
        // The camera tests count their steps from Top.
        DataController::SetCameraMode(CameraMode::Top);
        // This is static and the online tests set it to Multiplayer before Build, so each test
        // begins by putting it back to free ride.
        ApplicationController::CurrentGameType = GameType::FreeRide;
    }

    // Saves the modes, builds the controller with its rows and buttons, then runs one frame.
    // Everything the layout needs must be assigned before that frame, because Start chooses the
    // row there. A test that needs another motorbike or game type sets it before calling this.
    InputController& Build(ControlMode mode,
                           AccelerationMode acceleration = AccelerationMode::MANUEL) {
        DataController::SetControlMode(mode);
        DataController::SetAccelerationMode(acceleration);
        auto& root = engine::GameObject::Create("Controls");
        auto& input = root.AddComponent<InputController>();
        // Four control modes by two acceleration modes give eight rows, and the duplicate below
        // makes nine.
        for (ControlMode m : AllValues<ControlMode>()) {
            for (AccelerationMode a : AllValues<AccelerationMode>()) {
                AddRow(input, root, m, a);
            }
        }
        // It is added last so that the layout test can tell which of two matching rows wins.
        AddRow(input, root, ControlMode::BUTTONS, AccelerationMode::MANUEL);  // a duplicate row
        input.frontLiftButtonGO = engine::GameObject::Create("FrontLift", root);
        input.nitroButtonGO = engine::GameObject::Create("Nitro", root);
        input.cameraButtonGO = engine::GameObject::Create("Camera", root);
        input.pauseButtonGO = engine::GameObject::Create("Pause", root);
        input.exitButtonGO = engine::GameObject::Create("Exit", root);
        input.exitButtonGO->SetActive(false);
        input.exitButtonConfirmationGO = engine::GameObject::Create("ExitNotice", root);
        input.exitButtonConfirmationGO->SetActive(false);
        input.nitroBar = engine::GameObject::Create("NitroBar", root).AddComponent<engine::Image>();
        // The two gauge colours differ in alpha as well as in hue, so the gauge test also notices
        // a blend that leaves alpha out.
        input.barHalfColor = {1.0f, 0.0f, 0.0f, 1.0f};
        input.barFullColor = {0.0f, 1.0f, 0.0f, 0.5f};
        _input = &input;
        Step();  // Start: the layout is chosen
        return input;
    }

    // The controller's currentMapping points into this vector, and push_back may move the rows in
    // memory. Rows may therefore only be added before Start picks one.
    static void AddRow(InputController& input, engine::GameObject& root, ControlMode m,
                       AccelerationMode a) {
        ControlModeMapping row;
        // Builds names such as GYRO_MANUEL, which the layout test compares with. The duplicate row
        // shares its id with the first BUTTONS/MANUEL row.
        row.id = std::string(ToString(m)) + "_" + std::string(ToString(a));
        row.controlMode = m;
        row.accelerationMode = a;
        auto& rowRoot = engine::GameObject::Create(row.id, root);
        row.rootGO = rowRoot;
        row.gasSprite = engine::GameObject::Create("Gas", rowRoot).AddComponent<engine::Image>();
        row.brakeSprite =
            engine::GameObject::Create("Brake", rowRoot).AddComponent<engine::Image>();
        input.controlModeMappings.push_back(row);
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // A headless step is 1/60 s, the base of all the frame counts here: 30 frames are 0.5
            // s and 170 are 2.83 s.
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    }

    // Presses a key for one frame and lets it go in the next.
    static void TapKey(KeyCode key) {
        Input::SetKey(key, true);
        Step();
        Input::SetKey(key, false);
        Step();
    }

    InputController* _input = nullptr;
};

// [Section] Steering formulas

struct SteeringCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores; hence 0_2s for 0.2 s.
    const char* name;
    ControlMode mode;
    std::function<void(InputController&)> hold;  // what the player does before the frames
    int frames;
    std::function<void(InputController&)> then;  // what changes after them (may be empty)
    // Ignored when there is no second action, because the steps are run only together with it.
    int framesAfter;
    float expectedAngle;  // steeringAngle at the end (NAN: not checked)
    float expectedTemp;   // steeringTemp at the end (BUTTONS only; NAN: not checked)
};

// The parameter comes in through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in a second Test base.
class SteeringFormulaTest : public InputControllerTest,
                            public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(SteeringFormulaTest, ReachesTheValueOfTheFormula) {
    const SteeringCase& c = GetParam();
    InputController& input = Build(c.mode);
    // The action comes after the frame that Build runs, so the first frame counted in c.frames is
    // also the first one that sees it.
    c.hold(input);
    Step(c.frames);
    if (c.then) {
        c.then(input);
        Step(c.framesAfter);
    }
    // NAN marks a value the case does not check. It has to be asked for with isnan, since NAN
    // compares unequal even to itself.
    if (!std::isnan(c.expectedAngle)) {
        EXPECT_NEAR(InputController::steeringAngle, c.expectedAngle, Eps) << c.name;
    }
    if (!std::isnan(c.expectedTemp)) {
        EXPECT_NEAR(InputController::steeringTemp, c.expectedTemp, Eps) << c.name;
    }
}

// Lerp factor per frame at sensitivity 6 in BUTTONS: clamp01(6 / 60) = 0.1.
float ButtonsAngleAfter(int frames, float startAngle, const std::vector<float>& temps) {
    float angle = startAngle;
    for (int i = 0; i < frames; ++i) {
        // Repeats the controller's smoothing by hand. For ramps 0.1, 0.2 and 0.3 from a standing
        // start the angle goes 0.01, 0.029, 0.0561. The list must hold at least as many values as
        // there are frames.
        angle += (temps[static_cast<std::size_t>(i)] - angle) * 0.1f;
    }
    return angle;
}

INSTANTIATE_TEST_SUITE_P(
    ControlModes, SteeringFormulaTest,
    ::testing::Values(
        // 0.5 s of the left button at sensitivity 6: 6 × 0.5 = 3 ≥ 1, the ramp is at -1.
        SteeringCase{"ButtonsHalfSecondLeft", ControlMode::BUTTONS,
                     [](InputController& i) { i.steerLeftPressed(true); }, 30, nullptr, 0, NAN,
                     -1.0f},
        // Released, the ramp returns at 6 × 5 = 30 units a second: 0.5 after one frame...
        SteeringCase{"ButtonsReleaseOneFrame", ControlMode::BUTTONS,
                     [](InputController& i) { i.steerLeftPressed(true); }, 30,
                     [](InputController& i) { i.steerLeftPressed(false); }, 1, NAN, -0.5f},
        // ... and 0 after two (1/30 s).
        SteeringCase{"ButtonsReleaseTwoFrames", ControlMode::BUTTONS,
                     [](InputController& i) { i.steerLeftPressed(true); }, 30,
                     [](InputController& i) { i.steerLeftPressed(false); }, 2, NAN, 0.0f},
        // Both buttons held steer left.
        SteeringCase{"ButtonsBothSteerLeft", ControlMode::BUTTONS,
                     [](InputController& i) {
                         i.steerLeftPressed(true);
                         // Right is pressed after left, so the expected -1 also shows that the
                         // later press does not win.
                         i.steerRightPressed(true);
                     },
                     30, nullptr, 0, NAN, -1.0f},
        // The angle follows the ramp by clamp01(6 × dt) = 0.1 per frame: ramp 0.1, 0.2, 0.3.
        SteeringCase{"ButtonsAngleFollowsRamp", ControlMode::BUTTONS,
                     [](InputController& i) { i.steerRightPressed(true); }, 3, nullptr, 0,
                     ButtonsAngleAfter(3, 0.0f, {0.1f, 0.2f, 0.3f}), 0.3f},
        // A released wheel at 1 springs back at 5 a second: 0 after 0.2 s (12 frames)...
        SteeringCase{"WheelReleasedReturnsIn0_2s", ControlMode::STEERING_WHEEL,
                     [](InputController&) { InputController::steeringAngle = 1.0f; }, 12, nullptr,
                     0, 0.0f, NAN},
        // ... and is still at 1 - 5 × 10/60 after 10 frames.
        SteeringCase{"WheelReleasedAfter10Frames", ControlMode::STEERING_WHEEL,
                     [](InputController&) { InputController::steeringAngle = 1.0f; }, 10, nullptr,
                     0, 1.0f - 5.0f * 10.0f / 60.0f, NAN},
        // A held wheel keeps its value.
        SteeringCase{"WheelHeldKeepsAngle", ControlMode::STEERING_WHEEL,
                     [](InputController& i) {
                         // Without the hold the wheel would spring back at 5 a second and 0.7
                         // would be gone after 0.14 s, well within the 30 frames.
                         i.steerPressed(true);
                         InputController::steeringAngle = 0.7f;
                     },
                     30, nullptr, 0, 0.7f, NAN},
        // 0.3 g at sensitivity 6: clamp(0.3 × 6 × 0.6 = 1.08) = 1; one frame lerps by 20/60.
        SteeringCase{"GyroTiltOneFrame", ControlMode::GYRO,
                     [](InputController&) {
                         // The tilt stays set until it is written again, so one call covers all
                         // the frames of the case.
                         Input::SetAcceleration({0.3f, 0.0f, 0.0f});
                     },
                     1, nullptr, 0, 1.0f / 3.0f, NAN},
        SteeringCase{"GyroTiltSettlesAtFullLock", ControlMode::GYRO,
                     [](InputController&) {
                         // Each frame closes a third of the gap that is left, so after 120 frames
                         // nothing measurable remains and the angle can be compared with 1.
                         Input::SetAcceleration({0.3f, 0.0f, 0.0f});
                     },
                     120, nullptr, 0, 1.0f, NAN},
        SteeringCase{"GyroSmallTiltLeft", ControlMode::GYRO,
                     [](InputController&) {
                         // This tilt stays below the clamp: -0.1 × 6 × 0.6 = -0.36, which shows
                         // the scale and the sign that the full-lock cases hide.
                         Input::SetAcceleration({-0.1f, 0.0f, 0.0f});
                     },
                     240, nullptr, 0, -0.36f, NAN},
        // JOYSTICK: Lerp toward the axis by clamp01(dt × 6 × 2) = 0.2 per frame.
        SteeringCase{"JoystickAxisOneFrame", ControlMode::JOYSTICK,
                     [](InputController&) { Input::SetAxis("Horizontal", -1.0f); }, 1, nullptr, 0,
                     -0.2f, NAN},
        SteeringCase{"JoystickKeysSettle", ControlMode::JOYSTICK,
                     [](InputController&) { Input::SetKey(KeyCode::RightArrow, true); }, 120,
                     nullptr, 0, 1.0f, NAN}),
    [](const ::testing::TestParamInfo<SteeringCase>& param) {
        return std::string(param.param.name);
    });

// No frame runs in this test: a drag writes the angle at once, and the checks read it before any
// per-frame steering takes part.
TEST_F(InputControllerTest, SteerDragAddsScreenShareTimesSensitivity) {
    InputController& input = Build(ControlMode::STEERING_WHEEL);
    input.steerPressed(true);
    // 64 px on a 1280 px screen: 6 × (64 / 1280 × 2) = 0.6; clamped at 1 on the next drag.
    input.steerDragged({{0.0f, 0.0f}, {64.0f, 0.0f}});
    EXPECT_NEAR(InputController::steeringAngle, 0.6f, Eps);
    // The same drag again would make 0.6 + 0.6 = 1.2, so the limit of 1 has to cut it.
    input.steerDragged({{0.0f, 0.0f}, {64.0f, 0.0f}});
    EXPECT_FLOAT_EQ(InputController::steeringAngle, 1.0f);
}

TEST_F(InputControllerTest, SensitivityChangeAppliesFromTheNextFrame) {
    InputController& input = Build(ControlMode::JOYSTICK);
    DataController::SetSensitivity(3.0f);
    // The controller holds the new value before any frame has run; the step below then shows that
    // the formula uses it.
    EXPECT_FLOAT_EQ(input.sensitivity, 3.0f);
    Input::SetAxis("Horizontal", 1.0f);
    Step();
    // At 60 frames a second this is 3 × 2 / 60 = 0.1 of the way to the axis, half of what the
    // fixture's sensitivity of 6 gives.
    EXPECT_NEAR(InputController::steeringAngle, 0.1f, Eps);  // clamp01(dt × 3 × 2)
}

// [Section] Pedals and acceleration modes

TEST_F(InputControllerTest, AutoKeepsGasAfterThePedalIsReleased) {
    InputController& input = Build(ControlMode::BUTTONS, AccelerationMode::AUTO);
    input.gasPressed();
    input.gasReleased();
    // The release does clear the flag at once, even in AUTO; it is the next frame that sets it
    // again. Code that reads the flag between the two sees no gas.
    EXPECT_FALSE(InputController::isGasPressed);
    Step();
    EXPECT_TRUE(InputController::isGasPressed);
}

TEST_F(InputControllerTest, ManualPedalsSetFlagsTintSpritesAndRaiseBrakeEvents) {
    InputController& input = Build(ControlMode::GYRO, AccelerationMode::MANUEL);
    // The counters start after Build, so they count only what the pedals below cause.
    Counter brakeDown(InputController::brakeButtonPressed);
    Counter brakeUp(InputController::brakeButtonReleased);
    ASSERT_NE(input.currentMapping, nullptr);
    input.gasPressed();
    input.brakePressed();
    Step();
    EXPECT_TRUE(InputController::isGasPressed);
    EXPECT_TRUE(InputController::isBrakePressed);
    // The tint is read after a frame and not straight after the press.
    EXPECT_EQ(input.currentMapping->gasSprite->color, InputController::PressedPedalColor);
    EXPECT_EQ(input.currentMapping->brakeSprite->color, InputController::PressedPedalColor);
    input.gasReleased();
    input.brakeReleased();
    Step();
    EXPECT_FALSE(InputController::isGasPressed);
    EXPECT_FALSE(InputController::isBrakePressed);
    EXPECT_EQ(input.currentMapping->gasSprite->color, InputController::ReleasedPedalColor);
    // One raise for a whole press: the brake was held through a frame without a second event.
    EXPECT_EQ(brakeDown.count, 1);
    EXPECT_EQ(brakeUp.count, 1);
}

TEST_F(InputControllerTest, JoystickWritesPedalsEveryFrameFromKeysAndPad) {
    InputController& input = Build(ControlMode::JOYSTICK, AccelerationMode::MANUEL);
    input.gasPressed();  // an on-screen pedal has no lasting effect in this mode
    // In this mode the frame rewrites both pedals from keys and pad, so the flag set by the
    // on-screen pedal is lost here.
    Step();
    EXPECT_FALSE(InputController::isGasPressed);
    Input::SetKey(KeyCode::UpArrow, true);
    Input::SetJoystickButton(Input::ButtonB, true);
    Step();
    EXPECT_TRUE(InputController::isGasPressed);
    EXPECT_TRUE(InputController::isBrakePressed);
    Input::SetKey(KeyCode::UpArrow, false);
    Input::SetJoystickButton(Input::ButtonB, false);
    // Gas passes from the up arrow to the pad's Y between two frames, so it must stay on without a
    // gap while the brake ends with B.
    Input::SetJoystickButton(Input::ButtonY, true);
    Step();
    EXPECT_TRUE(InputController::isGasPressed);
    EXPECT_FALSE(InputController::isBrakePressed);
}

TEST_F(InputControllerTest, JoystickAutoForcesGas) {
    Build(ControlMode::JOYSTICK, AccelerationMode::AUTO);
    // No key or pad button is down, so the gas can come only from the acceleration mode.
    Step();
    EXPECT_TRUE(InputController::isGasPressed);
}

TEST_F(InputControllerTest, JoystickButtonsRaiseNitroAndFrontLiftEdgesOnce) {
    Build(ControlMode::JOYSTICK);
    Counter nitroDown(InputController::nitroPressed);
    Counter nitroUp(InputController::nitroReleased);
    Counter liftDown(InputController::frontLiftPressed);
    Counter liftUp(InputController::frontLiftReleased);
    // Both Shifts together are one press: the edges are tested with "or".
    Input::SetKey(KeyCode::LeftShift, true);
    Input::SetKey(KeyCode::RightShift, true);
    Input::SetJoystickButton(Input::ButtonA, true);
    // Five frames with everything held must give one raise each, since the events mark the change
    // and not the state.
    Step(5);
    EXPECT_EQ(nitroDown.count, 1);
    EXPECT_EQ(liftDown.count, 1);
    Input::SetKey(KeyCode::LeftShift, false);
    // Both Shifts go up before the same frame, so their release also counts once.
    Input::SetKey(KeyCode::RightShift, false);
    Input::SetJoystickButton(Input::ButtonA, false);
    Step();
    EXPECT_EQ(nitroUp.count, 1);
    EXPECT_EQ(liftUp.count, 1);
    // A tap shorter than a frame still gives both edges.
    Input::SetKey(KeyCode::Space, true);
    // Down and up both happen before a frame runs, so a test of the held state alone would miss
    // this press. The edges are kept until the next frame, which raises both events.
    Input::SetKey(KeyCode::Space, false);
    Step();
    EXPECT_EQ(liftDown.count, 2);
    EXPECT_EQ(liftUp.count, 2);
}

TEST_F(InputControllerTest, ResetControlsLeavesTheHardBrake) {
    // A reset cannot be used to end a hard brake: this flag has to stay set while the other values
    // written here go back to rest.
    InputController::isHardBrake = true;
    InputController::isGasPressed = true;
    InputController::isSteerLeftPressed = true;
    InputController::steeringAngle = 0.5f;
    InputController::steeringTemp = -0.5f;
    // The call is static and works without a controller in the scene, which is why this test never
    // calls Build.
    InputController::ResetControls();
    EXPECT_TRUE(InputController::isHardBrake);
    EXPECT_FALSE(InputController::isGasPressed);
    EXPECT_FALSE(InputController::isSteerLeftPressed);
    EXPECT_EQ(InputController::steeringAngle, 0.0f);
    EXPECT_EQ(InputController::steeringTemp, 0.0f);
}

// [Section] Layout

TEST_F(InputControllerTest, LayoutShowsTheMatchingRowsAndTheLastIsInForce) {
    InputController& input = Build(ControlMode::BUTTONS, AccelerationMode::MANUEL);
    const auto& rows = input.controlModeMappings;
    // Guards the loop and rows.back() below: 4 × 2 rows from the mode pairs plus the duplicate.
    ASSERT_EQ(rows.size(), 9u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool matches = rows[i].controlMode == ControlMode::BUTTONS &&
                             rows[i].accelerationMode == AccelerationMode::MANUEL;
        // Both BUTTONS/MANUEL rows are expected to show, so being visible does not mean that a row
        // is the current one.
        EXPECT_EQ(rows[i].rootGO->ActiveSelf(), matches) << rows[i].id;
    }
    // The comparison is by address because the two matching rows have the same id.
    EXPECT_EQ(input.currentMapping, &rows.back());

    // Set by hand to show that choosing a new layout also lets go of the pedals, so gas held in
    // the old layout does not carry over.
    InputController::isGasPressed = true;
    DataController::SetControlMode(ControlMode::GYRO);  // the change event re-selects
    EXPECT_FALSE(InputController::isGasPressed);
    EXPECT_EQ(input.controlMode, ControlMode::GYRO);
    EXPECT_EQ(input.currentMapping->id, "GYRO_MANUEL");
    EXPECT_TRUE(input.currentMapping->rootGO->ActiveSelf());
    EXPECT_FALSE(rows.back().rootGO->ActiveSelf());

    // Changing only the acceleration mode re-selects the row too, again without a frame in
    // between.
    DataController::SetAccelerationMode(AccelerationMode::AUTO);
    EXPECT_EQ(input.currentMapping->id, "GYRO_AUTO");
}

TEST_F(InputControllerTest, LayoutWithoutAMatchKeepsThePreviousRow) {
    InputController& input = Build(ControlMode::GYRO);
    // Shrinking a vector does not move the elements that stay, so the addresses of the first two
    // rows remain good. The current row is still set by hand below, so the test knows which one to
    // expect.
    input.controlModeMappings.resize(2);  // only the GYRO rows are left
    const ControlModeMapping* before = &input.controlModeMappings[0];
    input.currentMapping = before;
    DataController::SetControlMode(ControlMode::JOYSTICK);
    EXPECT_EQ(input.currentMapping, before);
    // The kept row is hidden all the same, so currentMapping may point to a row whose root is
    // inactive.
    EXPECT_FALSE(input.controlModeMappings[0].rootGO->ActiveSelf());
}

TEST_F(InputControllerTest, MotorbikeWithoutNitroHidesNitroAndFrontLift) {
    // The model must be saved before Build, because the buttons are shown or hidden when the
    // layout is chosen in its frame.
    DataController::SetLastSelectedCarModel("plodder");
    InputController& input = Build(ControlMode::GYRO);
    EXPECT_FALSE(input.nitroButtonGO->ActiveSelf());
    EXPECT_FALSE(input.frontLiftButtonGO->ActiveSelf());
    DataController::SetLastSelectedCarModel("rocket");
    // The mode is written again with the value it already has. No frame follows, so the buttons
    // must be back by the time these calls return.
    DataController::SetControlMode(ControlMode::GYRO);
    EXPECT_TRUE(input.nitroButtonGO->ActiveSelf());
    EXPECT_TRUE(input.frontLiftButtonGO->ActiveSelf());
}

// [Section] Gauge and camera

TEST_F(InputControllerTest, NitroGaugeFillsByEighthsAndBlendsItsColours) {
    InputController& input = Build(ControlMode::GYRO);
    struct Case {
        float nitroLeft;
        float fill;
        float blend;  // 0: half colour, 1: full colour
    };
    // The fill is the time left over 8: 6 gives 0.75. The blend stays 0 up to half full and then
    // rises twice as fast: (0.75 - 0.5) × 2 = 0.5. At 10 the fill runs on to 1.25 while the blend
    // stops at 1.
    for (const Case c : {Case{6.0f, 0.75f, 0.5f}, Case{8.0f, 1.0f, 1.0f}, Case{4.0f, 0.5f, 0.0f},
                         Case{1.0f, 0.125f, 0.0f}, Case{10.0f, 1.25f, 1.0f}}) {
        // The gauge reads this static value in its frame, so each case needs the step that
        // follows.
        GameController::NitroTimeLeft = c.nitroLeft;
        Step();
        EXPECT_NEAR(input.nitroBar->fillAmount, c.fill, Eps) << c.nitroLeft;
        // At a blend of 0.5 this gives red 0.5, green 0.5, blue 0 and alpha 0.75.
        const glm::vec4 expected =
            input.barHalfColor + (input.barFullColor - input.barHalfColor) * c.blend;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(input.nitroBar->color[k], expected[k], Eps)
                << c.nitroLeft << " component " << k;
        }
    }
}

TEST_F(InputControllerTest, CameraCyclesThroughFourViewsBackToTop) {
    InputController& input = Build(ControlMode::GYRO);
    const CameraMode expected[] = {CameraMode::Hood, CameraMode::Front, CameraMode::Back,
                                   CameraMode::Top};
    for (CameraMode mode : expected) {
        // Starting from Top, four presses visit each view once and end where they began.
        input.toggleCamera(true);
        EXPECT_EQ(DataController::CameraMode(), mode);
    }
    // None is not part of the cycle; a toggle from it has to land on Top, so a saved None does not
    // leave the player stuck.
    DataController::SetCameraMode(CameraMode::None);
    input.toggleCamera(false);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Top);
}

TEST_F(InputControllerTest, JoystickCameraKeyAndPadBackButtonCycle) {
    Build(ControlMode::JOYSTICK);
    TapKey(KeyCode::C);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Hood);
    Input::SetJoystickButton(Input::ButtonBack, true);
    // The button is held for three frames, yet the view moves only one place, from Hood to Front.
    Step(3);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Front);
}

// [Section] Back key and pause

TEST_F(InputControllerTest, ThePadsBackOnTheOpenPauseResumesWithoutTurningTheCamera) {
    Build(ControlMode::JOYSTICK);
    DataController::SetCameraMode(CameraMode::Top);
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    engine::GameObject::Create("Pause").AddComponent<engine::FocusLayer>();
    // The open state is a static flag, so the test can set it without building a pause controller.
    PauseController::IsOpen = true;
    Step();  // the event system hands the pad to the open dialog
    Counter resume(InputController::resumePressed);
    Input::SetJoystickButton(Input::ButtonBack, true);
    Step();
    Input::SetJoystickButton(Input::ButtonBack, false);
    Step();
    // In this control mode the same button also cycles the camera. Checking the view next to the
    // count shows that one press did not do both.
    EXPECT_EQ(resume.count, 1);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Top);
}

TEST_F(InputControllerTest, BackKeyResumesWhilePausedAndGoesHomeFromGameOver) {
    Build(ControlMode::GYRO);
    Counter resume(InputController::resumePressed);
    Counter home(InputController::homePressed);
    Counter pause(InputController::pausePressed);
    // It stays true for the rest of the test, so both screens count as open when the game over
    // screen appears, and the order between them is put to the test.
    PauseController::IsOpen = true;
    TapKey(KeyCode::Escape);
    EXPECT_EQ(resume.count, 1);
    EXPECT_EQ(pause.count, 0);

    auto& screen = engine::GameObject::Create("GameOver");
    auto& gameOver = screen.AddComponent<GameOverController>();
    gameOver.container = &engine::GameObject::Create("container", screen);
    gameOver.Display();
    Input::SetJoystickButton(Input::ButtonStart, true);  // the pad's start works as the back key
    Step();
    EXPECT_EQ(home.count, 1);
    EXPECT_EQ(resume.count, 1);  // game over comes before the pause screen
}

TEST_F(InputControllerTest, BackKeyPausesARunningRide) {
    InputController& input = Build(ControlMode::GYRO);
    Counter pause(InputController::pausePressed);
    // Neither the pause nor the game over screen is open here, so the same key that resumes or
    // goes home elsewhere has to pause.
    TapKey(KeyCode::Escape);
    EXPECT_EQ(pause.count, 1);
    // Pausing hides the button, and the hidden button is in turn what blocks the second press
    // below.
    EXPECT_FALSE(input.pauseButtonGO->ActiveSelf());
    TapKey(KeyCode::Escape);  // the pause button is hidden now: no second pause
    EXPECT_EQ(pause.count, 1);
}

TEST_F(InputControllerTest, PauseIsRefusedWhileCrashedOrWithTheSecondChanceOpen) {
    InputController& input = Build(ControlMode::GYRO);
    Counter pause(InputController::pausePressed);
    auto& bike = engine::GameObject::Create("Bike").AddComponent<CarController>();
    // The pause rule looks at the player's motorbike through this static reference, so a bare
    // object with a CarController is enough.
    GameController::PlayerCar = bike;
    bike.carStatus = CarStatus::Crashed;
    input.pauseClicked();
    EXPECT_EQ(pause.count, 0);

    // With the crash cleared, the second chance dialog is the only reason left to refuse the
    // pause.
    bike.carStatus = CarStatus::Normal;
    auto& secondChance =
        engine::GameObject::Create("SecondChance").AddComponent<ExtraLifeUIController>();
    secondChance.Display(false);
    input.pauseClicked();
    EXPECT_EQ(pause.count, 0);
    // A refused pause must leave the button visible, or the player could not pause once the dialog
    // is gone.
    EXPECT_TRUE(input.pauseButtonGO->ActiveSelf());

    // Closing the dialog allows the pause again, which shows that neither refusal leaves anything
    // behind.
    secondChance.ButtonCancelClicked();
    input.pauseClicked();
    EXPECT_EQ(pause.count, 1);
}

TEST_F(InputControllerTest, CountdownHidesAndShowsThePauseButton) {
    InputController& input = Build(ControlMode::GYRO);
    // The countdown events are raised directly, and the button must follow each one at once, with
    // no frame in between.
    InGameController::screenTimerBegan.Raise();
    EXPECT_FALSE(input.pauseButtonGO->ActiveSelf());
    InGameController::screenTimerEnded.Raise();
    EXPECT_TRUE(input.pauseButtonGO->ActiveSelf());
}

TEST_F(InputControllerTest, OnlineExitAsksThenLeavesOnASecondPressWithinThreeSeconds) {
    // Set before Build, since the layout chosen there decides whether the pause or the exit button
    // is shown.
    ApplicationController::CurrentGameType = GameType::Multiplayer;
    InputController& input = Build(ControlMode::GYRO);
    Counter home(InputController::homePressed);
    Counter pause(InputController::pausePressed);
    EXPECT_FALSE(input.pauseButtonGO->ActiveSelf());
    EXPECT_TRUE(input.exitButtonGO->ActiveSelf());

    // Online, the first press of the same handler only shows the notice; the race is left by a
    // second press while the notice is up.
    input.pauseClicked();
    EXPECT_TRUE(input.exitButtonConfirmationGO->ActiveSelf());
    // The camera button gives way while the notice shows, and the lapse test below checks that it
    // returns.
    EXPECT_FALSE(input.cameraButtonGO->ActiveSelf());
    // Ten frames short of the 180 that make up three seconds, so the notice must still count.
    Step(170);  // 2.83 s
    EXPECT_TRUE(input.exitButtonConfirmationGO->ActiveSelf());
    input.pauseClicked();
    EXPECT_EQ(home.count, 1);
    // Leaving an online race must not raise a pause on the way.
    EXPECT_EQ(pause.count, 0);
}

TEST_F(InputControllerTest, OnlineExitNoticeLapsesAfterThreeSeconds) {
    ApplicationController::CurrentGameType = GameType::Multiplayer;
    InputController& input = Build(ControlMode::GYRO);
    Counter home(InputController::homePressed);
    input.pauseClicked();
    // 185 / 60 = 3.08 s; the five spare frames keep rounding in the timer from deciding the
    // result.
    Step(185);  // a little over 3 s of game time
    EXPECT_FALSE(input.exitButtonConfirmationGO->ActiveSelf());
    EXPECT_TRUE(input.cameraButtonGO->ActiveSelf());
    input.pauseClicked();  // asks again instead of leaving
    EXPECT_EQ(home.count, 0);
    EXPECT_TRUE(input.exitButtonConfirmationGO->ActiveSelf());
}

TEST_F(InputControllerTest, MenuButtonsRaiseTheirEvents) {
    InputController& input = Build(ControlMode::GYRO);
    struct Case {
        // A pointer to the handler, so one loop can call each of them on the same controller; the
        // event it should raise stands beside it.
        void (InputController::*click)();
        engine::Event<>* event;
    };
    for (const Case c :
         {Case{&InputController::resumeClicked, &InputController::resumePressed},
          Case{&InputController::homeClicked, &InputController::homePressed},
          Case{&InputController::nextClicked, &InputController::nextPressed},
          Case{&InputController::settingsClicked, &InputController::settingsPressed},
          Case{&InputController::garageClicked, &InputController::garagePressed},
          Case{&InputController::restartClicked, &InputController::restartPressed}}) {
        // A new counter for each row ends its subscription before the next, so each count starts
        // at zero and belongs to one button.
        Counter counter(*c.event);
        (input.*c.click)();
        EXPECT_EQ(counter.count, 1);
    }
}

}  // namespace
}  // namespace game
