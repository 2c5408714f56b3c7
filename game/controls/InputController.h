// The race scene's one input component: turns tilt, the on-screen controls,
// keys or a game pad into the steering value and the gas and brake flags the
// motorbike reads, relays the run's buttons as class-wide events, handles the
// back key, cycles the camera mode, keeps the on-screen layout in step with the
// saved control settings and fills the nitro gauge.
//
// The input state is class-wide and keeps the game's own lower-camel names
// (`steeringAngle`, `isGasPressed` ...). Index: [Input state] [Events]
// [Scene fields] [Bound operations] [Lifecycle]
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/run/Enums.h"

namespace game {

// One on-screen control layout: the controls shown for one pair of control and
// acceleration modes.
struct ControlModeMapping {
    std::string id;  // a name for the row; the logic never reads it
    ControlMode controlMode = ControlMode::GYRO;
    engine::Ref<engine::GameObject> rootGO;  // may be null: the row then shows nothing
    AccelerationMode accelerationMode = AccelerationMode::MANUEL;
    engine::Ref<engine::Image> gasSprite;    // may be null: no tint
    engine::Ref<engine::Image> brakeSprite;  // may be null: no tint
};

// A drag on the steering wheel.
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // pixels moved since the previous drag event
};

class InputController : public engine::Behaviour {
public:
    // [Input state] read directly by the motorbike, the run controller and the camera.
    static inline float steeringAngle = 0.0f;  // -1 (left) .. +1 (right)
    static inline float steeringTemp = 0.0f;   // the ramped value of the BUTTONS mode
    static inline bool isGasPressed = false;
    static inline bool isBrakePressed = false;
    // Set by the race-end flows to brake to a stop; cleared by the run's reset only.
    static inline bool isHardBrake = false;
    static inline bool isSteerPressed = false;
    static inline bool isSteerLeftPressed = false;
    static inline bool isSteerRightPressed = false;

    // [Events] raised by the buttons (the run controller subscribes to all but the brake ones).
    static inline engine::Event<> frontLiftPressed;
    static inline engine::Event<> frontLiftReleased;
    static inline engine::Event<> nitroPressed;
    static inline engine::Event<> nitroReleased;
    static inline engine::Event<> brakeButtonPressed;
    static inline engine::Event<> brakeButtonReleased;
    static inline engine::Event<> pausePressed;
    static inline engine::Event<> resumePressed;
    static inline engine::Event<> nextPressed;
    static inline engine::Event<> settingsPressed;
    static inline engine::Event<> restartPressed;
    static inline engine::Event<> homePressed;
    static inline engine::Event<> garagePressed;

    // The live controller; found in the scene on first use when none registered.
    static InputController* Instance();
    // Input at rest: no steering, no pedal or steering control held; isHardBrake stays.
    static void ResetControls();
    // Everything class-wide back to its start (engine::Process::Reset).
    static void ResetState();

    // Seconds the online exit notice stays up (scaled game time).
    static constexpr float ExitConfirmationSeconds = 3.0f;
    // The touch controls fade in or out over 0.3 s of real time.
    static constexpr float TouchControlsFadeSeconds = 0.3f;
    // Tint of a pressed pedal; released pedals are white.
    static constexpr glm::vec4 PressedPedalColor{1.0f, 1.0f, 1.0f, 0.4f};
    static constexpr glm::vec4 ReleasedPedalColor{1.0f, 1.0f, 1.0f, 1.0f};

    // [Scene fields]
    ControlMode controlMode = ControlMode::GYRO;                   // copy of the setting
    AccelerationMode accelerationMode = AccelerationMode::MANUEL;  // copy of the setting
    // Set by the scene before the first frame; not resized afterwards.
    std::vector<ControlModeMapping> controlModeMappings;
    // The row in force (points into controlModeMappings), null before any row matched.
    const ControlModeMapping* currentMapping = nullptr;
    engine::Ref<engine::GameObject> frontLiftButtonGO;
    engine::Ref<engine::GameObject> nitroButtonGO;
    engine::Ref<engine::GameObject> cameraButtonGO;
    engine::Ref<engine::GameObject> pauseButtonGO;
    engine::Ref<engine::GameObject> exitButtonGO;
    engine::Ref<engine::GameObject> exitButtonConfirmationGO;
    engine::Ref<engine::Image> nitroBar;  // may be null: no gauge
    // The touch controls (pedals, steering, nitro, front lift): shown while the last press came
    // from a finger or the mouse, faded out after a key or pad press. They stay touchable while
    // faded, so a touch on one works and brings them back. The pause and camera buttons, the
    // gauge and the exit stay outside it. May be null.
    engine::Ref<engine::CanvasGroup> touchControls;
    // The built-in default lies outside 0..1 on purpose: scenes set both colours.
    glm::vec4 barFullColor{72.0f, 157.0f, 36.0f, 1.0f};
    glm::vec4 barHalfColor{72.0f, 157.0f, 36.0f, 1.0f};
    float sensitivity = 6.0f;  // copy of the setting

    // [Bound operations] what the on-screen controls call.
    void gasPressed();
    void gasReleased();
    void brakePressed();
    void brakeReleased();
    void steerPressed(bool pressed);
    void steerDragged(const PointerEventData& eventData);
    void steerLeftPressed(bool pressed);
    void steerRightPressed(bool pressed);
    void nitroPointerDown();
    void nitroPointerUp();
    void frontLiftPointerDown();
    void frontLiftPointerUp();
    // Next saved camera mode: Top, Hood, Front, Back, Top (None gives Top).
    void toggleCamera(bool fromButton);
    void pauseClicked();
    void resumeClicked();
    void homeClicked();
    void nextClicked();
    void settingsClicked();
    void garageClicked();
    void restartClicked();

    // Picks the row in force from the current modes and shows the nitro and
    // front-lift buttons for a motorbike with nitro (run at first start and on
    // every control or acceleration change).
    void SelectControlLayout();

protected:
    // [Lifecycle]
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void HandleBackKey();
    void UpdateSteering(float dt);
    void UpdateNitroGauge();
    void UpdateTouchControls();
    void HideExitConfirmation();
    void PlayClick();

    static inline engine::SceneInstance<InputController> _instance;

    engine::InvokeToken _exitConfirmationTimer;
};

}  // namespace game
