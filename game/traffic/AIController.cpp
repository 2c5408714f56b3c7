// One traffic vehicle's rules: speed choice, following and braking, lane changes with turn-back,
// lights, crash roll-out and blinking, near passes and the contact check against the motorbike.
//
// Index: [Section] Set-up · Per frame · Road ahead · Lane changes · Lights · Contacts · Pool
#include "game/traffic/AIController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Rotations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/SoundController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// [Section] Tuning of the rules (km/h, metres, seconds)
constexpr float CrashedRollOutKmhPerSecond = 20.0f;  // a crashed car coasts to a halt
constexpr float CrashedBlinkBelowKmh = 5.0f;
constexpr float HazardPeriodSeconds = 0.3f;  // signals on for the first 0.15 s of each period
constexpr float OrdinaryRecycleBehind = -120.0f;
constexpr float OrdinaryRecycleAhead = 300.0f;
constexpr float ActionFarAhead = 150.0f;  // racers ease off beyond this lead
constexpr float PoliceRecycleBehind = -150.0f;
constexpr float MinimumWishKmh = 15.0f;  // no vehicle chooses to crawl
constexpr float LaneArrivalMetres = 0.01f;
constexpr float TurnBackSeconds = 1.0f;
constexpr float CentreOffsetMetres = 0.2f;  // level 3+ drive a little off the lane centre
constexpr float NearPassSideGapMetres = 0.8f;
constexpr float NearPassMinimumKmh = 100.0f;
constexpr float NearPassBehindMax = -3.0f;  // front end 0.3 .. 3 m behind the rider's centre
constexpr float NearPassBehindMin = -0.3f;
constexpr float StopLightHoldSeconds = 1.0f;
constexpr float MinimumStepLength = 0.00001f;
// Straight on (no sideways step) the step's length is the size of its z and its direction the
// road's, to the bit, wherever z squared is a normal float: sqrt(z × z) = |z| and z / |z| = ±1,
// checked over every float in this range (m). Spares a square root and three divisions.
constexpr std::pair<float, float> StraightStepRange{1e-18f, 1e18f};
constexpr float LongVehicleSideTurn = 0.2f;  // long vehicles barely yaw when changing lanes
constexpr int TopGear = 5;

bool IsOnline() {
    return ApplicationController::CurrentGameType == GameType::Multiplayer;
}

// Quadratic ease in and out of b by c over d seconds (Penner's easeInOutQuad).
float EaseInOutQuad(float t, float b, float c, float d) {
    float u = t / (d / 2.0f);
    if (u < 1.0f) {
        return b + c / 2.0f * u * u;
    }
    return b - c / 2.0f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

void SetBright(engine::GameObject& light, float value) {
    // Materials are the vehicle's own (made per copy by the template), so this lights only it.
    if (auto* renderer = light.GetComponent<engine::MeshRenderer>()) {
        for (const auto& material : renderer->materials) {
            if (material) {
                material->SetFloat("_IsBright", value);
            }
        }
    }
}

bool NameContains(const engine::GameObject& object, std::string_view part) {
    return object.Name().find(part) != std::string::npos;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// [Section] Set-up

void AIController::Awake() {
    if (renderers.empty()) {
        gameObject().GetComponentsInChildren(renderers, true);
    }
    _volumeToken =
        DataController::sfxVolumeChanged.Add([this](float volume) { ApplySfxVolume(volume); });
}

// The volume is followed for the vehicle's whole life, not only while it is switched on: an idle
// vehicle is switched off (Update), and subscribing at every placement would churn the event.
void AIController::OnDestroy() {
    DataController::sfxVolumeChanged.Remove(_volumeToken);
    _volumeToken = {};
}

void AIController::ApplySfxVolume(float volume) {
    _engineVolume = volume;
    RefreshSounds();
}

void AIController::SetSirenSoundOn(bool on) {
    _sirenSoundOn = on;
    RefreshSounds();
}

namespace {

// An engine heard at the effects volume times this, right beside the rider: forty vehicles on
// one road must not drown the rider's own engine.
constexpr float TrafficEngineLevel = 0.35f;
// Metres from the rider at which a vehicle's engine has faded out.
constexpr float EngineHearingMetres = 60.0f;
// Changes of the engine's volume smaller than this are not passed to the sound device.
constexpr float EngineVolumeStep = 0.01f;

void Switch(engine::AudioSource& source, bool on) {
    if (on && !source.IsPlaying()) {
        source.Play();
    } else if (!on && source.IsPlaying()) {
        source.Stop();
    }
}

}  // namespace

void AIController::RefreshSounds() {
    if (engineSound != nullptr) {
        const float closeness =
            std::clamp(1.0f - std::abs(_distanceToPlayer) / EngineHearingMetres, 0.0f, 1.0f);
        const float volume = _engineVolume * TrafficEngineLevel * closeness;
        if (std::abs(volume - _engineSourceVolume) >= EngineVolumeStep ||
            (volume == 0.0f) != (_engineSourceVolume == 0.0f)) {
            engineSound->SetVolume(volume);
            _engineSourceVolume = volume;
        }
        Switch(*engineSound, isActive && _engineVolume > 0.0f);
    }
    if (sirenSound != nullptr) {
        const bool chasing = isActive && sirenLights != nullptr && sirenLights->ActiveSelf();
        Switch(*sirenSound, chasing && _sirenSoundOn);
    }
}

void AIController::Setup() {
    _player = trafficController != nullptr ? trafficController->Player() : nullptr;
    engine::GameObject* body = gameObject().Find("body");
    if (body != nullptr) {
        _bodyPart = &body->transform();
    } else if (!bodyObjs.empty()) {
        _bodyPart = bodyObjs.front();
    }
    if (!tireTransforms.empty()) {
        _firstTireRenderer =
            tireTransforms.front()->gameObject().GetComponent<engine::MeshRenderer>();
    }
    ApplySfxVolume(DataController::SfxVolume());

    bool night = ApplicationController::CurrentTimeOfDay == TimeOfDay::Night;
    for (engine::GameObject* light : farLights) {
        light->SetActive(night);
    }
    for (engine::GameObject* flare : farFlares) {
        flare->SetActive(false);
    }
    if (sirenLights != nullptr) {
        sirenLights->SetActive(false);
    }
    if (night && DataController::QualityLevel() > 1) {
        for (engine::GameObject* light : stopLights) {
            if (NameContains(*light, "shine")) {
                light->SetActive(true);
            }
        }
    }

    _canBlink = blinkerLeft != nullptr && blinkerRight != nullptr;
    _signalsOn = true;  // so the switch below always reaches the renderers
    SwitchSignals(false);
    _stopLightTime = -StopLightHoldSeconds;
    SwitchStops(false);
    topSpeed = maxSpeed;
}

void AIController::SetProperties() {
    if (trafficController != nullptr && trafficController->Player() != nullptr) {
        _player = trafficController->Player();
    }
    transform().SetRotation(engine::IdentityRotation());
    if (shadowTransform != nullptr) {
        shadowTransform->SetLocalScale(glm::vec3(1.0f));
    }
    for (engine::GameObject* flare : farFlares) {
        flare->SetActive(false);
    }
    _laneChangeTryTime = 0.0f;

    float d = actionDifficulty;
    if (!actionMode) {
        topSpeed = maxSpeed * trafficSpeed;
        if (trafficMobility <= 0.4f) {
            topSpeed = std::clamp(topSpeed, 0.0f, 200.0f);
        }
        speed = engine::Random::Shared().Range(trafficSpeed * minSpeed, topSpeed);
        targetSpeed = speed;
        _accelerationSpeed = accelerationRate * 100.0f;
        _brakeSpeed = brakeRate;
        if (sirenLights != nullptr) {
            sirenLights->SetActive(false);
        }
    } else if (type == AIType::Police) {
        topSpeed = (0.5f + 0.5f * d) * maxSpeed;
        targetSpeed = topSpeed;
        speed = topSpeed;
        _accelerationSpeed = (d + 0.5f) * accelerationRate * 100.0f;
        _brakeSpeed = brakeRate * (d + 0.5f);
        if (sirenLights != nullptr) {
            sirenLights->SetActive(true);
        }
    } else {
        topSpeed = minSpeed + d * (maxSpeed - minSpeed);
        targetSpeed = speed;
        _accelerationSpeed = accelerationRate * (0.5f + 0.5f * d) * 100.0f;
        _brakeSpeed = brakeRate;
    }
    RefreshSounds();
}

void AIController::SetIsCrashed(bool crashed) {
    _isCrashed = crashed;
    if (crashed) {
        _signalsBeginTime = engine::Time::time();
        if (IsOnline()) {
            multiplayerCrashedOffsets.push_back(multiplayerOffset);
        }
    }
}

float AIController::GetDistance() const {
    return (totalDistance + transform().Position().z) / 1000.0f;
}

TrafficRect AIController::Rect() const {
    glm::vec3 p = transform().Position();
    return {p.x - halfWidth, p.z - halfLength, 2.0f * halfWidth, 2.0f * halfLength};
}

// [Section] Per frame

void AIController::Update() {
    if (!isActive) {
        // Idle in the pool: off until placed again, so the frame's walks pass it by instead of
        // calling it (it has started by now, so its first frame back on the road is whole).
        SetEnabled(false);
        return;
    }
    const float dt = engine::Time::deltaTime();
    const float now = engine::Time::time();
    const bool online = IsOnline();
    const int quality = DataController::QualityLevel();
    engine::Transform& self = transform();
    glm::vec3 position = self.Position();

    // This frame's z and the rider's, read once before any decision.
    positionZ = position.z;
    float playerX = 0.0f;
    float playerSpeed = 0.0f;
    if (_player != nullptr) {
        glm::vec3 playerPosition = _player->transform().Position();
        _playerPositionZ = playerPosition.z;
        playerX = playerPosition.x;
        playerSpeed = _player->CurrentSpeed;
    }
    _distanceToPlayer = positionZ - _playerPositionZ + halfLength;
    if (engineSound != nullptr) {
        RefreshSounds();
    }
    _isPlayerFront = _playerPositionZ + halfLength < positionZ;

    // 1. Lights and wheels.
    if (!online) {
        SwitchStops(targetSpeed < speed - StopLightThreshold);
    }
    if (quality > 1 && _firstTireRenderer != nullptr && _firstTireRenderer->isVisible()) {
        float degrees = speed * dt * TireRotationMultiplier;
        for (engine::Transform* tire : tireTransforms) {
            tire->Rotate({degrees, 0.0f, 0.0f});
        }
    }

    // 2. Decisions and recycling. A crashed ordinary vehicle has stopped deciding: it only
    // coasts out (below), or its wish for speed would undo the roll-out.
    const bool crashedOrdinary = _isCrashed && !actionMode;
    if (!online && GameController::Status == GameStatus::InGame) {
        if (!crashedOrdinary) {
            CheckRoadAhead();
        }
        float ahead = positionZ - _playerPositionZ;
        if (!actionMode) {
            if (ahead < OrdinaryRecycleBehind || ahead > OrdinaryRecycleAhead) {
                RecycleSelf();
                return;
            }
        } else {
            if (ApplicationController::CurrentGameType == GameType::Racing &&
                _distanceToPlayer > ActionFarAhead) {
                targetSpeed = topSpeed * 0.5f;
            }
            if (type == AIType::Police && ahead < PoliceRecycleBehind) {
                RecycleSelf();
                return;
            }
        }
    }

    // 3. Crashed ordinary vehicles roll out, then blink and go back to the pool.
    if (crashedOrdinary) {
        targetSpeed = 0.0f;  // keeps the brake lights on while it rolls out
        speed = std::max(0.0f, speed - CrashedRollOutKmhPerSecond * dt);
        if (speed < CrashedBlinkBelowKmh || online) {
            BlinkStep(dt);
            return;
        }
        SwitchSignals(std::fmod(now - _signalsBeginTime, HazardPeriodSeconds) < BlinkerDuration);
    }

    float x = position.x;
    float newZ = position.z;
    float leanValue = 0.0f;
    if (!online) {
        // 6. Speed, 7. forward movement, 8. lane change.
        if (!crashedOrdinary) {
            UpdateSpeed(dt);
        }
        newZ = position.z + speed * dt * SpeedFactor;
        if (_isSwitchingLane) {
            UpdateLaneChange(now, x, leanValue);
        }

        // 9. Rotation along the step; long vehicles barely turn.
        glm::vec3 step{x - position.x, 0.0f, newZ - position.z};
        const bool straightOn = std::bit_cast<std::uint32_t>(step.x) == 0 &&
                                std::abs(step.z) >= StraightStepRange.first &&
                                std::abs(step.z) <= StraightStepRange.second;
        float length = straightOn ? std::abs(step.z) : glm::length(step);
        if (length > MinimumStepLength) {
            glm::vec3 direction =
                straightOn ? glm::vec3(0.0f, 0.0f, step.z > 0.0f ? 1.0f : -1.0f) : step / length;
            if (type == AIType::Long) {
                direction.x *= LongVehicleSideTurn;
            }
            // A finite step longer than the minimum gives a direction of length 1 (0.2 at least
            // for a long vehicle's damped sideways part), so only an overflowing one, whose
            // direction has no length or none at all, is left out here.
            if (std::isfinite(length)) {
                TurnAlong(self, direction, dt * 10.0f);
            }
        }
        if (actionMode && quality > 1 && _bodyPart != nullptr) {
            glm::vec3 angles = engine::EulerAngles(_bodyPart->LocalRotation());
            glm::quat target = engine::Euler(-_accelerationAngle, angles.y, leanValue * skidAngle);
            _bodyPart->SetLocalRotation(
                engine::Lerp(_bodyPart->LocalRotation(), target, dt * 5.0f));
        }

        // 10. Placement and lane.
        MoveTo(self, {x, position.y, newZ});
        int lane = TrafficController::LaneOf(x);
        if (lane >= 0) {
            currentLaneIndex = lane;
        }
        if (trafficController != nullptr) {
            trafficController->UpdateLaneOrder(*this);
        }
    }

    // 11. Near pass.
    NearPassCheck(online ? position.x : x, online ? position.z : newZ, playerX, playerSpeed);
}

void AIController::UpdateSpeed(float dt) {
    if (actionMode) {
        // A five-gear box: revolutions climb by dt / gear toward 1 and shift up, fall toward
        // gear / 10 and shift down; the push is scaled by the revolutions.
        if (targetSpeed > speed) {
            if (_engineRpm < 1.0f) {
                _engineRpm += dt / _currentGear;
            } else if (_currentGear < TopGear) {
                _currentGear += 1.0f;
                _engineRpm = _currentGear / 10.0f;
            }
        } else if (targetSpeed < speed) {
            if (_engineRpm > _currentGear / 10.0f) {
                _engineRpm -= dt / _currentGear;
            } else if (_currentGear > 1.0f) {
                _currentGear -= 1.0f;
                _engineRpm = _currentGear / 10.0f;
            }
        }
        _accelerationAngle = speed + 2.0f < targetSpeed ? 2.0f * _engineRpm : 0.0f;
        if (targetSpeed > speed) {
            speed = std::min(targetSpeed, speed + dt * _accelerationSpeed * _engineRpm);
        } else {
            ApplyBrakeStep(dt);
        }
        if (type == AIType::Racer) {
            enginePitch = _engineRpm + 0.6f;
            if (engineSound != nullptr) {
                engineSound->SetPitch(enginePitch);
            }
        }
        return;
    }
    if (targetSpeed > speed) {
        speed = std::min(targetSpeed, speed + dt * _accelerationSpeed);
    } else {
        ApplyBrakeStep(dt);
    }
}

void AIController::ApplyBrakeStep(float dt) {
    if (targetSpeed >= speed) {
        return;
    }
    float rate = _brakeSpeed * (_emergencyBrake ? 200.0f : 100.0f);
    speed = std::max(targetSpeed, speed - dt * rate);
}

void AIController::UpdateLaneChange(float now, float& x, float& leanValue) {
    // Past the duration the ease would swing back, so the clock stops at the end of the move.
    float t = std::min(now - _laneChangeMovementBeginTime, _laneChangeDuration);
    float change = nextLanePosition - previousLanePosition;
    x = previousLanePosition + EaseInOutQuad(t, 0.0f, change, _laneChangeDuration);

    if (actionMode && DataController::QualityLevel() >= 2) {
        float u = t / (_laneChangeDuration / 2.0f);
        float e = u < 1.0f ? u * u : -((u - 1.0f) * (u - 3.0f) - 1.0f);
        leanValue =
            change > 0.0f ? (e - 1.0f) / _laneChangeDuration : (1.0f - e) / _laneChangeDuration;
    }
    if (!actionMode && _canBlink && !_isCrashed) {
        bool on = std::fmod(t, HazardPeriodSeconds) < BlinkerDuration;
        (change > 0.0f ? blinkerRight : blinkerLeft)->SetEnabled(on);
        (change > 0.0f ? blinkerLeft : blinkerRight)->SetEnabled(false);
        _signalsOn = true;
    }
    if (std::abs(x - nextLanePosition) < LaneArrivalMetres) {
        _isSwitchingLane = false;
        SwitchSignals(false);
        return;
    }
    if (currentLaneIndex != targetLaneIndex && trafficController != nullptr &&
        !trafficController->CheckLaneAvailable(targetLaneIndex, *this)) {
        // The target lane filled up: back to the middle of the lane we are still in.
        targetLaneIndex = currentLaneIndex;
        _laneChangeMovementBeginTime = now;
        _laneChangeDuration = TurnBackSeconds;
        previousLanePosition = x;
        nextLanePosition = TrafficController::LanePositions[currentLaneIndex];
        if (level >= 3) {
            nextLanePosition +=
                engine::Random::Shared().Range(-CentreOffsetMetres, CentreOffsetMetres);
        }
    }
}

void AIController::TurnAlong(engine::Transform& self, glm::vec3 direction, float t) {
    const engine::Transform* parentTransform = self.Parent();
    const glm::quat parent =
        parentTransform != nullptr ? parentTransform->Rotation() : engine::IdentityRotation();
    const bool hasParent = parentTransform != nullptr;
    // With the parent's and its own rotation as the last turn left them, the world rotation is
    // the one that turn gave (worked out then), so a settled heading is known without reading it.
    if (_lastTurn.valid && _lastTurn.settled && hasParent == _lastTurn.hasParent &&
        SameBits(parent, _lastTurn.parent) && SameBits(direction, _lastTurn.direction) &&
        SameBits(t, _lastTurn.t) && SameBits(self.LocalRotation(), _lastTurn.result)) {
        return;  // the turn would set the rotation it already has, bit for bit
    }
    const glm::quat from = self.Rotation();
    // Straight on, the heading aimed at is the same every frame: looked up once.
    const glm::quat target = _lastTurn.valid && SameBits(direction, _lastTurn.direction)
                                 ? _lastTurn.target
                                 : engine::LookRotation(direction);
    const glm::quat turned = engine::Slerp(from, target, t);
    if (hasParent) {
        // Transform::SetRotation's own step, with the parent's inverse kept: the spawner never
        // turns.
        if (!_turnParentKnown || !SameBits(parent, _turnParent)) {
            _turnParent = parent;
            _turnParentInverse = glm::inverse(parent);
            _turnParentKnown = true;
        }
        self.SetLocalRotation(_turnParentInverse * turned);
    } else {
        self.SetRotation(turned);
    }
    const glm::quat result = self.LocalRotation();
    // The world rotation the transform will give from here (Transform's parent × local).
    const glm::quat after = hasParent ? parent * result : result;
    _lastTurn = {
        from, parent, direction, t, target, result, hasParent, true, SameBits(after, from)};
}

void AIController::MoveTo(engine::Transform& self, glm::vec3 position) {
    const engine::Transform* parent = self.Parent();
    if (parent == nullptr) {
        self.SetPosition(position);
        return;
    }
    // Transform::SetPosition's own steps (the point through the inverse of the parent's matrix),
    // with that inverse kept while the parent's matrix keeps its bits: the spawner never moves.
    const glm::mat4& parentMatrix = parent->LocalToWorldMatrix();
    if (!_parentInverseKnown || !SameBits(parentMatrix, _parentMatrix)) {
        _parentMatrix = parentMatrix;
        _parentInverse = glm::inverse(parentMatrix);
        _parentInverseKnown = true;
    }
    self.SetLocalPosition(glm::vec3(_parentInverse * glm::vec4(position, 1.0f)));
}

void AIController::BlinkStep(float dt) {
    currentBlinkDuration += dt;
    totalBlinkDuration += dt;
    if (currentBlinkDuration > SingleBlinkDuration) {
        FlipRenderers();
        currentBlinkDuration = 0.0f;
    }
    if (totalBlinkDuration >= InvulnerableDuration) {
        if (!IsOnline()) {
            RecycleSelf();
        }
    }
}

void AIController::NearPassCheck(float x, float z, float playerX, float playerSpeed) {
    if (_player == nullptr || playerSpeed < NearPassMinimumKmh ||
        _player->carStatus != CarStatus::Normal || !canGiveScore || z <= 0.0f ||
        _distanceToPlayer <= NearPassBehindMax || _distanceToPlayer >= NearPassBehindMin) {
        return;
    }
    canGiveScore = false;
    if (std::abs(x - playerX) < halfWidth + _player->HalfWidth + NearPassSideGapMetres) {
        int direction = x <= playerX ? -1 : 1;
        GameController::PlayerMadeNearPass(direction, gameObject().Name());
        if (SoundController* sound = SoundController::Instance()) {
            sound->playFromPool(AudioType::NEAR_PASS);
        }
    }
}

// [Section] Road ahead

void AIController::CheckRoadAhead() {
    const float now = engine::Time::time();
    const float s = std::clamp(speed / 150.0f, 0.5f, 2.0f);

    // 1. The lane change dice, at most once a second.
    if (now - _lastMobilityCalculation >= 1.0f) {
        engine::Random& random = engine::Random::Shared();
        _mobilityResult1 = trafficMobility > random.Range(0.01f, 1.0f);
        _mobilityResult2 = trafficMobility > random.Range(0.5f, 1.0f);
        _lastMobilityCalculation = now;
    }
    bool p1 = _mobilityResult1;
    bool p2 = _mobilityResult2;

    // 2. The wish, before anything ahead is looked at.
    _emergencyBrake = false;
    if (!actionMode) {
        targetSpeed = topSpeed;
    } else {
        if (_laneChangeTryTime >= 2.0f) {
            HandleLaneChange();
        } else {
            targetSpeed = topSpeed;
        }
        p1 = true;
        p2 = true;
    }

    // 3. The one ahead in this lane.
    float aheadZ = 0.0f;
    float v = 0.0f;
    bool isPolice = false;
    if (trafficController != nullptr && trafficController->GetNextCar(*this, aheadZ, v, isPolice)) {
        float g = aheadZ - positionZ - halfLength;
        float lookAhead = (20.0f + 50.0f * s) * (actionMode ? 1.5f : 1.0f);
        if (g < lookAhead) {
            float h = 20.0f * s * (actionMode ? 0.5f : 1.0f) + std::clamp(speed - v, 1.0f, 200.0f);
            if (actionMode) {
                h *= 0.2f;
            }
            if (g <= 0.0f) {
                if (g > -100.0f && v <= speed) {
                    _emergencyBrake = true;
                    targetSpeed = speed = v * 0.5f;
                }
            } else if (g < 3.0f) {
                if (v <= speed && HandleLaneChange()) {
                    _emergencyBrake = true;
                    targetSpeed = speed = v * 0.8f;
                }
            } else if (g < h) {
                if ((isPolice || p2) && v < topSpeed && HandleLaneChange()) {
                    targetSpeed = topSpeed;
                } else if (v * 0.9f <= speed) {
                    targetSpeed = v * 0.9f;
                    _emergencyBrake = true;
                }
            } else if (g <= h + 3.0f) {
                if ((isPolice || p1) && v < topSpeed && HandleLaneChange()) {
                    targetSpeed = topSpeed;
                } else if (actionMode && _laneChangeTryTime >= 2.0f) {
                    targetSpeed = speed * 0.8f;
                } else {
                    targetSpeed = v;
                }
            } else if (actionMode && (isPolice || p2) && v < topSpeed) {
                HandleLaneChange();
            }
        }
    }

    // 4. A chasing police car ahead of the rider blocks or cuts in.
    if (actionMode && type == AIType::Police && _isPlayerFront && _player != nullptr) {
        float playerSpeed = _player->CurrentSpeed;
        if (currentLaneIndex == _player->CurrentLaneIndex) {
            targetSpeed = playerSpeed * 0.6f;
        } else if (_distanceToPlayer > 10.0f) {
            if (ForceLaneChange(_player->CurrentLaneIndex)) {
                targetSpeed = playerSpeed * 0.5f;
            } else {
                targetSpeed = _distanceToPlayer >= 40.0f ? playerSpeed * 0.8f : playerSpeed;
            }
        }
    }

    // 5. Never crawl by choice, never beyond the cap.
    if (targetSpeed < MinimumWishKmh) {
        targetSpeed = MinimumWishKmh;
    } else if (targetSpeed > topSpeed) {
        targetSpeed = topSpeed;
    }
}

// [Section] Lane changes

bool AIController::HandleLaneChange() {
    if (_isSwitchingLane) {
        return true;
    }
    if (trafficController == nullptr) {
        return false;
    }
    int best = trafficController->FindBestLaneForSpeed(*this);
    if (best == targetLaneIndex) {
        _laneChangeTryTime += engine::Time::deltaTime();
        if (_laneChangeTryTime > 4.0f) {
            _laneChangeTryTime = 0.0f;
        }
        return false;
    }
    _laneChangeTryTime = 0.0f;
    return ChangeLane(best);
}

bool AIController::ForceLaneChange(int n) {
    // A change under way starts nothing: a chasing police car keeps its pace toward the rider
    // while it moves over, rather than dropping back for the whole of the change.
    if (_isSwitchingLane) {
        return false;
    }
    if (trafficController == nullptr || n == currentLaneIndex) {
        return false;
    }
    auto isNeighbour = [this](int lane) {
        return lane >= 0 && lane < TrafficController::LaneCount &&
               std::abs(lane - currentLaneIndex) == 1;
    };
    auto isFree = [this](int lane) {
        float speedAhead = 0.0f;
        float zAhead = 0.0f;
        return trafficController->GetAICarInArea(lane, *this, speedAhead, zAhead);
    };
    int chosen = -1;
    if (n < 0) {
        for (int lane : {currentLaneIndex - 1, currentLaneIndex + 1}) {
            if (isNeighbour(lane) && isFree(lane)) {
                chosen = lane;
                break;
            }
        }
    } else if (isNeighbour(n) && isFree(n)) {
        chosen = n;
    } else {
        int step = currentLaneIndex + (n > currentLaneIndex ? 1 : -1);
        if (isNeighbour(step) && isFree(step)) {
            chosen = step;
        }
    }
    return chosen >= 0 && ChangeLane(chosen);
}

bool AIController::ChangeLane(int n) {
    const float now = engine::Time::time();
    if (_isSwitchingLane) {
        return false;
    }
    if (!actionMode && now - _lastLaneChangeTime < (1.0f - trafficMobility) * 10.0f) {
        return false;
    }
    _isSwitchingLane = true;
    _lastLaneChangeTime = now;
    _laneChangeMovementBeginTime = now;
    previousLanePosition = transform().Position().x;
    nextLanePosition = TrafficController::LanePositions[n];
    if (level >= 3) {
        nextLanePosition += engine::Random::Shared().Range(-CentreOffsetMetres, CentreOffsetMetres);
    }
    // At least one lane, so a change that starts between bands still takes time.
    float lanes = static_cast<float>(std::max(1, std::abs(n - currentLaneIndex)));
    float r = speed / trafficSpeed;
    if (actionMode && type == AIType::Racer) {
        _laneChangeDuration = std::clamp(r / 100.0f, 0.5f, 1.0f) * lanes;
    } else if (actionMode) {
        _laneChangeDuration = std::clamp(r / 100.0f, 1.5f, 3.0f) * lanes;
    } else {
        _laneChangeDuration = std::clamp(3.0f - r / 300.0f, 1.5f, 3.0f);
    }
    targetLaneIndex = n;
    return true;
}

// [Section] Lights

void AIController::SwitchStops(bool on) {
    // Nothing to switch, whatever the hold: the usual case, every frame.
    if (on == _stopLightOn) {
        return;
    }
    const float now = engine::Time::time();
    if (_stopLightOn && now - _stopLightTime < StopLightHoldSeconds) {
        return;
    }
    _stopLightOn = on;
    for (engine::GameObject* light : stopLights) {
        SetBright(*light, on ? 1.0f : 0.0f);
    }
    if (on) {
        _stopLightTime = now;
    }
}

void AIController::SwitchSignals(bool on) {
    if (!_canBlink || on == _signalsOn) {
        return;
    }
    _signalsOn = on;
    blinkerLeft->SetEnabled(on);
    blinkerRight->SetEnabled(on);
}

// [Section] Contacts

void AIController::LateUpdate() {
    CheckPlayerContact();
}

void AIController::CheckPlayerContact() {
    if (!isActive || _player == nullptr) {
        return;
    }
    TrafficRect mine = Rect();
    // Along the road first: most vehicles are nowhere near the motorbike, and its footprint
    // across the road (with the lean) is the dearer half.
    const float bikeZ = _player->RectBackZ();
    const float bikeLength = _player->RectLength();
    bool overlap = isColliderEnabled && mine.z < bikeZ + bikeLength && bikeZ < mine.z + mine.length;
    TrafficRect bike;
    if (overlap) {
        bike = _player->Rect();
        overlap = mine.x < bike.x + bike.width && bike.x < mine.x + mine.width;
    }
    if (!overlap) {
        if (_lastCollision != CollisionType::None) {
            _lastCollision = CollisionType::None;
            _player->AIColliderExit();
        }
        return;
    }
    if (_lastCollision != CollisionType::None) {
        _player->AIColliderStay(_lastCollision, *this);
        return;
    }
    float overlapZ = std::min(mine.z + mine.length - bike.z, bike.z + bike.length - mine.z);
    float overlapX = std::min(mine.x + mine.width - bike.x, bike.x + bike.width - mine.x);
    glm::vec3 myCentre = transform().Position();
    glm::vec3 bikeCentre = _player->transform().Position();
    if (overlapZ < overlapX) {
        _lastCollision = myCentre.z > bikeCentre.z ? CollisionType::Front : CollisionType::Back;
    } else {
        _lastCollision = myCentre.x > bikeCentre.x ? CollisionType::Right : CollisionType::Left;
    }
    _player->AIColliderEnter(_lastCollision, *this);
}

// [Section] Pool

void AIController::RecycleSelf() {
    if (trafficController != nullptr) {
        trafficController->MakeReusable(*this);
    } else {
        ResetAI();
    }
}

void AIController::ResetAI() {
    // A vehicle leaving the road while touching the rider ends that contact, or the next
    // placement would carry the old side over and never report its own first touch.
    if (_lastCollision != CollisionType::None) {
        _lastCollision = CollisionType::None;
        if (_player != nullptr) {
            _player->AIColliderExit();
        }
    }
    totalDistance = 0.0f;
    transform().SetLocalPosition(glm::vec3(0.0f));
    positionZ = 0.0f;
    speed = 0.0f;
    _currentGear = 1.0f;
    _engineRpm = 0.1f;
    _stopLightTime = -StopLightHoldSeconds;
    SwitchStops(false);
    SwitchSignals(false);
    _isSwitchingLane = false;
    actionMode = false;
    isActive = false;
    if (trafficController != nullptr) {
        trafficController->UpdateLaneOrder(*this);
    }
    // Idle vehicles wait hidden under the spawner until placed again.
    SetRenderersEnabled(false);
    RefreshSounds();
}

void AIController::PrepareForPlacement() {
    _isCrashed = false;
    canGiveScore = true;
    currentBlinkDuration = 0.0f;
    totalBlinkDuration = 0.0f;
    _stopLightTime = -StopLightHoldSeconds;
    SwitchStops(false);
    SwitchSignals(false);
    SetRenderersEnabled(true);
    isActive = true;
    SetEnabled(true);
    RefreshSounds();
}

void AIController::SetRenderersEnabled(bool enabled) {
    for (engine::MeshRenderer* renderer : renderers) {
        renderer->SetEnabled(enabled);
    }
    if (_canBlink && !enabled) {
        _signalsOn = false;
    }
    if (_canBlink && enabled) {
        // Signals are lit only by the rules; showing the car shows them dark.
        blinkerLeft->SetEnabled(false);
        blinkerRight->SetEnabled(false);
        _signalsOn = false;
    }
}

void AIController::FlipRenderers() {
    for (engine::MeshRenderer* renderer : renderers) {
        renderer->SetEnabled(!renderer->enabled());
    }
}

}  // namespace game
