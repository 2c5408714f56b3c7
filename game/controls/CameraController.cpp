// The race camera's views, per-frame follow, fly-in, shake and crash drift.
//
// Index: [Section] Instance · Lifecycle · Views · Follow · Fly-in and shake · Overlays
#include "game/controls/CameraController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Rotations.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/InGameController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Pedal response goals and rates: nitro pulls the chase views 1 m back within about half a
// second, gas 0.5 m within a second, braking brings them 0.5 m closer.
constexpr float NitroResponse = -1.0f;
constexpr float GasResponse = -0.5f;
constexpr float BrakeResponse = 0.5f;
constexpr float NitroResponseRate = 2.0f;  // per second
constexpr float PedalResponseRate = 1.0f;  // per second
constexpr float FovRate = 2.0f;            // per second
constexpr float RotationRate = 5.0f;       // per second

// Chase spots behind the motorbike (m) and heights (m).
constexpr float TopBehind = 5.0f;
constexpr float TopHeight = 3.0f;
constexpr float BackBehind = 3.0f;
constexpr float BackHeight = 2.0f;
constexpr float FrontLiftPullBack = 0.5f;  // m back per unit of front-lift value
// The crash drift keeps the camera between these heights (m).
constexpr float CrashMinHeight = 0.3f;
constexpr float CrashMaxHeight = 3.0f;
// The drift stops this far (m) behind the crashed motorbike, so the crash stays in the picture,
// low in it, below a dialog in the middle of the screen: the chase views come a little closer
// than their own distance, the rider's-eye views back off to see the bike.
constexpr float TopCrashKeepBack = 3.2f;
constexpr float BackCrashKeepBack = 3.0f;
constexpr float EyeCrashKeepBack = 3.0f;
constexpr float CrashPullBackRate = 8.0f;  // per second: a camera ahead of its spot eases back
// Backed off, the rider's-eye views look a little down onto the motorbike, level.
constexpr float EyeCrashPitchDegrees = 4.0f;
// The rider's head shows again once the camera backing off from it is this far (m) behind it.
constexpr float HeadClearance = 0.8f;
// Room (m) kept between the drifting camera and any vehicle's bounds: the near plane (0.25 m)
// reaches about 0.4 m out at its corners, and a shake moves the camera up to 0.1 m more.
constexpr float VehicleClearance = 0.6f;
// Vehicles further along the road than this (m) cannot reach the camera within a frame.
constexpr float VehicleReach = 25.0f;
// A push out of one vehicle can land in a neighbour's room: a few rounds settle it.
constexpr int ClearanceRounds = 4;

// Shake: full strength at 160 km/h; each jump lasts 0.04 s; goals within ±0.2 × strength.
constexpr float ShakeFullSpeed = 160.0f;
constexpr float ShakeSegmentSeconds = 0.04f;
constexpr float ShakeReach = 0.2f;
// The shake moves the world-space chase views more than the views riding on the motorbike.
constexpr float ChaseShakeScale = 0.5f;
constexpr float PivotShakeScale = 0.1f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

bool RidesOnTheMotorbike(CameraMode mode) {
    return mode == CameraMode::Front || mode == CameraMode::Hood;
}

float CrashKeepBack(CameraMode mode) {
    switch (mode) {
        case CameraMode::Top:
            return TopCrashKeepBack;
        case CameraMode::Back:
            return BackCrashKeepBack;
        default:
            return EyeCrashKeepBack;
    }
}

// The world box around every part of a vehicle; false for one with no meshes.
bool VehicleBounds(const AIController& vehicle, glm::vec3& min, glm::vec3& max) {
    bool any = false;
    for (const engine::MeshRenderer* renderer : vehicle.renderers) {
        if (renderer == nullptr || !renderer->mesh) {
            continue;
        }
        const engine::Bounds& bounds = renderer->mesh->GetBounds();
        const glm::mat4& toWorld = renderer->transform().LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z};
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f));
            min = any ? glm::min(min, world) : world;
            max = any ? glm::max(max, world) : world;
            any = true;
        }
    }
    return any;
}

}  // namespace

// [Section] Instance

CameraController* CameraController::Instance() {
    return _instance.Get();
}

void CameraController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(CameraController, &CameraController::ResetState);

// [Section] Lifecycle

void CameraController::Awake() {
    _instance.Claim(*this);
    if (cam == nullptr) {
        cam = gameObject().GetComponent<engine::Camera>();
    }
    _startingPosition = transform().Position();
}

void CameraController::OnEnable() {
    Subscribe(InGameController::screenTimerBegan, [this] { OnScreenTimerBegan(); });
    Subscribe(GameController::gameRestarted, [this] { OnGameRestarted(); });
    Subscribe(DataController::cameraChanged, [this] { ApplyCameraMode(); });
    Subscribe(DataController::qualityChanged, [this](int level) { ApplyQuality(level); });
    // The player's motorbike: contacts shake the view, a realignment or a steady ride settles it.
    Subscribe(CarController::crashed,
              [this](const CarController::Crash& crash) { ShakeCamera(crash.speedKmh); });
    Subscribe(CarController::hit,
              [this](const CarController::Hit& hit) { ShakeCamera(hit.speedKmh); });
    Subscribe(CarController::realigned, [this] { ResetCamera(); });
    Subscribe(CarController::steadied, [this] { ResetCamera(); });
    if (!_shakeSteps.IsRunning()) {
        // A deactivated object stopped the last one, and the shake with it where it was.
        _shaking = false;
        _shakeSteps = StartRoutine(ShakeSteps());
    }
}

void CameraController::Start() {
    _carController = GameController::PlayerCar;
    ApplyQuality(DataController::QualityLevel());
    if (cam != nullptr) {
        cam->nearClipPlane = NearClip;
    }
    // Before any row matched there is no previous row: the first one stands in.
    if (CurrentCameraSettings.mode == CameraMode::None && !cameraSettings.empty()) {
        CurrentCameraSettings = cameraSettings.front();
    }
    ApplyCameraMode();
    _startingPosition = transform().Position();
}

CarController* CameraController::Car() const {
    return _carController.Get();
}

void CameraController::ApplyQuality(int level) {
    if (cam != nullptr) {
        cam->farClipPlane = level == 0 ? FarClipLowQuality : FarClipHighQuality;
    }
}

// [Section] Views

void CameraController::ApplyCameraMode() {
    const CameraMode saved = DataController::CameraMode();
    // Every matching row wins in turn, so the last one stays; with none the previous stays.
    for (const CameraSettings& row : cameraSettings) {
        if (row.mode == saved) {
            CurrentCameraSettings = row;
        }
    }
    const CameraMode mode = CurrentCameraSettings.mode;
    if (mode == CameraMode::None) {
        return;
    }
    CarController* car = Car();
    engine::Transform& self = transform();
    // A view picked during a crash waits for the realignment to ride on the motorbike again:
    // the crash drift keeps the camera off a motorbike lying in the road.
    const bool crashed = car != nullptr && car->carStatus == CarStatus::Crashed;
    if (car != nullptr && RidesOnTheMotorbike(mode) && !crashed) {
        // A motorbike without the pivot carries the camera on its own origin instead.
        // The front view rides on the body's eye anchor where there is one, so a lift and a
        // lean carry it with the bars it shows.
        engine::Transform* front = car->eyePivot != nullptr ? car->eyePivot : car->headPivot;
        engine::Transform* pivot = mode == CameraMode::Front ? front : car->camPivot;
        if (pivot == nullptr) {
            pivot = &car->transform();
        }
        self.SetParent(pivot, false);
        if (mode == CameraMode::Hood) {
            self.SetLocalPosition(glm::vec3(0.0f));
        }
        self.SetLocalRotation(engine::IdentityRotation());
    } else if (self.Parent() != nullptr) {
        self.SetParent(nullptr, true);
    }
    if (car != nullptr) {
        car->HideRider(RidesOnTheMotorbike(mode) && !crashed);
    }
    _camFieldOfView = CurrentCameraSettings.fov;
    if (cam != nullptr) {
        cam->fieldOfView = CurrentCameraSettings.fov;
    }
}

void CameraController::ResetCamera() {
    if (transform().Parent() != nullptr) {
        transform().SetParent(nullptr, true);
    }
    transform().SetPosition(_startingPosition);
    _animationZOffset = 0.0f;
    ApplyCameraMode();
}

// [Section] Follow

void CameraController::LateUpdate() {
    Follow(engine::Time::deltaTime());
}

void CameraController::Follow(float dt) {
    CarController* car = Car();
    if (car == nullptr) {
        return;
    }
    if (GameController::IsNitroActive) {
        _acceleration = Lerp(_acceleration, NitroResponse, Clamp01(dt * NitroResponseRate));
    } else if (InputController::isGasPressed) {
        _acceleration = Lerp(_acceleration, GasResponse, Clamp01(dt * PedalResponseRate));
    } else if (InputController::isBrakePressed) {
        _acceleration = Lerp(_acceleration, BrakeResponse, Clamp01(dt * PedalResponseRate));
    } else {
        _acceleration = Lerp(_acceleration, 0.0f, Clamp01(dt * PedalResponseRate));
    }
    _camFieldOfView =
        CurrentCameraSettings.fov + (GameController::IsNitroActive ? NitroFovBoost : 0.0f);

    const CameraMode mode = CurrentCameraSettings.mode;
    engine::Transform& self = transform();
    const glm::vec3 carNow = car->GetPosition();
    const float carDistance = car->TotalDistance + carNow.z;
    if (car->carStatus == CarStatus::Crashed) {
        // The rider's-eye views cut to a spot behind the crash: gliding back there from the
        // rider's head would pass through the rider.
        const bool cut = self.Parent() != nullptr && RidesOnTheMotorbike(mode);
        if (self.Parent() != nullptr) {
            self.SetParent(nullptr, true);
        }
        _carPosition.z += _cameraSpeed * dt;
        _cameraSpeed = std::max(0.0f, _cameraSpeed - CrashDriftDeceleration * dt);
        const float behind =
            mode == CameraMode::Top ? -TopBehind : (mode == CameraMode::Back ? -BackBehind : 0.0f);
        float z = _carPosition.z + _animationZOffset + behind;
        const float keepBackZ = carNow.z - CrashKeepBack(mode);
        if (cut) {
            z = keepBackZ;
        } else if (z > keepBackZ) {
            // A chase view stops at its spot; a camera ahead of it backs off.
            const float currentZ = self.Position().z;
            z = currentZ > keepBackZ ? std::max(keepBackZ, Lerp(currentZ, keepBackZ,
                                                                Clamp01(dt * CrashPullBackRate)))
                                     : keepBackZ;
        }
        _targetPosition = KeepClearOfVehicles(
            {_carPosition.x, std::clamp(self.Position().y, CrashMinHeight, CrashMaxHeight), z});
        if (RidesOnTheMotorbike(mode)) {
            _targetRotation = engine::Euler(EyeCrashPitchDegrees, 0.0f, 0.0f);
            if (cut) {
                self.SetRotation(_targetRotation);
            }
            if (car->IsRiderHidden() && car->headPivot != nullptr &&
                _targetPosition.z < car->headPivot->Position().z - HeadClearance) {
                car->HideRider(false);
            }
        }
    } else {
        _carPosition = carNow;
        // A paused frame (dt 0) keeps the last speed rather than dividing by nothing.
        if (dt > 0.0f && _hasOldCarPosition) {
            _cameraSpeed = (carDistance - _oldCarDistance) / dt;
        }
        const float s = car->SteeringAngle;
        const float v = car->CurrentSpeed;
        const float f = car->FrontLiftAngle;
        const float a = _acceleration;
        const float x = car->XRotationFactor();
        switch (mode) {
            case CameraMode::Top:
                _targetPosition = {
                    _carPosition.x + 0.3f * s, TopHeight,
                    _carPosition.z + _animationZOffset + a - TopBehind - FrontLiftPullBack * f};
                _targetRotation =
                    engine::Euler(std::clamp(20.0f - v / 100.0f, 10.0f, 50.0f), 0.0f, -3.0f * s);
                break;
            case CameraMode::Back:
                _targetPosition = {
                    _carPosition.x + 0.1f * s, BackHeight,
                    _carPosition.z + _animationZOffset + a - BackBehind - FrontLiftPullBack * f};
                _targetRotation = engine::Euler(10.0f - f, 0.0f, -3.0f * s);
                break;
            case CameraMode::Front:
                _targetPosition = glm::vec3(0.0f);
                _targetRotation = engine::Euler(5.0f * a, 7.0f * s, 0.5f * x * s);
                break;
            case CameraMode::Hood:
                _targetPosition = {0.1f * s, 0.0f, 0.0f};
                _targetRotation = engine::Euler(5.0f * a, 7.0f * s, 0.8f * x * s);
                break;
            case CameraMode::None:
                break;
        }
    }

    if (mode != CameraMode::None) {
        if (self.Parent() != nullptr) {
            self.SetLocalPosition(_targetPosition + PivotShakeScale * _shakePosition);
        } else {
            self.SetPosition(_targetPosition + ChaseShakeScale * _shakePosition);
        }
        self.SetLocalRotation(
            engine::Lerp(self.LocalRotation(), _targetRotation, std::min(1.0f, dt * RotationRate)));
    }
    if (cam != nullptr) {
        cam->fieldOfView = Lerp(cam->fieldOfView, _camFieldOfView, Clamp01(dt * FovRate));
    }
    _oldCarPosition = carNow;
    _oldCarDistance = carDistance;
    _hasOldCarPosition = true;
}

glm::vec3 CameraController::KeepClearOfVehicles(glm::vec3 at) const {
    const TrafficController* traffic = TrafficController::Instance();
    if (traffic == nullptr) {
        return at;
    }
    for (int round = 0; round < ClearanceRounds; ++round) {
        bool moved = false;
        for (const AIController* vehicle : traffic->activeAI) {
            if (vehicle == nullptr ||
                std::abs(vehicle->transform().Position().z - at.z) > VehicleReach) {
                continue;
            }
            glm::vec3 min;
            glm::vec3 max;
            if (!VehicleBounds(*vehicle, min, max)) {
                continue;
            }
            min -= glm::vec3(VehicleClearance);
            max += glm::vec3(VehicleClearance);
            if (at.x <= min.x || at.x >= max.x || at.y <= min.y || at.y >= max.y || at.z <= min.z ||
                at.z >= max.z) {
                continue;
            }
            // Out by the shortest way: behind, ahead, to either side, or over the roof while
            // that stays under the drift's ceiling (never down: the road is there).
            glm::vec3 best{at.x, at.y, min.z};
            float bestMove = at.z - min.z;
            const auto consider = [&](glm::vec3 candidate, float move) {
                if (move < bestMove) {
                    best = candidate;
                    bestMove = move;
                }
            };
            consider({at.x, at.y, max.z}, max.z - at.z);
            consider({min.x, at.y, at.z}, at.x - min.x);
            consider({max.x, at.y, at.z}, max.x - at.x);
            if (max.y <= CrashMaxHeight) {
                consider({at.x, max.y, at.z}, max.y - at.y);
            }
            at = best;
            moved = true;
        }
        if (!moved) {
            break;
        }
    }
    return at;
}

// [Section] Fly-in and shake

void CameraController::OnScreenTimerBegan() {
    if (_cameraAnimated || ApplicationController::CurrentGameType == GameType::Multiplayer) {
        return;
    }
    _cameraAnimated = true;
    _cameraEnumerator = StartRoutine(FlyIn());
}

void CameraController::OnGameRestarted() {
    StopRoutine(_cameraEnumerator);
    _cameraEnumerator = {};
    _cameraAnimated = false;
}

engine::Routine CameraController::FlyIn() {
    const double startTime = engine::Time::timeAsDouble();
    for (;;) {
        const float elapsed = static_cast<float>(engine::Time::timeAsDouble() - startTime);
        if (elapsed >= FlyInSeconds) {
            break;
        }
        _animationZOffset =
            FlyInDistance -
            FlyInDistance * Clamp01(starterAnimationCurve.Evaluate(elapsed / FlyInSeconds));
        co_await engine::NextFrame();
    }
    _animationZOffset = 0.0f;
    _cameraEnumerator = {};
}

float CameraController::ShakeIntensity(float carSpeed) {
    return std::clamp(carSpeed / ShakeFullSpeed, 0.1f, 1.0f);
}

float CameraController::ShakeDuration(float carSpeed) {
    return std::clamp(carSpeed / ShakeFullSpeed, 0.2f, 0.4f);
}

void CameraController::ShakeCamera(float carSpeed) {
    if (!gameObject().ActiveInHierarchy()) {
        return;
    }
    if (!_shakeSteps.IsRunning()) {
        _shakeSteps = StartRoutine(ShakeSteps());  // only after someone stopped every routine
    }
    _shakeIntensity = ShakeIntensity(carSpeed);
    _shakeEndTime = engine::Time::timeAsDouble() + ShakeDuration(carSpeed);
    _shakeInSegment = false;
    _shaking = StepShake();
}

bool CameraController::StepShake() {
    for (;;) {
        const double now = engine::Time::timeAsDouble();
        if (!_shakeInSegment) {
            if (!(now < _shakeEndTime)) {
                _shakePosition = glm::vec3(0.0f);
                return false;
            }
            _shakeStart = _shakePosition;
            _shakeGoal = {_shakeRandom.Range(-ShakeReach, ShakeReach) * _shakeIntensity,
                          _shakeRandom.Range(-ShakeReach, ShakeReach) * _shakeIntensity, 0.0f};
            _shakeSegmentEnd = now + ShakeSegmentSeconds;
            _shakeInSegment = true;
        }
        if (now < _shakeSegmentEnd) {
            const float left = static_cast<float>(_shakeSegmentEnd - now);
            _shakePosition = glm::mix(_shakeStart, _shakeGoal, Clamp01(left / ShakeSegmentSeconds));
            return true;
        }
        _shakeInSegment = false;
    }
}

engine::Routine CameraController::ShakeSteps() {
    for (;;) {
        co_await engine::EndOfFrame();
        if (_shaking) {
            _shaking = StepShake();
        }
    }
}

// [Section] Overlays

namespace {
void ShowOverlay(engine::GameObject* overlay, bool show) {
    if (overlay != nullptr) {
        overlay->SetActive(show);
    }
}
}  // namespace

void CameraController::ShowLightning(bool show) {
    _lightningShown = show;
    ShowOverlay(lightning, show);
}

void CameraController::ShowWaterDrops(bool show) {
    _waterDropsShown = show;
    ShowOverlay(waterDrops, show);
}

void CameraController::ShowSnowDrops(bool show) {
    _snowDropsShown = show;
    ShowOverlay(snowDrops, show);
}

}  // namespace game
