// The motorbike: turns the input state and the run state into speed, gears, revolutions,
// sideways movement, lean and front lift; wraps the road, places the finish line, and takes the
// contacts with traffic and the road side (light hits, crashes, realignment, blinking, reset).
//
// Index: [Section] Constants · Events · Template fields · Run state · Creation · Per-frame ·
// Contacts and recovery · Paint, lights, mirrors · Read-outs
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "game/run/Enums.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CachedCarData.h"
#include "game/vehicle/CarData.h"
#include "game/vehicle/GarageItem.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class ExhaustController;
class RiderController;

class CarController : public engine::Behaviour {
public:
    // [Section] Constants
    static constexpr float MaxRpm = 3000.0f;
    static constexpr float OriginalTireHeight = 0.287f;  // m, wheel radius of the wheel spin
    static constexpr float SpeedFactor = 0.5f;           // m along z per second per km/h
    static constexpr float RoadWidth = 6.0f;             // m, half-width of the rideable road
    static constexpr float SingleBlinkDuration = 0.1f;   // s, one blink
    static constexpr float InvulnerableDuration = 1.0f;  // s, blinking after a realignment
    // The motorbike is shown 1.1 times its template's size (templates are modelled to suit).
    static constexpr float InstantiateScale = 1.1f;
    // At a full front lift the pivot pitches by the first and the body, on it, by the second
    // (degrees; positive looks down). Templates place the pivot so the two make one wheelie.
    static constexpr float FrontLiftPitchDegrees = 25.0f;
    static constexpr float FrontLiftBodyDegrees = -35.0f;

    // [Section] Events of the player's motorbike, raised the moment each thing happens: the HUD,
    // the camera and the sound react to them (RideTelemetry records the same moments for tools).
    struct Crash {
        CollisionType side;  // seen from the motorbike; None: the road side
        float speedKmh;      // the speed the crash took away
        bool glassOnLeft;    // the side of the screen that cracks
    };
    struct Hit {
        CollisionType side;
        float speedKmh;
        std::optional<AudioType> horn;  // the vehicle's horn; none at the road side
    };
    static inline engine::Event<const Crash&> crashed;
    static inline engine::Event<const Hit&> hit;
    // Every frame of a ride: revolutions 0..1 and whether the engine is under load.
    static inline engine::Event<float, bool> engineRevved;
    // Set back on its lane after a crash or a continue: its engine starts again.
    static inline engine::Event<> realigned;
    // The blinking after a realignment ended, or the motorbike was reset for a new run.
    static inline engine::Event<> steadied;
    // Brought to a stand at the end of a run.
    static inline engine::Event<> stopped;

    static void ResetState();

    // [Section] Template fields (set by the content author on "Cars/" + model)
    std::string model;
    engine::Curve frontLiftCurve;      // read on 0..1 while the front rises
    engine::Curve frontLiftDownCurve;  // read on 1..0 while it comes down
    engine::MaterialPtr bodyColorMat;
    engine::MaterialPtr tireColorMat;
    engine::GameObject* headlight = nullptr;  // carries the engine::Light
    engine::GameObject* stoplight = nullptr;
    engine::GameObject* mirrors = nullptr;
    engine::Transform* pivotOrbit = nullptr;
    engine::Transform* camPivot = nullptr;
    engine::Transform* eyePivot = nullptr;  // on the body: the front view, from the rider's eyes
    engine::Transform* headPivot = nullptr;
    engine::Transform* bodyTransform = nullptr;
    engine::Transform* steeringTransform = nullptr;
    engine::Transform* dashboardTransform = nullptr;
    engine::Transform* shadowGameTransform = nullptr;
    std::vector<engine::Transform*> muzzleContainers;  // exhaust outlets
    std::vector<engine::Transform*> tires;             // elements 0 and 1 are spun

    // [Section] Run state
    CarType carType = CarType::Player;
    CarStatus carStatus = CarStatus::Normal;
    float CurrentSpeed = 0.0f;  // km/h
    int CurrentGear = 1;
    float CurrentRpm = 0.0f;
    float SteeringAngle = 0.0f;  // -1..+1 in use this frame
    float FrontLiftAngle = 0.0f;
    float FrontLiftDuration = 0.0f;  // 0..1
    float TotalDistance = 0.0f;      // m of road already wrapped away
    int CurrentLaneIndex = 2;
    float HalfWidth = 0.0f;   // m
    float HalfLength = 0.0f;  // m
    bool HasExtraLife = false;

    // [Section] Creation
    // The player's motorbike from "Cars/" + model at 1.1 times its size, painted with the
    // catalogue's last choices and prepared for a run. nullptr when the template is missing.
    static CarController* InstantiatePlayer(std::string_view model);
    // The online opponent's motorbike, painted with the items at these catalogue indexes.
    static CarController* InstantiateOpponent(std::string_view model, int colorID, int decalID,
                                              int tireID);

    // (TotalDistance + z) / 1000, km.
    [[nodiscard]] float GetDistance() const;
    [[nodiscard]] glm::vec3 GetPosition() const;
    [[nodiscard]] engine::Transform* GetHeadPivot() const { return headPivot; }
    [[nodiscard]] engine::Transform* GetCamPivot() const { return camPivot; }

    void FrontLift();
    void FrontLiftDown();
    [[nodiscard]] bool GetIfFrontLifted() const { return _frontLifted; }

    void turnExhaustOn();
    void TurnExhaustOff();
    void turnStopsOn();
    void TurnStopsOff();

    // Puts the motorbike on its start lane (x 1.45, y 0), at z 0 when resetZ.
    void RealignPosition(bool resetZ);

    // [Section] Contacts and recovery
    // The footprint: a leaning body shifts it sideways by 0.3 × tan(lean).
    [[nodiscard]] TrafficRect Rect() const;
    // Rect's back z and length (m): its extent along the road, which the lean does not move.
    [[nodiscard]] float RectBackZ() const { return transform().Position().z - HalfLength; }
    [[nodiscard]] float RectLength() const { return 2.0f * HalfLength; }
    // From a traffic vehicle's contact check, after all frame updates; the side is seen from
    // the motorbike (Front: the vehicle is ahead).
    void AIColliderEnter(CollisionType side, AIController& vehicle);
    void AIColliderStay(CollisionType side, AIController& vehicle);
    void AIColliderExit();
    // How much faster (km/h) than a vehicle the motorbike at bikeSpeed must be for a contact to
    // crash: clamp((200 − v) × 0.3, 1, 30). The bot plans its braking with this same value.
    [[nodiscard]] static float CrashThresholdKmh(float bikeSpeed);
    // True when a contact at these speeds (km/h) is a crash: the motorbike at least
    // CrashThresholdKmh faster than a vehicle that is not crashed, or any police.
    [[nodiscard]] static bool IsCrashContact(float bikeSpeed, float vehicleSpeed,
                                             bool vehicleCrashed, bool vehicleIsPolice);

    void RealignCar();
    void MakeInvulnerable();
    void ResetCar();
    void StopCar();

    // [Section] Paint, lights, mirrors
    void SetColor(const CarColor& color);
    void SetDecal(const CarDecal& decal);
    void SetTires(const CarTire& tire);
    void SetLights(bool on);
    // Views from the rider's eyes: the dashboard shows exactly while the rider is hidden.
    void HideRider(bool hide);
    [[nodiscard]] bool IsRiderHidden() const { return _riderHidden; }
    // The rider made from "Driver/Rider" at preparation; nullptr without that template.
    [[nodiscard]] RiderController* Rider() const { return _rider; }
    // The mirror camera renders only for the player's motorbike above quality 1 while a run
    // controller exists and the motorbike is enabled; the renderer reads this flag.
    [[nodiscard]] bool MirrorsEnabled() const { return _mirrorsEnabled; }

    // [Section] Read-outs (tests, tools, camera, dashboard)
    [[nodiscard]] float BaseSpeed() const { return _baseSpeed; }
    [[nodiscard]] const std::vector<float>& SpeedAtGears() const { return _speedAtGears; }
    [[nodiscard]] float CurrentStrafeSpeed() const { return _currentStrafeSpeed; }
    [[nodiscard]] float Acceleration() const { return _acceleration; }
    [[nodiscard]] bool IsFrontLifting() const { return _frontLifting; }
    [[nodiscard]] bool IsFrontLiftDowning() const { return _frontLiftDowning; }
    [[nodiscard]] bool CanHitRoadSide() const { return _canHitRoadSide; }
    [[nodiscard]] float AvailableRoadWidth() const { return _availableRoadWidth; }
    [[nodiscard]] float ZRotationAngle() const { return _zRotationAngle; }
    [[nodiscard]] float XRotationFactor() const { return _xRotationFactor; }
    [[nodiscard]] const CarData& GetCarData();
    [[nodiscard]] const CachedCarData& GetCachedCarData();
    [[nodiscard]] const std::vector<engine::MeshRenderer*>& Renderers() const { return _renderers; }
    [[nodiscard]] const std::vector<engine::ParticleSystem*>& MuzzleFlashes() const {
        return _muzzles;
    }
    [[nodiscard]] const std::vector<engine::ParticleSystem*>& ExhaustFlames() const {
        return _exhausts;
    }

    // The gear table for M gears and top speed V (km/h): M + 2 entries V ÷ (M + 1) × i, or
    // 0, 20, V for a one-gear motorbike.
    static void BuildGearTable(int maxEngineGear, float maxSpeed, std::vector<float>& table);
    // Engine revolutions at `speed` in `gear` for a gear table whose top speed is maxSpeed.
    [[nodiscard]] static float RpmForSpeed(const std::vector<float>& table, int gear, float speed,
                                           float maxSpeed);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Prepare();
    void PaintWithLastSelection();
    void SlideCrashed(float dt);
    // The crash's look: over onto the side away from the hit (fallRight: to the motorbike's
    // right), slewing round by the speed (km/h) it crashed at; cleared by a realignment or reset.
    void BeginCrashPose(bool fallRight, float speedKmh);
    void PoseCrashed(float dt);
    void ClearCrashPose();
    void Drive(float dt);
    void DrivingDynamics(float dt);
    void Blink(float dt);
    void WrapLevel();
    void CheckFinish();
    void CheckRoadSide();
    void HitRoadSide(bool isLeft);
    void ScheduleSmallHitEnd();
    void EndDueSmallHits();
    void SetAllRenderers(bool shown);
    void FlipRenderers();
    void PlayMuzzleFlashes();
    void ApplyQuality(int level);
    void PlayHitFeedback(AIController& vehicle, CollisionType side);
    [[nodiscard]] glm::vec3 CrashPointToward(CollisionType side) const;

    float _baseSpeed = 20.0f;  // km/h: braking and drag never take the speed below it
    std::vector<float> _speedAtGears;
    float _currentStrafeSpeed = 0.0f;
    float _acceleration = 0.0f;  // -1..+1, smoothed change of speed
    bool _frontLifting = false;
    bool _frontLifted = false;
    bool _frontLiftDowning = false;
    int _startLaneIndex = 2;
    float _availableRoadWidth = RoadWidth;
    float _yRotationAngle = 0.0f;
    float _zRotationAngle = 0.0f;
    float _xRotationFactor = 20.0f;
    glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _isChangingGear = false;
    bool _inGame = false;
    bool _canHitRoadSide = true;
    float _currentBlinkDuration = 0.0f;
    float _totalBlinkDuration = 0.0f;
    float _crashPoseSeconds = 0.0f;
    float _crashRollDegrees = 0.0f;
    float _crashYawDegrees = 0.0f;
    bool _crashPosed = false;    // the lift pivot is off its rest until cleared
    glm::vec3 _pivotRest{0.0f};  // the lift pivot's own local position
    bool _riderHidden = false;
    bool _mirrorsEnabled = false;
    bool _finishReported = false;
    int _qualityLevel = 0;
    CarData* _carData = nullptr;
    std::optional<CachedCarData> _cachedCarData;
    std::vector<engine::MeshRenderer*> _renderers;
    std::vector<engine::ParticleSystem*> _muzzles;
    std::vector<engine::ParticleSystem*> _exhausts;
    std::vector<ExhaustController*> _exhaustControllers;  // one per outlet, on its flame
    RiderController* _rider = nullptr;                    // its renderers blink and hide through it
    // Game-clock times at which a Front contact's 0.5 s of SmallHit run out, oldest first: one
    // per frame of an ongoing contact, kept in a fixed ring so a long contact allocates nothing.
    std::array<float, 64> _smallHitEnds{};
    // Rect's sideways shift (m) for the body rotation it was last worked out from: every
    // vehicle asks each frame, the body turns at most once a frame.
    mutable glm::quat _rectBodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable float _rectLeanShift = 0.0f;
    mutable bool _rectLeanKnown = false;
    std::size_t _smallHitFirst = 0;
    std::size_t _smallHitCount = 0;
};

}  // namespace game
