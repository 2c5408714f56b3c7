// The race camera: follows the player's motorbike in the saved view (high chase, low chase,
// rider's eyes, bike's own pivot), leans and pitches with it, pulls back under gas and nitro,
// widens under nitro, shakes on hits, flies in during the countdown and drifts on after a crash.
// It also carries the weather overlays that hang in front of the lens.
//
// Index: [Section] Views · Scene fields · Called by others · Read-outs
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "game/run/Enums.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class CarController;

// [Section] Views
// One row per view, set in the scene: which view it describes and its field of view.
struct CameraSettings {
    std::string name;  // a label for people; the logic never reads it
    CameraMode mode = CameraMode::None;
    float fov = 60.0f;  // vertical, degrees
};

class CameraController : public engine::Behaviour {
public:
    static constexpr float NitroFovBoost = 5.0f;   // degrees wider while nitro burns
    static constexpr float FlyInSeconds = 3.0f;    // the start fly-in
    static constexpr float FlyInDistance = 10.0f;  // m ahead of the chase spot at its start
    static constexpr float CrashDriftDeceleration = 30.0f;  // m/s lost per second after a crash
    static constexpr float NearClip = 0.25f;                // m: the rider's-eye views sit close
    static constexpr float FarClipLowQuality = 201.0f;      // m at quality 0
    static constexpr float FarClipHighQuality = 400.0f;     // m at quality 1..3

    // [Section] Scene fields
    engine::Curve starterAnimationCurve;  // shape of the fly-in over 0..1
    engine::Camera* cam = nullptr;        // found on this object when left empty
    std::vector<CameraSettings> cameraSettings;
    engine::GameObject* waterDrops = nullptr;
    engine::GameObject* snowDrops = nullptr;
    engine::GameObject* lightning = nullptr;

    // The row in force.
    CameraSettings CurrentCameraSettings;

    // The live camera controller; found in the scene on first use; nullptr when none.
    static CameraController* Instance();

    // [Section] Called by others
    // A hit at this motorbike speed (km/h): stronger and longer the faster.
    void ShakeCamera(float carSpeed);
    // Back to the starting spot with no fly-in offset, the saved view applied again.
    void ResetCamera();
    void ShowLightning(bool show);
    void ShowWaterDrops(bool show);
    void ShowSnowDrops(bool show);

    // [Section] Read-outs (HUD, tests)
    [[nodiscard]] CameraMode CurrentMode() const { return CurrentCameraSettings.mode; }
    [[nodiscard]] bool IsLightningShown() const { return _lightningShown; }
    [[nodiscard]] bool IsWaterDropsShown() const { return _waterDropsShown; }
    [[nodiscard]] bool IsSnowDropsShown() const { return _snowDropsShown; }
    [[nodiscard]] glm::vec3 ShakePosition() const { return _shakePosition; }
    [[nodiscard]] float AnimationZOffset() const { return _animationZOffset; }
    [[nodiscard]] float CameraSpeed() const { return _cameraSpeed; }  // m/s along the road
    [[nodiscard]] float PedalResponse() const { return _acceleration; }
    [[nodiscard]] float TargetFieldOfView() const { return _camFieldOfView; }
    [[nodiscard]] glm::quat TargetRotation() const { return _targetRotation; }
    [[nodiscard]] bool IsFlyInRunning() const { return _cameraEnumerator.IsRunning(); }
    // The shake's strength (m) and length (s) for a hit at this speed (km/h).
    static float ShakeIntensity(float carSpeed);
    static float ShakeDuration(float carSpeed);

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void ApplyCameraMode();
    void ApplyQuality(int level);
    void OnScreenTimerBegan();
    void OnGameRestarted();
    void Follow(float dt);
    // The nearest point to `at` outside every nearby vehicle's bounds (with room for the near
    // plane), from the traffic's own list of vehicles on the road.
    [[nodiscard]] glm::vec3 KeepClearOfVehicles(glm::vec3 at) const;
    [[nodiscard]] CarController* Car() const;
    engine::Routine FlyIn();
    // Runs the shake up to its next end-of-frame wait; false once it has settled.
    bool StepShake();
    // Lives as long as the object is active and resumes the shake at each frame's end, so a hit
    // starts a shake without making a routine.
    engine::Routine ShakeSteps();

    static inline engine::SceneInstance<CameraController> _instance;

    engine::Ref<CarController> _carController;
    glm::vec3 _shakePosition{0.0f};
    float _animationZOffset = 0.0f;
    float _cameraSpeed = 0.0f;  // m/s
    glm::vec3 _oldCarPosition{0.0f};
    glm::vec3 _carPosition{0.0f};
    // Road travelled (wrapped distance + z) last frame: the speed stays true across a wrap.
    float _oldCarDistance = 0.0f;
    bool _hasOldCarPosition = false;
    glm::vec3 _startingPosition{0.0f};
    glm::vec3 _targetPosition{0.0f};
    glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _cameraAnimated = false;
    float _camFieldOfView = 60.0f;
    float _acceleration = 0.0f;
    bool _lightningShown = false;
    bool _waterDropsShown = false;
    bool _snowDropsShown = false;
    engine::RoutineHandle _cameraEnumerator;
    // Shakes draw from their own stream so a cosmetic effect never shifts the traffic's numbers.
    engine::Random _shakeRandom{0x5A4Bu};
    // The running shake: one at a time (a hit during a shake starts it over from the offset the
    // camera has), jumping from offset to offset in segments of 0.04 s until its end.
    engine::RoutineHandle _shakeSteps;
    bool _shaking = false;
    bool _shakeInSegment = false;
    float _shakeIntensity = 0.0f;
    double _shakeEndTime = 0.0;
    double _shakeSegmentEnd = 0.0;
    glm::vec3 _shakeStart{0.0f};
    glm::vec3 _shakeGoal{0.0f};
};

}  // namespace game
