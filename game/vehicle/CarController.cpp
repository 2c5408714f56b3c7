// The motorbike's motion (speed, gears, revolutions, steering, lean, front lift, level wrap,
// finish line) and its contacts (traffic, road side, crash, realignment, blinking, reset).
//
// Index: [Section] Creation · Preparation · Per-frame · Driving dynamics · Contacts ·
// Road side · Recovery · Paint, lights, mirrors
#include "game/vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/ExhaustController.h"
#include "game/vehicle/RiderController.h"

namespace game {
namespace {

// [Section] Numbers of the rules (km/h, seconds, metres, degrees)
constexpr float CrashedSlowdownKmhPerSecond = 200.0f;  // a crashed motorbike slides to a stop
constexpr float DragKmhPerSecond = 5.0f;               // without gas, and under gas too
constexpr float NitroAccelerationFactor = 4.0f;
constexpr float NitroSpeedBonusKmh = 50.0f;     // nitro may push past the top speed by this
constexpr float FrontLiftSteeringLoss = 0.75f;  // a full lift keeps a quarter of the steering
constexpr float CorneringSteering = 0.3f;       // steering beyond this in gear 3+ is cornering
constexpr int CorneringGear = 3;
constexpr float GearDownMarginKmh = 20.0f;  // a gear drops 20 km/h below its start
constexpr float OneGearIdleKmh = 20.0f;     // gear table entry 1 of a one-gear motorbike
constexpr float FrontLiftDownRate = 1.3f;   // the lift comes down 1.3 times as fast
constexpr float StrafeFactor = 0.08f;       // m per second per handling unit at full steering
constexpr float ScoreFromKmh = 60.0f;       // score counts above this speed
constexpr float ScorePerKmhCubed = 1e-6f;   // points per frame per (km/h)^3
constexpr float HighSpeedKmh = 100.0f;
constexpr float LevelWrapMarginMetres = 20.0f;  // the road moves back 20 m past its end
constexpr float EngineLoadMarginKmh = 3.0f;     // at V − 3 the engine sounds loaded
constexpr float FootprintLeanFactor = 0.3f;     // m of footprint shift per unit tan(lean)
constexpr float SideContactSlowdownKmhPerSecond = 1.3f;
constexpr float FrontContactSmallHitSeconds = 0.5f;
constexpr float FrontContactSpeedGapKmh = 1.0f;  // held 1 km/h below the vehicle ahead
constexpr float FrontBounceFactor = 0.5f;        // bounce: u − 0.5 × (v − u)
constexpr float BackContactVehicleSlowerKmh = 2.0f;
constexpr float RoadSideCrashKmh = 50.0f;
constexpr float RoadSideHitLossKmh = 15.0f;
constexpr float RoadSideRearmMetres = 0.2f;  // back this far inside the edge before it counts again
constexpr float MaximumCrashThresholdKmh = 30.0f;
constexpr float MinimumCrashThresholdKmh = 1.0f;
constexpr float CrashThresholdFromKmh = 200.0f;
// 0.3 km/h of threshold per km/h under 200, applied as × 3 ÷ 10 so that round speeds meet their
// thresholds exactly (150 km/h: 15; 0.3f itself rounds up and would make that 15.0000006).
constexpr float CrashThresholdTenths = 3.0f;
constexpr float BodyLeanShift = 0.01f;      // m of body shift per degree of lean
constexpr float ShadowLeanShift = 0.0075f;  // m of shadow shift per degree of lean
constexpr float ShadowHeight = 0.01f;       // m above the road
// The crash as a player sees it (visual only: the slide the rules read is the root's): the
// motorbike and its rider go over onto their side, away from what they hit, and slew round as
// they slide, faster crashes further.
constexpr float CrashPoseSeconds = 0.5f;
constexpr float CrashRollDegrees = 78.0f;
constexpr float CrashYawDegreesPerKmh = 0.4f;
constexpr float CrashMinYawDegrees = 20.0f;
constexpr float CrashMaxYawDegrees = 70.0f;
constexpr float CrashLyingPivotHeight = 0.3f;  // m: about half a motorbike's width

// Light parts whose visibility the lights, not the blinking, decide.
constexpr std::array<std::string_view, 5> LightPartNames{"light_ground", "far_lights", "stop_left",
                                                         "stop_right", "stop_middle"};

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

bool IsLightPart(const engine::MeshRenderer& renderer) {
    const std::string& name = renderer.gameObject().Name();
    return std::find(LightPartNames.begin(), LightPartNames.end(), name) != LightPartNames.end();
}

CarController* MakeMotorbike(std::string_view model, CarType carType) {
    // A stale or empty saved model rides the catalogue's first motorbike, as the catalogue
    // look-up promises, rather than no motorbike at all.
    std::string path = "Cars/";
    path += ApplicationController::GetCarWithModel(model).model;
    engine::GameObject* object = engine::Resources::Instantiate(path);
    if (object == nullptr) {
        return nullptr;
    }
    auto* car = object->GetComponent<CarController>();
    if (car == nullptr) {
        engine::Log::Error("motorbike: template {} has no CarController", path);
        engine::Destroy(*object);
        return nullptr;
    }
    engine::Transform& transform = object->transform();
    transform.SetLocalScale(transform.LocalScale() * CarController::InstantiateScale);
    car->carType = carType;
    const CarData& data = car->GetCarData();
    car->HalfWidth = data.size.x * 0.5f;
    car->HalfLength = data.size.y * 0.5f;
    return car;
}

}  // namespace

void CarController::ResetState() {
    for (auto* event : {&realigned, &steadied, &stopped}) {
        event->Clear();
    }
    crashed.Clear();
    hit.Clear();
    engineRevved.Clear();
}

LANESPLIT_REGISTER_RESET(CarController, &CarController::ResetState);

// [Section] Creation

CarController* CarController::InstantiatePlayer(std::string_view model) {
    CarController* car = MakeMotorbike(model, CarType::Player);
    if (car == nullptr) {
        return nullptr;
    }
    car->PaintWithLastSelection();
    car->Prepare();
    return car;
}

CarController* CarController::InstantiateOpponent(std::string_view model, int colorID, int decalID,
                                                  int tireID) {
    CarController* car = MakeMotorbike(model, CarType::Opponent);
    if (car == nullptr) {
        return nullptr;
    }
    const CachedCarData& cached = car->GetCachedCarData();
    car->SetColor(ItemAt(cached.availableColors, colorID));
    car->SetDecal(ItemAt(cached.availableDecals, decalID));
    car->SetTires(ItemAt(cached.availableTires, tireID));
    car->Prepare();
    return car;
}

const CarData& CarController::GetCarData() {
    if (_carData == nullptr) {
        _carData = &ApplicationController::GetCarWithModel(model);
    }
    return *_carData;
}

const CachedCarData& CarController::GetCachedCarData() {
    if (!_cachedCarData) {
        _cachedCarData.emplace(GetCarData());
    }
    return *_cachedCarData;
}

void CarController::PaintWithLastSelection() {
    const CachedCarData& cached = GetCachedCarData();
    SetColor(cached.lastSelectedColor);
    SetDecal(cached.lastSelectedDecal);
    SetTires(cached.lastSelectedTire);
}

void CarController::Awake() {
    // The mirror camera arrives with the renderer; until then the rule is kept as a flag.
    _qualityLevel = DataController::QualityLevel();
    _mirrorsEnabled = false;
}

void CarController::OnEnable() {
    Subscribe(DataController::qualityChanged, [this](int level) { ApplyQuality(level); });
    ApplyQuality(DataController::QualityLevel());
}

void CarController::OnDisable() {
    _mirrorsEnabled = false;
}

// [Section] Preparation

void CarController::Prepare() {
    const CarData& data = GetCarData();
    const CachedCarData& cached = GetCachedCarData();

    InputController::ResetControls();
    _inGame = true;

    HasExtraLife = cached.hasExtraLife;
    _startLaneIndex = 2;
    _xRotationFactor = data.xRotationFactor;
    _availableRoadWidth = RoadWidth - HalfWidth;
    _currentStrafeSpeed = cached.upgradedHandling;

    BuildGearTable(cached.maxEngineGear, cached.upgradedMaxSpeed, _speedAtGears);
    if (ApplicationController::CurrentGameType != GameType::Multiplayer) {
        _baseSpeed = _speedAtGears[1];
    }
    CurrentSpeed = _baseSpeed;

    _muzzles.clear();
    _exhausts.clear();
    _exhaustControllers.clear();
    for (engine::Transform* outlet : muzzleContainers) {
        for (std::string_view path :
             {std::string_view("Effects/muzzle"), std::string_view("Effects/exhaust")}) {
            engine::GameObject* effect = engine::Resources::Instantiate(path, outlet->gameObject());
            if (effect == nullptr) {
                continue;
            }
            effect->transform().SetLocalPosition(glm::vec3(0.0f));
            effect->transform().SetLocalRotation(engine::IdentityRotation());
            if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
                (path == "Effects/muzzle" ? _muzzles : _exhausts).push_back(particles);
            }
            if (path == "Effects/exhaust") {
                auto* exhaust = effect->GetComponent<ExhaustController>();
                _exhaustControllers.push_back(
                    exhaust != nullptr ? exhaust : &effect->AddComponent<ExhaustController>());
            }
        }
    }

    SetLights(ApplicationController::CurrentTimeOfDay == TimeOfDay::Night);
    ApplyQuality(_qualityLevel);
    // The rider template arrives with its own issue; a motorbike rides without one until then.
    if (bodyTransform != nullptr && engine::Resources::Contains("Driver/Rider")) {
        if (engine::GameObject* rider =
                engine::Resources::Instantiate("Driver/Rider", bodyTransform->gameObject())) {
            rider->transform().SetLocalPosition(glm::vec3(0.0f));
            rider->transform().SetLocalRotation(engine::IdentityRotation());
            rider->transform().SetLocalScale(glm::vec3(1.0f));
            _rider = rider->GetComponent<RiderController>();
        }
    }

    // Every renderer of the motorbike and its rider blinks, except the light parts, which the
    // lights switch on their own (a blink must never light a stop lamp by day).
    _renderers.clear();
    std::vector<engine::MeshRenderer*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (engine::MeshRenderer* renderer : all) {
        // The rider's parts blink through the rider, which keeps a hidden head hidden.
        if (_rider != nullptr && renderer->gameObject().IsChildOf(_rider->gameObject())) {
            continue;
        }
        if (!IsLightPart(*renderer)) {
            _renderers.push_back(renderer);
        }
    }
}

void CarController::BuildGearTable(int maxEngineGear, float maxSpeed, std::vector<float>& table) {
    const int m = std::max(1, maxEngineGear);
    table.assign(static_cast<std::size_t>(m + 2), 0.0f);
    if (m == 1) {
        table[1] = OneGearIdleKmh;
        table[2] = maxSpeed;
        return;
    }
    for (int i = 0; i <= m + 1; ++i) {
        table[static_cast<std::size_t>(i)] =
            maxSpeed / static_cast<float>(m + 1) * static_cast<float>(i);
    }
}

float CarController::RpmForSpeed(const std::vector<float>& table, int gear, float speed,
                                 float maxSpeed) {
    const auto at = [&table](int i) { return table[static_cast<std::size_t>(i)]; };
    if (maxSpeed <= 1.0f) {
        // A motorbike without a top speed: the table collapses; keep the idle revolutions.
        return at(2) > 0.0f ? 500.0f + (speed - at(1) + 1.0f) / at(2) * 2500.0f : 500.0f;
    }
    if (gear <= 1) {
        return 500.0f + (speed - at(1) + 1.0f) / (at(2) - at(1)) * 2500.0f;
    }
    return 2000.0f + (speed - at(gear) + 1.0f) / (at(gear + 1) - at(gear)) * 1000.0f;
}

// [Section] Per-frame

void CarController::Update() {
    if (!GameController::IsRideLive()) {
        return;
    }
    // The online opponent is placed from its recorded samples by the online replay.
    if (carType == CarType::Opponent) {
        return;
    }
    EndDueSmallHits();
    const float dt = engine::Time::deltaTime();
    if (carStatus == CarStatus::Crashed || GameController::IsOnlineRaceFinished()) {
        SlideCrashed(dt);
        return;
    }
    Drive(dt);
}

void CarController::SlideCrashed(float dt) {
    if (bodyTransform != nullptr) {
        bodyTransform->SetLocalRotation(engine::IdentityRotation());
    }
    transform().Translate(glm::vec3(0.0f, 0.0f, CurrentSpeed * SpeedFactor * dt),
                          engine::Space::World);
    CurrentSpeed = std::max(0.0f, CurrentSpeed - CrashedSlowdownKmhPerSecond * dt);
    if (carStatus == CarStatus::Crashed) {
        PoseCrashed(dt);
    }
}

void CarController::BeginCrashPose(bool fallRight, float speedKmh) {
    if (pivotOrbit != nullptr && !_crashPosed) {
        _pivotRest = pivotOrbit->LocalPosition();
    }
    _crashPosed = true;
    _crashPoseSeconds = 0.0f;
    const float side = fallRight ? 1.0f : -1.0f;
    // A negative roll leans the motorbike to its right, as steering right does.
    _crashRollDegrees = -side * CrashRollDegrees;
    _crashYawDegrees =
        side * std::clamp(speedKmh * CrashYawDegreesPerKmh, CrashMinYawDegrees, CrashMaxYawDegrees);
}

void CarController::PoseCrashed(float dt) {
    if (pivotOrbit == nullptr) {
        return;
    }
    _crashPoseSeconds += dt;
    const float t = Clamp01(_crashPoseSeconds / CrashPoseSeconds);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // falls fast, settles gently
    pivotOrbit->SetLocalRotation(
        engine::Euler(0.0f, _crashYawDegrees * eased, _crashRollDegrees * eased));
    // The lift pivot stands above the road: the motorbike lying on its side comes down onto it.
    const float drop = std::max(0.0f, _pivotRest.y - CrashLyingPivotHeight) * eased;
    pivotOrbit->SetLocalPosition(_pivotRest - glm::vec3(0.0f, drop, 0.0f));
}

void CarController::ClearCrashPose() {
    _crashPoseSeconds = 0.0f;
    _crashRollDegrees = 0.0f;
    _crashYawDegrees = 0.0f;
    if (pivotOrbit != nullptr && _crashPosed) {
        pivotOrbit->SetLocalRotation(engine::IdentityRotation());
        pivotOrbit->SetLocalPosition(_pivotRest);
    }
    _crashPosed = false;
}

void CarController::Drive(float dt) {
    const CachedCarData& cached = GetCachedCarData();
    const float u = CurrentSpeed;
    const float v = cached.upgradedMaxSpeed;
    const int maxGear = std::max(1, cached.maxEngineGear);
    const bool inGame = GameController::Status == GameStatus::InGame;
    float speed = u;
    bool cornering = false;

    // 1. Input
    if (inGame) {
        SteeringAngle = InputController::steeringAngle;
        if (_frontLifting || _frontLifted || _frontLiftDowning) {
            SteeringAngle *= 1.0f - FrontLiftSteeringLoss * FrontLiftDuration;
        }
        cornering = CurrentGear >= CorneringGear && std::abs(SteeringAngle) > CorneringSteering;
        if (InputController::isBrakePressed) {
            speed -= cached.upgradedBraking * dt;
            // A bump lets the brake go below the idle speed, but never into reverse.
            speed = std::max(speed, carStatus == CarStatus::SmallHit ? 0.0f : _baseSpeed);
            turnStopsOn();
        } else if (InputController::isGasPressed || GameController::IsNitroDown) {
            const bool nitro = GameController::IsNitroActive;
            const float n = nitro ? NitroAccelerationFactor : 1.0f;
            if (!_isChangingGear) {
                TurnStopsOff();
                const float a = cached.upgradedAcceleration;
                const auto g = static_cast<float>(CurrentGear);
                if (maxGear == 1) {
                    speed += n * dt * (a / 3.5f) * ((v - speed + 20.0f) / a);
                } else if (CurrentGear >= 2 && cornering) {
                    speed += n * dt * (a / g + 0.5f * g) * 0.5f;
                } else if (CurrentGear >= 2) {
                    speed += n * dt * a / (1.5f * g);
                } else {
                    speed += n * dt * a;
                }
                if (nitro) {
                    speed = std::min(speed, v + NitroSpeedBonusKmh);
                } else if (u <= v) {
                    speed = std::min(speed, v);
                } else {
                    // Nitro just ended above the top speed: no gain; drag brings it down.
                    speed = u;
                }
            }
        } else {
            TurnStopsOff();
        }
    }

    // 2. Drag, never below the idle speed.
    if (speed > _baseSpeed && !_isChangingGear) {
        speed = std::max(_baseSpeed, speed - DragKmhPerSecond * dt);
    }
    CurrentSpeed = speed;

    // 3.-5. Revolutions and gears. A shift's revolution sweep would start with the present
    // revolutions as its target and so end at once: the revolutions follow the speed directly.
    CurrentRpm = RpmForSpeed(_speedAtGears, CurrentGear, speed, v);
    if (speed > _speedAtGears[static_cast<std::size_t>(CurrentGear + 1)]) {
        if (CurrentGear < maxGear) {
            ++CurrentGear;
        }
        PlayMuzzleFlashes();
    }
    if (speed < _speedAtGears[static_cast<std::size_t>(CurrentGear)] - GearDownMarginKmh) {
        if (CurrentGear > 1) {
            --CurrentGear;
        }
        PlayMuzzleFlashes();
    }

    // 6. Smoothed acceleration (drives the pitch). No step at a frozen clock: the factor is 0
    // and the rate would divide by zero.
    if (dt > 0.0f) {
        const float rate = std::clamp((speed - u) / (dt * 100.0f), -1.0f, 1.0f);
        _acceleration += (rate - _acceleration) * Clamp01(dt * 5.0f);
    }

    // 7. Front lift
    if (_frontLifting) {
        FrontLiftDuration += dt;
        FrontLiftAngle = frontLiftCurve.Evaluate(FrontLiftDuration);
        if (FrontLiftDuration >= 1.0f) {
            _frontLifting = false;
            _frontLifted = true;
            FrontLiftDuration = 1.0f;
        }
    } else if (_frontLiftDowning) {
        FrontLiftDuration -= FrontLiftDownRate * dt;
        FrontLiftAngle = frontLiftDownCurve.Evaluate(FrontLiftDuration);
        if (FrontLiftDuration <= 0.0f) {
            FrontLiftDuration = 0.0f;
            _frontLiftDowning = false;
        }
    } else if (!_frontLifted) {
        float pitch = 0.0f;
        if (_acceleration > 0.3f) {
            pitch = _acceleration - 0.3f;
        } else if (_acceleration < -0.3f) {
            pitch = (_acceleration + 0.3f) * 0.2f;
        }
        FrontLiftAngle += (pitch - FrontLiftAngle) * Clamp01(dt * 10.0f);
    }

    // 8. Pitch and lean (visual only)
    if (pivotOrbit != nullptr) {
        const glm::quat target =
            engine::AngleAxis(FrontLiftAngle * FrontLiftPitchDegrees, engine::WorldRight);
        pivotOrbit->SetLocalRotation(engine::Lerp(pivotOrbit->LocalRotation(), target, dt * 30.0f));
    }
    _yRotationAngle = SteeringAngle * std::clamp(150.0f / speed, 1.0f, 3.0f) * 5.0f;
    _zRotationAngle = -(SteeringAngle * _xRotationFactor) * std::clamp(speed / 150.0f, 0.5f, 1.0f);
    _targetRotation = engine::Euler(FrontLiftAngle * FrontLiftBodyDegrees, 0.0f, _zRotationAngle);
    const float leanStep = Clamp01(dt * 10.0f);
    if (bodyTransform != nullptr) {
        bodyTransform->SetLocalRotation(
            engine::Lerp(bodyTransform->LocalRotation(), _targetRotation, dt * 10.0f));
        glm::vec3 local = bodyTransform->LocalPosition();
        local.x += (_zRotationAngle * BodyLeanShift - local.x) * leanStep;
        bodyTransform->SetLocalPosition(local);
    }
    if (shadowGameTransform != nullptr) {
        glm::vec3 local = shadowGameTransform->LocalPosition();
        local.x += (_zRotationAngle * ShadowLeanShift - local.x) * leanStep;
        local.y += (ShadowHeight - local.y) * leanStep;
        shadowGameTransform->SetLocalPosition(local);
    }
    if (steeringTransform != nullptr) {
        glm::vec3 angles = steeringTransform->LocalEulerAngles();
        angles.y = _yRotationAngle;
        steeringTransform->SetLocalEulerAngles(angles);
    }

    // 9. Movement along the road and across it
    engine::Transform& self = transform();
    const glm::vec3 from = self.Position();
    const glm::vec3 to{from.x + dt * _currentStrafeSpeed * SteeringAngle * StrafeFactor, 0.0f,
                       from.z + speed * SpeedFactor * dt};
    self.SetPosition(to);
    const glm::vec3 step = to - from;
    const float stepLength = glm::length(step);
    const glm::vec3 direction = stepLength > 0.00001f ? step / stepLength : glm::vec3(0.0f);
    const glm::vec3 facing = direction + engine::WorldForward;
    if (glm::dot(facing, facing) >= 1e-10f) {
        self.SetRotation(engine::Slerp(self.Rotation(), engine::LookRotation(facing), dt * 5.0f));
    }

    // 10. Driving dynamics, then the road side
    DrivingDynamics(dt);
    CheckRoadSide();

    // 11. Engine sound and the run values
    if (inGame) {
        const bool rose = CurrentSpeed > u;
        const bool loaded = (rose && !cornering) ? true : CurrentSpeed >= v - EngineLoadMarginKmh;
        engineRevved.Raise(CurrentRpm / MaxRpm, loaded);
        if (CurrentSpeed > ScoreFromKmh) {
            GameController::SelfScore += engine::Time::timeScale() * CurrentSpeed * CurrentSpeed *
                                         CurrentSpeed * ScorePerKmhCubed;
        }
        if (CurrentSpeed >= HighSpeedKmh) {
            GameController::FinalHighspeedDuration += dt;
        }
        if (_frontLifted) {
            GameController::FinalFrontliftDuration += dt;
        }
    }

    // 12. Hard brake at a race end, on the real clock so it runs out while time is frozen.
    if (InputController::isHardBrake) {
        CurrentSpeed += (0.0f - CurrentSpeed) * Clamp01(engine::Time::unscaledDeltaTime());
    }
}

// [Section] Driving dynamics

void CarController::DrivingDynamics(float dt) {
    const float spinDegrees = CurrentSpeed * SpeedFactor * dt / OriginalTireHeight * 20.0f;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, tires.size()); ++i) {
        tires[i]->Rotate(glm::vec3(spinDegrees, 0.0f, 0.0f), engine::Space::Self);
    }
    if (carType != CarType::Player) {
        return;
    }
    if (carStatus == CarStatus::Blinking) {
        Blink(dt);
    }
    const int lane = TrafficController::LaneOf(transform().Position().x);
    if (lane >= 0) {
        CurrentLaneIndex = lane;
    }
    WrapLevel();
    CheckFinish();
}

void CarController::Blink(float dt) {
    if (_currentBlinkDuration > SingleBlinkDuration) {
        FlipRenderers();
        _currentBlinkDuration = 0.0f;
    }
    _currentBlinkDuration += dt;
    _totalBlinkDuration += dt;
    if (_totalBlinkDuration >= InvulnerableDuration) {
        SetAllRenderers(true);
        _currentBlinkDuration = 0.0f;
        _totalBlinkDuration = 0.0f;
        carStatus = CarStatus::Normal;
        steadied.Raise();
    }
}

void CarController::WrapLevel() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) {
        return;
    }
    const float levelLength = level->levelLength;
    glm::vec3 position = transform().Position();
    if (levelLength <= 0.0f || position.z < levelLength + LevelWrapMarginMetres) {
        return;
    }
    TotalDistance += levelLength;
    position.z -= levelLength;
    transform().SetPosition(position);
    if (TrafficController* traffic = TrafficController::Instance()) {
        traffic->MoveToStart();
    }
    RideTelemetry::wrap.Raise(levelLength);
    if (GameController* game = GameController::Instance()) {
        game->PlayerWrapped(TotalDistance, levelLength);
    }
}

void CarController::CheckFinish() {
    if (_finishReported) {
        return;
    }
    const float finish = GameController::FinishDistanceMetres();
    if (finish > 0.0f && TotalDistance + transform().Position().z >= finish) {
        _finishReported = true;
        RideTelemetry::finish.Raise();
    }
}

// [Section] Contacts

TrafficRect CarController::Rect() const {
    const glm::vec3 position = transform().Position();
    const glm::quat body =
        bodyTransform != nullptr ? bodyTransform->LocalRotation() : engine::IdentityRotation();
    if (!_rectLeanKnown || std::memcmp(&body, &_rectBodyRotation, sizeof body) != 0) {
        float lean = 0.0f;
        if (bodyTransform != nullptr) {
            lean = engine::EulerAngles(body).z;  // degrees in 0..360
        }
        _rectLeanShift = FootprintLeanFactor * std::tan(glm::radians(lean));
        _rectBodyRotation = body;
        _rectLeanKnown = bodyTransform != nullptr;
    }
    const float shift = _rectLeanShift;
    return TrafficRect{position.x - HalfWidth - shift, RectBackZ(), 2.0f * HalfWidth, RectLength()};
}

float CarController::CrashThresholdKmh(float bikeSpeed) {
    return std::clamp((CrashThresholdFromKmh - bikeSpeed) * CrashThresholdTenths / 10.0f,
                      MinimumCrashThresholdKmh, MaximumCrashThresholdKmh);
}

bool CarController::IsCrashContact(float bikeSpeed, float vehicleSpeed, bool vehicleCrashed,
                                   bool vehicleIsPolice) {
    if (vehicleIsPolice) {
        return true;
    }
    return !vehicleCrashed && bikeSpeed - vehicleSpeed >= CrashThresholdKmh(bikeSpeed);
}

void CarController::AIColliderEnter(CollisionType side, AIController& vehicle) {
    const GameStatus status = GameController::Status;
    if (carStatus != CarStatus::Normal ||
        (status != GameStatus::InGame && status != GameStatus::Starting)) {
        return;
    }
    const float v = CurrentSpeed;
    const float u = vehicle.speed;
    const glm::vec3 vehiclePosition = vehicle.transform().Position();

    if (IsCrashContact(v, u, vehicle.IsCrashed(), vehicle.type == AIType::Police)) {
        const glm::vec3 position = transform().Position();
        const glm::vec3 crashPoint = CrashPointToward(side);
        if (GameController* game = GameController::Instance()) {
            game->PlayerMadeCrash(side);
            game->PlayCrashParticleAtPos(crashPoint, true);
        }
        RideTelemetry::crash.Raise(side);
        crashed.Raise({side, v, position.x > vehiclePosition.x});
        BeginCrashPose(position.x > vehiclePosition.x, v);
        CurrentSpeed = u;
        return;
    }

    switch (side) {
        case CollisionType::Left:
        case CollisionType::Right:
            if (!vehicle.IsCrashed()) {
                PlayHitFeedback(vehicle, side);
            }
            break;
        case CollisionType::Front: {
            carStatus = CarStatus::SmallHit;
            glm::vec3 position = transform().Position();
            position.z = std::min(position.z, vehiclePosition.z - vehicle.halfLength - HalfLength);
            transform().SetPosition(position);
            if (!vehicle.IsCrashed()) {
                CurrentSpeed = std::max(0.0f, std::min(v, u - FrontBounceFactor * (v - u)));
                PlayHitFeedback(vehicle, side);
            }
            break;
        }
        case CollisionType::Back:
            carStatus = CarStatus::SmallHit;
            if (!vehicle.IsCrashed()) {
                PlayHitFeedback(vehicle, side);
                // A career rival's sport car shrugs it off and keeps driving.
                const bool spared = ApplicationController::CurrentGameType == GameType::Racing &&
                                    vehicle.type == AIType::Sport;
                if (!spared) {
                    vehicle.speed = std::max(0.0f, v - BackContactVehicleSlowerKmh);
                    vehicle.SetIsCrashed(true);
                    vehicle.SwitchStops(true);
                }
            }
            break;
        case CollisionType::None:
            break;
    }
}

void CarController::AIColliderStay(CollisionType side, AIController& vehicle) {
    // A contact that began while crashed or blinking passes through without effect.
    if (carStatus == CarStatus::Crashed || carStatus == CarStatus::Blinking) {
        return;
    }
    const bool inGame = GameController::Status == GameStatus::InGame;
    const float dt = engine::Time::deltaTime();
    const float handling = GetCachedCarData().upgradedHandling;
    switch (side) {
        case CollisionType::Left:
            // Only steering away (to the right) moves the motorbike off the vehicle.
            _currentStrafeSpeed = SteeringAngle > 0.0f ? handling : 0.0f;
            if (inGame) {
                CurrentSpeed = std::max(0.0f, CurrentSpeed - SideContactSlowdownKmhPerSecond * dt);
            }
            break;
        case CollisionType::Right:
            _currentStrafeSpeed = SteeringAngle < 0.0f ? handling : 0.0f;
            if (inGame) {
                CurrentSpeed = std::max(0.0f, CurrentSpeed - SideContactSlowdownKmhPerSecond * dt);
            }
            break;
        case CollisionType::Front:
            if (inGame && (carStatus == CarStatus::SmallHit || carStatus == CarStatus::Normal)) {
                carStatus = CarStatus::SmallHit;
                ScheduleSmallHitEnd();
                CurrentSpeed =
                    std::max(0.0f, std::min(CurrentSpeed, vehicle.speed - FrontContactSpeedGapKmh));
                glm::vec3 position = transform().Position();
                position.z = std::min(
                    position.z, vehicle.transform().Position().z - vehicle.halfLength - HalfLength);
                transform().SetPosition(position);
            }
            break;
        case CollisionType::Back:
        case CollisionType::None:
            break;
    }
}

void CarController::AIColliderExit() {
    if (carStatus == CarStatus::SmallHit) {
        carStatus = CarStatus::Normal;
    }
    _currentStrafeSpeed = GetCachedCarData().upgradedHandling;
}

void CarController::PlayHitFeedback(AIController& vehicle, CollisionType side) {
    hit.Raise({side, CurrentSpeed, vehicle.hornType});
    RideTelemetry::hit.Raise(side);
}

glm::vec3 CarController::CrashPointToward(CollisionType side) const {
    glm::vec3 point = transform().Position();
    if (side == CollisionType::Left) {
        point.x -= HalfWidth;
    } else if (side == CollisionType::Right) {
        point.x += HalfWidth;
    } else {
        point.z += HalfLength;
    }
    return point;
}

void CarController::ScheduleSmallHitEnd() {
    const float due = engine::Time::time() + FrontContactSmallHitSeconds;
    if (_smallHitCount == _smallHitEnds.size()) {
        // Full only at frame rates far above 100 Hz; the older entries end it first anyway.
        return;
    }
    _smallHitEnds[(_smallHitFirst + _smallHitCount) % _smallHitEnds.size()] = due;
    ++_smallHitCount;
}

void CarController::EndDueSmallHits() {
    const float now = engine::Time::time();
    while (_smallHitCount > 0 && _smallHitEnds[_smallHitFirst] <= now) {
        _smallHitFirst = (_smallHitFirst + 1) % _smallHitEnds.size();
        --_smallHitCount;
        if (carStatus == CarStatus::SmallHit) {
            carStatus = CarStatus::Normal;
        }
    }
}

// [Section] Road side

void CarController::CheckRoadSide() {
    const float edge = _availableRoadWidth;
    glm::vec3 position = transform().Position();
    const float rearm = edge - RoadSideRearmMetres;
    if (!_canHitRoadSide && position.x > -rearm && position.x < rearm) {
        _canHitRoadSide = true;
    }
    if (position.x <= edge && position.x >= -edge) {
        return;
    }
    const bool isLeft = position.x < -edge;
    position.x = isLeft ? -edge : edge;
    transform().SetPosition(position);
    transform().SetRotation(engine::IdentityRotation());
    if (!_canHitRoadSide) {
        return;
    }
    _canHitRoadSide = false;
    // After the run has ended (a frozen steering drifting to the edge during the hard brake)
    // the edge only holds the motorbike: no hit, and no crash counted after the finish.
    const GameStatus status = GameController::Status;
    if (status == GameStatus::InGame || status == GameStatus::Starting) {
        HitRoadSide(isLeft);
    }
}

void CarController::HitRoadSide(bool isLeft) {
    const float v = CurrentSpeed;
    const CollisionType side = isLeft ? CollisionType::Left : CollisionType::Right;
    if (v < RoadSideCrashKmh) {
        hit.Raise({side, v, std::nullopt});
        CurrentSpeed = std::max(_baseSpeed, v - RoadSideHitLossKmh);
        RideTelemetry::hit.Raise(side);
        return;
    }
    if (GameController* game = GameController::Instance()) {
        game->PlayerMadeCrash(CollisionType::None);
        glm::vec3 point = transform().Position();
        point.x += isLeft ? -HalfWidth : HalfWidth;
        game->PlayCrashParticleAtPos(point, true);
    }
    RideTelemetry::crash.Raise(CollisionType::None);
    crashed.Raise({CollisionType::None, v, isLeft});
    BeginCrashPose(isLeft, v);
    CurrentSpeed = 0.0f;
}

// [Section] Recovery

void CarController::RealignPosition(bool resetZ) {
    const glm::vec3 position = transform().Position();
    transform().SetPosition(
        glm::vec3(TrafficController::LanePositions[static_cast<std::size_t>(_startLaneIndex)], 0.0f,
                  resetZ ? 0.0f : position.z));
}

void CarController::RealignCar() {
    carStatus = CarStatus::Blinking;
    _currentBlinkDuration = 0.0f;
    _totalBlinkDuration = 0.0f;
    TurnStopsOff();
    ClearCrashPose();
    RealignPosition(false);
    CurrentSpeed = _baseSpeed;
    CurrentGear = 1;
    _isChangingGear = false;
    _currentStrafeSpeed = GetCachedCarData().upgradedHandling;
    if (TrafficController* traffic = TrafficController::Instance()) {
        traffic->ResetAllPoliceAIs();
    }
    realigned.Raise();
    RideTelemetry::realign.Raise();
}

void CarController::MakeInvulnerable() {
    carStatus = CarStatus::Blinking;
    TurnStopsOff();
}

void CarController::ResetCar() {
    StopAllRoutines();
    CancelAllInvokes();
    _smallHitFirst = 0;
    _smallHitCount = 0;

    SetAllRenderers(true);
    TurnStopsOff();

    InputController::ResetControls();
    RealignPosition(true);
    ClearCrashPose();
    transform().SetRotation(engine::IdentityRotation());
    if (bodyTransform != nullptr) {
        bodyTransform->SetLocalRotation(engine::IdentityRotation());
    }
    CurrentSpeed = _baseSpeed;
    _currentStrafeSpeed = GetCachedCarData().upgradedHandling;
    _frontLifting = false;
    _frontLifted = false;
    _frontLiftDowning = false;
    FrontLiftDuration = 0.0f;
    FrontLiftAngle = 0.0f;
    _acceleration = 0.0f;
    CurrentGear = 1;
    _isChangingGear = false;
    _currentBlinkDuration = 0.0f;
    _totalBlinkDuration = 0.0f;
    SteeringAngle = 0.0f;
    TotalDistance = 0.0f;
    carStatus = CarStatus::Normal;
    HasExtraLife = GetCachedCarData().hasExtraLife;
    CurrentLaneIndex = _startLaneIndex;
    _canHitRoadSide = true;
    _finishReported = false;
    steadied.Raise();
}

void CarController::StopCar() {
    _currentStrafeSpeed = 0.0f;
    CurrentSpeed = 0.0f;
    stopped.Raise();
}

void CarController::SetAllRenderers(bool shown) {
    for (engine::MeshRenderer* renderer : _renderers) {
        renderer->SetEnabled(shown);
    }
    if (_rider != nullptr) {
        _rider->ShowRenderers(shown);
    }
}

void CarController::FlipRenderers() {
    for (engine::MeshRenderer* renderer : _renderers) {
        renderer->SetEnabled(!renderer->enabled());
    }
    if (_rider != nullptr) {
        _rider->ToggleRenderers();
    }
}

// [Section] Front lift, exhaust, stop lights

float CarController::GetDistance() const {
    return (TotalDistance + transform().Position().z) / 1000.0f;
}

glm::vec3 CarController::GetPosition() const {
    return transform().Position();
}

void CarController::FrontLift() {
    _frontLifting = true;
    _frontLifted = false;
    _frontLiftDowning = false;
}

void CarController::FrontLiftDown() {
    _frontLiftDowning = true;
    _frontLifting = false;
    _frontLifted = false;
}

void CarController::turnExhaustOn() {
    for (ExhaustController* flame : _exhaustControllers) {
        flame->TurnOn();
    }
}

void CarController::TurnExhaustOff() {
    for (ExhaustController* flame : _exhaustControllers) {
        flame->TurnOff();
    }
}

void CarController::turnStopsOn() {
    if (_inGame && stoplight != nullptr) {
        stoplight->SetActive(true);
    }
}

void CarController::TurnStopsOff() {
    if (_inGame && stoplight != nullptr) {
        stoplight->SetActive(false);
    }
}

void CarController::PlayMuzzleFlashes() {
    if (_qualityLevel <= 0) {
        return;
    }
    for (engine::ParticleSystem* flash : _muzzles) {
        flash->Play();
    }
}

// [Section] Paint, lights, mirrors

void CarController::SetColor(const CarColor& color) {
    if (bodyColorMat) {
        bodyColorMat->color = color.mainColor;
    }
}

void CarController::SetDecal(const CarDecal& decal) {
    if (!bodyColorMat) {
        return;
    }
    if (!decal.HasDecal()) {
        bodyColorMat->DisableKeyword("_HASDECAL");
        return;
    }
    bodyColorMat->EnableKeyword("_HASDECAL");
    bodyColorMat->SetTexture("_DecalTex", decal.DecalPath());
}

void CarController::SetTires(const CarTire& tire) {
    if (tireColorMat) {
        tireColorMat->color = tire.mainColor;
    }
}

void CarController::SetLights(bool on) {
    if (headlight == nullptr) {
        return;
    }
    if (auto* light = headlight->GetComponent<engine::Light>()) {
        light->SetEnabled(on);
    }
    // The pool of light on the road goes with the lamp: by day it would read as a pale slab.
    if (engine::GameObject* pool = headlight->Find("light_ground")) {
        if (auto* renderer = pool->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(on);
        }
    }
}

void CarController::HideRider(bool hide) {
    _riderHidden = hide;
    if (_rider != nullptr) {
        _rider->HideRider(hide);
    }
    if (dashboardTransform != nullptr) {
        dashboardTransform->gameObject().SetActive(hide);
    }
}

void CarController::ApplyQuality(int level) {
    _qualityLevel = level;
    _mirrorsEnabled = carType == CarType::Player && level > 1 && IsActiveAndEnabled() &&
                      GameController::Instance() != nullptr;
}

}  // namespace game
