// The race input: steering formulas per control mode, pedals, the run's buttons as events,
// the back key, the camera cycle, the on-screen layout and the nitro gauge.
//
// Index: [Constants] [Class-wide] [Lifecycle] [Per frame] [Layout] [Bound operations]
#include "game/controls/InputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/PlatformFacts.h"
#include "engine/ui/FocusLayer.h"
#include "game/audio/SoundController.h"
#include "game/career/RacingUIController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/SettingsController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// [Constants]
// GYRO: a tilt of 1 g at sensitivity 1 steers 0.6 of full lock.
constexpr float GyroTiltFactor = 0.6f;
// GYRO: the steering follows the tilt target at 20 per second (Lerp factor per frame).
constexpr float GyroFollowRate = 20.0f;
// STEERING_WHEEL: a released wheel springs back at 5 units per second.
constexpr float WheelReturnRate = 5.0f;
// BUTTONS: released buttons bring the ramp back 5 times faster than a press drives it.
constexpr float ButtonReleaseFactor = 5.0f;
// JOYSTICK: the steering follows the axis at 2 × sensitivity per second.
constexpr float JoystickFollowFactor = 2.0f;
// The gauge is full at 8 s of nitro and shows the half colour at 4 s or less.
constexpr float GaugeFillPerSecond = 0.125f;
constexpr float GaugeColourPerSecond = 0.25f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Moves by at most `step` and stops exactly on the target: from 0.9 towards 1.0 with a step of
// 0.25 it returns 1.0. The step must not be negative, or the value would run away from the target.
float Approach(float value, float target, float step) {
    if (value < target) {
        return std::min(value + step, target);
    }
    return std::max(value - step, target);
}

// `t` is not limited here, so callers pass it through Clamp01; a factor above 1 on a long frame
// would overshoot the target.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) {
        go->SetActive(shown);
    }
}

// A missing object counts as hidden, so outside an online race pauseClicked does nothing when
// there is no pause button.
bool IsShown(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = object.Get();
    return go != nullptr && go->ActiveSelf();
}

void Tint(const engine::Ref<engine::Image>& image, const glm::vec4& color) {
    if (engine::Image* picture = image.Get()) {
        picture->color = color;
    }
}

bool IsOnlineRace() {
    return ApplicationController::CurrentGameType == GameType::Multiplayer;
}

}  // namespace

// [Class-wide]

InputController* InputController::Instance() {
    return _instance.Get();
}

// The ramp is cleared together with the angle: in BUTTONS mode a leftover steeringTemp would pull
// steeringAngle away from zero again on the next update. isHardBrake keeps its value here; only
// ResetState clears it.
void InputController::ResetControls() {
    isSteerRightPressed = false;
    isSteerPressed = false;
    isSteerLeftPressed = false;
    isGasPressed = false;
    isBrakePressed = false;
    steeringAngle = 0.0f;
    steeringTemp = 0.0f;
}

// Puts back the state shared by the whole class. An event added to the class has to join this list
// to be cleared with the others.
void InputController::ResetState() {
    ResetControls();
    isHardBrake = false;
    _instance.Reset();
    for (auto* event :
         {&frontLiftPressed, &frontLiftReleased, &nitroPressed, &nitroReleased, &brakeButtonPressed,
          &brakeButtonReleased, &pausePressed, &resumePressed, &nextPressed, &settingsPressed,
          &restartPressed, &homePressed, &garagePressed}) {
        event->Clear();
    }
}

LANESPLIT_REGISTER_RESET(InputController, &InputController::ResetState);

// [Lifecycle]

void InputController::Awake() {
    _instance.Claim(*this);
    // SelectControlLayout reads both modes again, but the saved sensitivity is read only here;
    // later changes arrive through sensitivityChanged.
    controlMode = DataController::ControlMode();
    accelerationMode = DataController::AccelerationMode();
    sensitivity = DataController::Sensitivity();
}

void InputController::OnEnable() {
    // Both mode events share one handler because a layout row is chosen by the pair of modes, and
    // the handler reads both afresh.
    Subscribe(DataController::controlChanged, [this] { SelectControlLayout(); });
    Subscribe(DataController::accelerationChanged, [this] { SelectControlLayout(); });
    Subscribe(DataController::sensitivityChanged, [this](float value) { sensitivity = value; });
    // Hiding the button also blocks the back key from pausing during the timer, since pauseClicked
    // checks that the button is shown. The online test keeps the end of the timer from bringing
    // back the button that Start hid.
    Subscribe(InGameController::screenTimerBegan, [this] {
        if (!IsOnlineRace()) {
            SetShown(pauseButtonGO, false);
        }
    });
    Subscribe(InGameController::screenTimerEnded, [this] {
        if (!IsOnlineRace()) {
            SetShown(pauseButtonGO, true);
        }
    });
}

void InputController::Start() {
    SelectControlLayout();
    if (IsOnlineRace()) {
        SetShown(pauseButtonGO, false);
        SetShown(exitButtonGO, true);
    }
}

// [Per frame]

void InputController::Update() {
    HandleBackKey();
    UpdateSteering(engine::Time::deltaTime());
    UpdateNitroGauge();
    UpdateTouchControls();
}

// Fades the on-screen controls out once another device is used and back in on touch. Unscaled time
// keeps the fade at the same pace whatever the game's time scale.
void InputController::UpdateTouchControls() {
    engine::CanvasGroup* group = touchControls.Get();
    if (group == nullptr) {
        return;
    }
    using engine::InputDevice;
    const InputDevice device = engine::Input::LastDevice();
    // No device used yet counts as touch, so the controls are visible from the start.
    const float target = device == InputDevice::None || device == InputDevice::Touch ? 1.0f : 0.0f;
    group->alpha = Approach(group->alpha, target,
                            engine::Time::unscaledDeltaTime() / TouchControlsFadeSeconds);
}

void InputController::HandleBackKey() {
    // The back key (Escape; the pad's B or back while a dialog has the pad) unless an open list
    // took it, or the pad's start button.
    if (!engine::Input::GetBackKeyDown() &&
        !engine::Input::GetJoystickButtonDown(engine::Input::ButtonStart)) {
        return;
    }
    // A layer on top that takes the back key itself (a confirmation over the pause, an advert)
    // is the one that goes back: the event system gave it the back key already, and the pad's
    // start goes the same way, so nothing beneath it closes or resumes.
    if (engine::FocusLayer* top = engine::FocusLayer::Top();
        top != nullptr && top->TakesBackKey()) {
        (void)top->GoBack();
        // Returns whatever GoBack reports, so one press never acts on two layers.
        return;
    }
    // The order decides who gets the press when several are open, and just one branch runs.
    // Settings open over the pause, for example, close first and leave the pause standing; the
    // next press resumes.
    if (RacingUIController* raceEnd = RacingUIController::Instance();
        raceEnd != nullptr && raceEnd->IsRaceEndOpen()) {
        raceEnd->ButtonContinueClicked();
    } else if (SettingsController::IsOpen()) {
        SettingsController::Hide();
    } else if (GameOverController* gameOver = GameOverController::Instance();
               gameOver != nullptr && gameOver->IsOpen()) {
        homeClicked();
    } else if (PauseController::IsOpen) {
        resumeClicked();
    } else {
        pauseClicked();
    }
}

// Turns the chosen mode's input into steeringAngle, within -1 (full left) to 1 (full right).
// JOYSTICK also polls the buttons and pedals and returns early; the other modes take their pedals
// from the bound operations and share the automatic gas at the end.
void InputController::UpdateSteering(float dt) {
    using engine::Input;
    using engine::KeyCode;
    switch (controlMode) {
        case ControlMode::GYRO: {
            // At sensitivity 1 a tilt of 0.5 g aims for 0.3; at sensitivity 2 a full 1 g gives
            // 1.2, which is cut to full lock.
            const float target =
                std::clamp(Input::acceleration().x * sensitivity * GyroTiltFactor, -1.0f, 1.0f);
            // At 60 frames per second this closes a third of the gap each frame. From 0.05 s per
            // frame upwards the factor is held at 1 and the target is reached at once.
            steeringAngle = Lerp(steeringAngle, target, Clamp01(dt * GyroFollowRate));
            break;
        }
        case ControlMode::STEERING_WHEEL:
            // While the wheel is held, steerDragged alone moves the angle. Once released, it
            // returns from full lock in 0.2 s.
            if (!isSteerPressed) {
                steeringAngle = Approach(steeringAngle, 0.0f, dt * WheelReturnRate);
            }
            break;
        case ControlMode::BUTTONS:
            // Left wins when both buttons are held.
            if (isSteerLeftPressed) {
                steeringTemp = Approach(steeringTemp, -1.0f, sensitivity * dt);
            } else if (isSteerRightPressed) {
                steeringTemp = Approach(steeringTemp, 1.0f, sensitivity * dt);
            } else {
                // At sensitivity 2 a press takes 0.5 s to drive the ramp from 0 to 1, and a
                // release brings it back in 0.1 s.
                steeringTemp = Approach(steeringTemp, 0.0f, sensitivity * dt * ButtonReleaseFactor);
            }
            // A second smoothing on top of the ramp: the angle trails steeringTemp, so steering
            // starts and ends softly even though the buttons are only on or off.
            steeringAngle = Lerp(steeringAngle, steeringTemp, Clamp01(sensitivity * dt));
            break;
        case ControlMode::JOYSTICK: {
            const float h = Input::GetAxis("Horizontal");
            steeringAngle =
                Lerp(steeringAngle, h, Clamp01(dt * sensitivity * JoystickFollowFactor));
            // The pad's back button on an open dialog is its back key, not the camera.
            if (Input::GetKeyDown(KeyCode::C) ||
                (Input::GetJoystickButtonDown(Input::ButtonBack) && !Input::PadOnInterface())) {
                toggleCamera(false);
            }
            // The keys and pad buttons call the same methods as the on-screen buttons, so
            // listeners get the same events from either.
            if (Input::GetKeyDown(KeyCode::Space) || Input::GetJoystickButtonDown(Input::ButtonA)) {
                frontLiftPointerDown();
            }
            if (Input::GetKeyUp(KeyCode::Space) || Input::GetJoystickButtonUp(Input::ButtonA)) {
                frontLiftPointerUp();
            }
            if (Input::GetKeyDown(KeyCode::LeftShift) || Input::GetKeyDown(KeyCode::RightShift) ||
                Input::GetJoystickButtonDown(Input::ButtonX)) {
                nitroPointerDown();
            }
            if (Input::GetKeyUp(KeyCode::LeftShift) || Input::GetKeyUp(KeyCode::RightShift) ||
                Input::GetJoystickButtonUp(Input::ButtonX)) {
                nitroPointerUp();
            }
            // Both pedals are rewritten from the held keys on each update, so in this mode a value
            // set by gasPressed or brakePressed lasts only until the next one.
            isGasPressed = accelerationMode == AccelerationMode::AUTO ||
                           Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W) ||
                           Input::GetJoystickButton(Input::ButtonY);
            isBrakePressed = Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S) ||
                             Input::GetJoystickButton(Input::ButtonB);
            return;
        }
    }
    // Set again on each update, so with automatic gas a call to gasReleased has no lasting effect.
    if (accelerationMode == AccelerationMode::AUTO) {
        isGasPressed = true;
    }
}

void InputController::UpdateNitroGauge() {
    engine::Image* bar = nitroBar.Get();
    if (bar == nullptr) {
        return;
    }
    const float nitroLeft = GameController::NitroTimeLeft;
    bar->fillAmount = nitroLeft * GaugeFillPerSecond;
    // Runs from 0 at 4 s through 0.5 at 6 s to 1 at 8 s; below 4 s the clamp holds the half
    // colour.
    const float t = Clamp01(nitroLeft * GaugeColourPerSecond - 1.0f);
    for (int i = 0; i < 4; ++i) {
        bar->color[i] = Lerp(barHalfColor[i], barFullColor[i], t);
    }
}

// [Layout]

void InputController::SelectControlLayout() {
    controlMode = DataController::ControlMode();
    accelerationMode = DataController::AccelerationMode();
    // Without this, gas switched on by AUTO would stay on after a change to a manual mode, where
    // only a pedal release clears it.
    isGasPressed = false;
    isBrakePressed = false;

    // Rows are shown or hidden in order; with several matches the last is in force and all
    // of them stay shown. No match keeps the previous row in force.
    for (const ControlModeMapping& row : controlModeMappings) {
        const bool matches =
            row.controlMode == controlMode && row.accelerationMode == accelerationMode;
        if (matches) {
            // Points at the row itself, so the rows must not be moved or reallocated while one is
            // in force.
            currentMapping = &row;
        }
        SetShown(row.rootGO, matches);
    }

    const CarData& bike =
        ApplicationController::GetCarWithModel(DataController::LastSelectedCarModel());
    // Judged only when a layout is selected; a different bike or a nitro upgrade shows up here at
    // the next selection.
    const bool hasNitro = bike.UpgradedNitro() > 0.0f;
    SetShown(nitroButtonGO, hasNitro);
    SetShown(frontLiftButtonGO, hasNitro);
}

// [Bound operations]

void InputController::gasPressed() {
    isGasPressed = true;
    // No row is in force until one has matched; the pedal works all the same, just without its
    // tint.
    if (currentMapping != nullptr) {
        Tint(currentMapping->gasSprite, PressedPedalColor);
    }
}

void InputController::gasReleased() {
    isGasPressed = false;
    if (currentMapping != nullptr) {
        Tint(currentMapping->gasSprite, ReleasedPedalColor);
    }
}

// Unlike the gas, the brake also raises an event. The flag is set first, so a listener that reads
// isBrakePressed sees the new state.
void InputController::brakePressed() {
    isBrakePressed = true;
    brakeButtonPressed.Raise();
    if (currentMapping != nullptr) {
        Tint(currentMapping->brakeSprite, PressedPedalColor);
    }
}

void InputController::brakeReleased() {
    isBrakePressed = false;
    brakeButtonReleased.Raise();
    if (currentMapping != nullptr) {
        Tint(currentMapping->brakeSprite, ReleasedPedalColor);
    }
}

void InputController::steerPressed(bool pressed) {
    isSteerPressed = pressed;
}

// Adds each drag to the current angle: at sensitivity 1, dragging a quarter of the screen width
// steers by 0.5, and half the width goes from centre to full lock. The width is at least 1 to rule
// out a division by zero. The angle holds between drags only while steerPressed has marked the
// wheel as held.
void InputController::steerDragged(const PointerEventData& eventData) {
    const float screenWidth =
        static_cast<float>(std::max(1, engine::PlatformFacts::Current().ScreenWidthPx));
    steeringAngle = std::clamp(
        steeringAngle + sensitivity * (eventData.delta.x / screenWidth * 2.0f), -1.0f, 1.0f);
}

void InputController::steerLeftPressed(bool pressed) {
    isSteerLeftPressed = pressed;
}

void InputController::steerRightPressed(bool pressed) {
    isSteerRightPressed = pressed;
}

void InputController::nitroPointerDown() {
    nitroPressed.Raise();
}

void InputController::nitroPointerUp() {
    nitroReleased.Raise();
}

void InputController::frontLiftPointerDown() {
    frontLiftPressed.Raise();
}

void InputController::frontLiftPointerUp() {
    frontLiftReleased.Raise();
}

// Steps Top, Hood, Front, Back and round to Top again. The current view is read from the saved
// data and the next one written back there, so no copy is kept here.
void InputController::toggleCamera(bool /*fromButton*/) {
    CameraMode next = CameraMode::Top;
    switch (DataController::CameraMode()) {
        case CameraMode::Top:
            next = CameraMode::Hood;
            break;
        case CameraMode::Hood:
            next = CameraMode::Front;
            break;
        case CameraMode::Front:
            next = CameraMode::Back;
            break;
        case CameraMode::Back:
        case CameraMode::None:
            next = CameraMode::Top;
            break;
    }
    DataController::SetCameraMode(next);
}

// Serves both the pause button and the back key. An online race is never paused from here; it asks
// for confirmation to leave instead.
void InputController::pauseClicked() {
    if (IsOnlineRace()) {
        // Leaving an online race takes two presses within ExitConfirmationSeconds.
        if (IsShown(exitButtonConfirmationGO)) {
            homeClicked();
            return;
        }
        SetShown(exitButtonConfirmationGO, true);
        SetShown(cameraButtonGO, false);
        // Drops any earlier timer so that it cannot close this confirmation before its full time
        // is up.
        CancelInvoke(_exitConfirmationTimer);
        _exitConfirmationTimer =
            Invoke(ExitConfirmationSeconds, [this] { HideExitConfirmation(); });
        return;
    }
    // A hidden button means the pause was already requested or the screen timer is running, so the
    // press is ignored.
    if (!IsShown(pauseButtonGO)) {
        return;
    }
    if (CarController* bike = GameController::PlayerCar.Get();
        bike != nullptr && bike->carStatus == CarStatus::Crashed) {
        return;
    }
    if (ExtraLifeUIController* secondChance = ExtraLifeUIController::Instance();
        secondChance != nullptr && secondChance->IsOpen()) {
        return;
    }
    // The click comes after the checks, so a refused press stays silent.
    PlayClick();
    // Stays hidden through the pause; resumeClicked does not show it again, the end of the screen
    // timer does.
    SetShown(pauseButtonGO, false);
    pausePressed.Raise();
}

// Undoes both changes made by the first exit press, so the next press asks for confirmation again.
void InputController::HideExitConfirmation() {
    SetShown(exitButtonConfirmationGO, false);
    SetShown(cameraButtonGO, true);
}

void InputController::PlayClick() {
    if (SoundController* sound = SoundController::Instance()) {
        sound->playFromPool(AudioType::UI_CLICK);
    }
}

void InputController::resumeClicked() {
    PlayClick();
    resumePressed.Raise();
}

// Also reached by the back key on the game-over screen and by the second exit press of an online
// race.
void InputController::homeClicked() {
    PlayClick();
    homePressed.Raise();
}

void InputController::nextClicked() {
    PlayClick();
    nextPressed.Raise();
}

void InputController::settingsClicked() {
    PlayClick();
    settingsPressed.Raise();
}

void InputController::garageClicked() {
    PlayClick();
    garagePressed.Raise();
}

// Only announces the restart; held pedals and steering are cleared by ResetControls, which is not
// called here.
void InputController::restartClicked() {
    PlayClick();
    restartPressed.Raise();
}

}  // namespace game
