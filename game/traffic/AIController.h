// One traffic vehicle: follows the vehicle ahead, brakes or changes lane, moves forward, counts
// a near pass by the player and, after all frame updates, reports contacts to the motorbike.
// Rival racers and chasing police drive it in action mode (gearbox, eager lane changes, lean).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/run/Enums.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class CarController;
class TrafficController;

// A footprint on the road: x and z of the lower corner, extent along x (width) and z (length).
struct TrafficRect {
    float x = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float length = 0.0f;
};

class AIController : public engine::Behaviour {
public:
    static constexpr float SingleBlinkDuration = 0.1f;   // s, one flip of the renderers
    static constexpr float InvulnerableDuration = 1.0f;  // s, blinking before the pool takes it
    static constexpr float BlinkerDuration = 0.15f;      // s, half a turn-signal period
    static constexpr float SpeedFactor = 0.4f;           // m per second per km/h
    static constexpr float TireRotationMultiplier = 50.0f;
    static constexpr float StopLightThreshold = 5.0f;  // km/h of wished slowing that lights them

    // [Section] Template fields (set by the content author)
    AIType type = AIType::Normal;
    AudioType hornType = AudioType::SMALL_HORN;
    int level = 1;
    float minSpeed = 60.0f;         // km/h
    float maxSpeed = 90.0f;         // km/h
    float skidAngle = 10.0f;        // degrees
    float accelerationRate = 0.5f;  // × 100 km/h per second
    float brakeRate = 1.0f;         // × 100 km/h per second
    float halfLength = 2.0f;        // m
    float halfWidth = 0.9f;         // m
    engine::Transform* shadowTransform = nullptr;
    std::vector<engine::Transform*> bodyObjs;
    std::vector<engine::Transform*> tireTransforms;
    std::vector<engine::MeshRenderer*> renderers;
    engine::MeshRenderer* blinkerLeft = nullptr;
    engine::MeshRenderer* blinkerRight = nullptr;
    engine::GameObject* sirenLights = nullptr;
    std::vector<engine::GameObject*> stopLights;
    std::vector<engine::GameObject*> farLights;
    std::vector<engine::GameObject*> farFlares;
    // Looping sounds: the engine while on the road (at the effects volume, fading with the
    // distance to the rider), and a police car's siren while it chases with the effects on.
    engine::AudioSource* engineSound = nullptr;
    engine::AudioSource* sirenSound = nullptr;

    // [Section] Run state
    int currentLaneIndex = 0;
    int targetLaneIndex = 0;
    float previousLanePosition = 0.0f;
    float nextLanePosition = 0.0f;
    TrafficController* trafficController = nullptr;
    bool isActive = false;
    bool isColliderEnabled = true;
    float currentBlinkDuration = 0.0f;
    float totalBlinkDuration = 0.0f;
    bool canGiveScore = true;
    float trafficSpeed = 1.0f;
    float trafficMobility = 0.5f;
    float totalDistance = 0.0f;
    bool actionMode = false;
    float actionDifficulty = 0.0f;
    float raceDistance = 0.0f;
    float topSpeed = 0.0f;
    float targetSpeed = 0.0f;
    float speed = 0.0f;
    float positionZ = 0.0f;
    // Online race replay data (the online traffic fills and reads these).
    int multiplayerIndex = 0;
    float multiplayerPositionMin = 0.0f;
    float multiplayerPositionMax = 0.0f;
    float multiplayerSinOffset = 0.0f;
    float multiplayerOffset = 0.0f;
    float multiplayerXOffset = 0.0f;
    std::vector<float> multiplayerCrashedOffsets;
    // Rival racers' engine sound pitch (revolutions + 0.6), for the sound side to read.
    float enginePitch = 1.0f;

    // [Section] Operations
    // Once, when the spawner creates the vehicle.
    void Setup();
    // At each placement, from trafficSpeed, trafficMobility, actionMode and actionDifficulty.
    void SetProperties();
    // Back to the pool's origin, idle and hidden.
    void ResetAI();
    // The spawner's last step of a placement: no crash, a near pass allowed again, no blinking,
    // lights and signals off, all renderers shown, active.
    void PrepareForPlacement();

    [[nodiscard]] bool IsCrashed() const { return _isCrashed; }
    // True also starts the hazard lights and, in an online race, records the replay offset.
    void SetIsCrashed(bool crashed);

    void SwitchStops(bool on);
    void SwitchSignals(bool on);
    // (totalDistance + z) / 1000, km.
    [[nodiscard]] float GetDistance() const;
    [[nodiscard]] TrafficRect Rect() const;

    // After all frame updates: the footprint test against the motorbike (run by LateUpdate).
    void CheckPlayerContact();

    // [Section] Read-outs (tests, tools, the online traffic)
    [[nodiscard]] bool IsSwitchingLane() const { return _isSwitchingLane; }
    [[nodiscard]] bool IsPlayerFront() const { return _isPlayerFront; }
    [[nodiscard]] float DistanceToPlayer() const { return _distanceToPlayer; }
    [[nodiscard]] float LastLaneChangeTime() const { return _lastLaneChangeTime; }
    [[nodiscard]] float LaneChangeDuration() const { return _laneChangeDuration; }
    [[nodiscard]] float LaneChangeTryTime() const { return _laneChangeTryTime; }
    [[nodiscard]] bool EmergencyBrake() const { return _emergencyBrake; }
    [[nodiscard]] bool StopLightOn() const { return _stopLightOn; }
    [[nodiscard]] CollisionType LastCollision() const { return _lastCollision; }
    [[nodiscard]] float CurrentGear() const { return _currentGear; }
    [[nodiscard]] float EngineRpm() const { return _engineRpm; }
    [[nodiscard]] float AccelerationSpeed() const { return _accelerationSpeed; }
    [[nodiscard]] float BrakeSpeed() const { return _brakeSpeed; }
    [[nodiscard]] float EngineVolume() const { return _engineVolume; }
    [[nodiscard]] bool SirenSoundOn() const { return _sirenSoundOn; }
    // The spawner switches police sirens' sound with the effects volume.
    void SetSirenSoundOn(bool on);

    // [Section] Lane changes (public for the online traffic and tests)
    // Starts a change toward lane n; false when refused (one running, or too soon).
    bool ChangeLane(int n);
    // Tries a change to the best lane for speed; true when one is started or running.
    bool HandleLaneChange();
    // Forced change toward lane n (-1: either neighbour); true when one is started, false while
    // one is already under way or none can start.
    bool ForceLaneChange(int n);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    friend class TrafficController;

    void CheckRoadAhead();
    void UpdateSpeed(float dt);
    void ApplyBrakeStep(float dt);
    void UpdateLaneChange(float now, float& x, float& leanValue);
    void TurnAlong(engine::Transform& self, glm::vec3 direction, float t);
    // Transform::SetPosition, bit for bit, without inverting the parent's matrix every step.
    void MoveTo(engine::Transform& self, glm::vec3 position);
    void BlinkStep(float dt);
    void NearPassCheck(float x, float z, float playerX, float playerSpeed);
    void RecycleSelf();
    void SetRenderersEnabled(bool enabled);
    void FlipRenderers();
    void ApplySfxVolume(float volume);
    // Starts or stops the engine and siren for the vehicle's state, and sets the engine's volume.
    void RefreshSounds();

    CarController* _player = nullptr;
    engine::Transform* _bodyPart = nullptr;
    engine::MeshRenderer* _firstTireRenderer = nullptr;
    bool _canBlink = false;
    float _accelerationSpeed = 0.0f;
    float _brakeSpeed = 0.0f;
    bool _emergencyBrake = false;
    bool _isCrashed = false;
    float _signalsBeginTime = 0.0f;
    float _laneChangeMovementBeginTime = 0.0f;
    float _laneChangeDuration = 3.0f;
    float _lastLaneChangeTime = -1000.0f;
    float _stopLightTime = 0.0f;
    bool _stopLightOn = true;
    bool _signalsOn = false;
    bool _sirenSoundOn = false;
    bool _isPlayerFront = false;
    bool _isSwitchingLane = false;
    float _laneChangeTryTime = 0.0f;
    float _currentGear = 1.0f;
    float _engineRpm = 0.1f;
    bool _mobilityResult1 = false;
    bool _mobilityResult2 = false;
    float _lastMobilityCalculation = -1000.0f;
    CollisionType _lastCollision = CollisionType::None;
    float _playerPositionZ = 0.0f;
    float _distanceToPlayer = 0.0f;
    float _accelerationAngle = 0.0f;
    float _engineVolume = 1.0f;
    float _engineSourceVolume = -1.0f;  // what the engine source was last set to
    engine::EventToken _volumeToken;
    // The last turn along the step: its inputs (world rotation, parent's rotation, direction,
    // rate), the heading it aimed at, the local rotation it gave and whether the world rotation
    // it gave is the one it started from. The same inputs give the same bits, so a vehicle that
    // has settled on its heading (driving straight on) skips the turn.
    struct Turn {
        glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat parent{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 direction{0.0f};
        float t = 0.0f;
        glm::quat target{1.0f, 0.0f, 0.0f, 0.0f};  // LookRotation(direction)
        glm::quat result{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasParent = false;
        bool valid = false;
        bool settled = false;
    };
    Turn _lastTurn;
    // The inverse of the parent's world rotation the last turn was set through (the world-to-local
    // step of Transform::SetRotation), kept while the parent's rotation keeps its bits.
    glm::quat _turnParent{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _turnParentInverse{1.0f, 0.0f, 0.0f, 0.0f};
    bool _turnParentKnown = false;
    glm::mat4 _parentMatrix{1.0f};
    glm::mat4 _parentInverse{1.0f};
    bool _parentInverseKnown = false;
    // Kept by the spawner's lane order: whether this vehicle is in activeAI, its placement
    // number, and the lane (-1: none) and z it is listed at.
    bool _inActiveList = false;
    std::uint64_t _placement = 0;
    int _listedLane = -1;
    float _listedZ = 0.0f;
    // Where in that lane's list the entry last was: a hint, checked before use, so a step along
    // the lane and the lookup of the one ahead start there instead of searching the lane.
    std::size_t _listedSlot = 0;
    // Where the spawner's last search of each lane for this vehicle ended: the next search
    // starts there and steps to its answer, which moves little from one frame to the next.
    mutable std::array<std::size_t, 4> _laneSearchHints{};
};

}  // namespace game
