// The race camera's rules on a motorbike held still by the test: view placement and angles,
// pedal pull-back, field of view under nitro, view changes, shake, crash drift and fly-in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/controls/CameraController.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/InGameController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"
#include "tests/game/vehicle/BikeFixture.h"

namespace {

using game::CameraController;
using game::CameraMode;
using game::DataController;

constexpr glm::vec3 BikeAt{1.45f, 0.0f, 100.0f};
constexpr glm::vec3 CameraStart{1.45f, 2.0f, -3.0f};

// The motorbike of BikeFixture, switched off so the test sets its speed, steering and place;
// the race camera on its own object with one row per view.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override { DataController::SetCameraMode(CameraMode::Top); }

    void Build(std::vector<game::CameraSettings> rows = DefaultRows()) {
        ride = std::make_unique<testsupport::BikeFixture>();
        bike().SetEnabled(false);
        bike().transform().SetPosition(BikeAt);
        game::GameController::PlayerCar = &bike();
        engine::GameObject& object = engine::GameObject::Create("Camera");
        object.transform().SetPosition(CameraStart);
        lens = &object.AddComponent<engine::Camera>();
        camera = &object.AddComponent<CameraController>();
        camera->cameraSettings = std::move(rows);
        camera->starterAnimationCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        ride->Frames(1);
    }

    static std::vector<game::CameraSettings> DefaultRows() {
        return {{"Top", CameraMode::Top, 60.0f},
                {"Back", CameraMode::Back, 62.0f},
                {"Front", CameraMode::Front, 70.0f},
                {"Hood", CameraMode::Hood, 66.0f}};
    }

    game::CarController& bike() { return *ride->bike; }
    engine::Transform& cameraTransform() { return camera->transform(); }

    std::unique_ptr<testsupport::BikeFixture> ride;
    engine::Camera* lens = nullptr;
    CameraController* camera = nullptr;
};

float AngleBetween(glm::quat a, glm::quat b) {
    return engine::Angle(a, b);
}

// [Section] Views

struct ViewCase {
    CameraMode mode;
    float steering;
    float frontLift;
    glm::vec3 position;  // world for the chase views, local to the pivot otherwise
    glm::vec3 euler;     // pitch, yaw, roll in degrees
    bool riderHidden;
};

class CameraViews : public CameraFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraViews, PlacesAndTurnsAsTheViewSays) {
    const ViewCase& c = GetParam();
    DataController::SetCameraMode(c.mode);
    Build();
    bike().CurrentSpeed = 0.0f;
    bike().SteeringAngle = c.steering;
    bike().FrontLiftAngle = c.frontLift;
    ride->Seconds(3.0f);  // the rotation eases in at 5 per second

    const bool onBike = c.mode == CameraMode::Front || c.mode == CameraMode::Hood;
    const glm::vec3 placed =
        onBike ? cameraTransform().LocalPosition() : cameraTransform().Position();
    EXPECT_NEAR(placed.x, c.position.x, 1e-4f);
    EXPECT_NEAR(placed.y, c.position.y, 1e-4f);
    EXPECT_NEAR(placed.z, c.position.z, 1e-4f);
    EXPECT_LT(AngleBetween(cameraTransform().LocalRotation(), engine::Euler(c.euler)), 0.05f);
    EXPECT_EQ(bike().IsRiderHidden(), c.riderHidden);
    if (onBike) {
        engine::Transform* pivot = c.mode == CameraMode::Front ? bike().headPivot : bike().camPivot;
        EXPECT_EQ(cameraTransform().Parent(), pivot);
    } else {
        EXPECT_EQ(cameraTransform().Parent(), nullptr);
    }
}

// The test bike's xRotationFactor is 20.
INSTANTIATE_TEST_SUITE_P(
    AllFour, CameraViews,
    ::testing::Values(
        ViewCase{
            CameraMode::Top, 0.5f, 0.0f, {1.45f + 0.15f, 3.0f, 95.0f}, {20.0f, 0.0f, -1.5f}, false},
        ViewCase{
            CameraMode::Back, -1.0f, 2.0f, {1.45f - 0.1f, 2.0f, 96.0f}, {8.0f, 0.0f, 3.0f}, false},
        ViewCase{CameraMode::Front, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 7.0f, 10.0f}, true},
        ViewCase{CameraMode::Hood, -0.5f, 0.0f, {-0.05f, 0.0f, 0.0f}, {0.0f, -3.5f, -8.0f}, true}));

TEST_F(CameraFixture, TopPitchEasesFromTwentyToTenDegreesWithSpeed) {
    Build();
    struct {
        float speed;
        float pitch;
    } const cases[] = {{0.0f, 20.0f}, {500.0f, 15.0f}, {1000.0f, 10.0f}, {5000.0f, 10.0f}};
    for (const auto& c : cases) {
        bike().CurrentSpeed = c.speed;
        ride->Seconds(3.0f);
        EXPECT_LT(AngleBetween(cameraTransform().Rotation(), engine::Euler(c.pitch, 0.0f, 0.0f)),
                  0.05f)
            << "at " << c.speed << " km/h";
    }
}

TEST_F(CameraFixture, PedalsPullTheChaseBackAndNitroWidensTheView) {
    Build();
    struct {
        bool gas;
        bool brake;
        bool nitro;
        float response;
        float fov;
    } const cases[] = {{true, false, false, -0.5f, 60.0f},
                       {false, true, false, 0.5f, 60.0f},
                       {true, false, true, -1.0f, 65.0f},
                       {false, false, false, 0.0f, 60.0f}};
    for (const auto& c : cases) {
        game::InputController::isGasPressed = c.gas;
        game::InputController::isBrakePressed = c.brake;
        game::GameController::IsNitroActive = c.nitro;
        ride->Seconds(12.0f);
        EXPECT_NEAR(camera->PedalResponse(), c.response, 1e-3f);
        EXPECT_NEAR(cameraTransform().Position().z, BikeAt.z - 5.0f + c.response, 1e-3f);
        EXPECT_NEAR(lens->fieldOfView, c.fov, 1e-3f);
    }
}

TEST_F(CameraFixture, ChangingTheViewTakesEffectInTheSameFrameWithItsFieldOfView) {
    Build();
    DataController::SetCameraMode(CameraMode::Front);
    EXPECT_EQ(camera->CurrentMode(), CameraMode::Front);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 70.0f);
    EXPECT_EQ(cameraTransform().Parent(), bike().headPivot);
    EXPECT_TRUE(bike().IsRiderHidden());

    DataController::SetCameraMode(CameraMode::Back);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 62.0f);
    EXPECT_EQ(cameraTransform().Parent(), nullptr);
    EXPECT_FALSE(bike().IsRiderHidden());
}

TEST_F(CameraFixture, WithNoRowForTheSavedViewThePreviousRowStays) {
    Build({{"Top", CameraMode::Top, 60.0f}, {"Back", CameraMode::Back, 62.0f}});
    DataController::SetCameraMode(CameraMode::Hood);
    EXPECT_EQ(camera->CurrentMode(), CameraMode::Top);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 60.0f);
    ride->Frames(1);
    EXPECT_NEAR(cameraTransform().Position().y, 3.0f, 1e-4f);
}

TEST_F(CameraFixture, TheLastMatchingRowWins) {
    Build({{"Top", CameraMode::Top, 60.0f}, {"Top wide", CameraMode::Top, 75.0f}});
    EXPECT_FLOAT_EQ(lens->fieldOfView, 75.0f);
}

TEST_F(CameraFixture, FarClipFollowsTheQuality) {
    DataController::SetQualityLevel(0);
    Build();
    EXPECT_FLOAT_EQ(lens->farClipPlane, 201.0f);
    EXPECT_FLOAT_EQ(lens->nearClipPlane, 0.25f);
    for (int level : {1, 2, 3, 0}) {
        DataController::SetQualityLevel(level);
        EXPECT_FLOAT_EQ(lens->farClipPlane, level == 0 ? 201.0f : 400.0f) << "quality " << level;
    }
}

// [Section] Shake

TEST(CameraShake, StrengthAndLengthFollowTheSpeed) {
    struct {
        float speed;
        float intensity;
        float duration;
    } const cases[] = {{80.0f, 0.5f, 0.4f},
                       {10.0f, 0.1f, 0.2f},
                       {500.0f, 1.0f, 0.4f},
                       {0.0f, 0.1f, 0.2f},
                       {40.0f, 0.25f, 0.25f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CameraController::ShakeIntensity(c.speed), c.intensity) << c.speed;
        EXPECT_FLOAT_EQ(CameraController::ShakeDuration(c.speed), c.duration) << c.speed;
    }
}

// Frames in which the camera is off its rest position after `contact` is raised.
int ShakenFramesAfter(testsupport::BikeFixture& ride, const CameraController& camera,
                      const std::function<void()>& contact) {
    contact();
    int shaken = 0;
    for (int frame = 0; frame < 40; ++frame) {
        ride.Frames(1);
        shaken += camera.ShakePosition() != glm::vec3(0.0f) ? 1 : 0;
    }
    return shaken;
}

TEST_F(CameraFixture, TheMotorbikesContactsShakeTheViewForAsLongAsTheirSpeedSays) {
    Build();
    using game::CarController;
    using game::CollisionType;
    // 32 km/h: 0.2 s; 160 km/h: 0.4 s (12 and 24 frames, give or take the last one).
    const int light = ShakenFramesAfter(*ride, *camera, [] {
        CarController::hit.Raise({CollisionType::Left, 32.0f, std::nullopt});
    });
    EXPECT_GE(light, 11);
    EXPECT_LE(light, 13);
    const int crash = ShakenFramesAfter(*ride, *camera, [] {
        CarController::crashed.Raise({CollisionType::Front, 160.0f, true});
    });
    EXPECT_GE(crash, 22);
    EXPECT_LE(crash, 25);
}

TEST_F(CameraFixture, ARealignmentOrASteadyMotorbikePutsTheCameraBack) {
    Build();
    for (auto* event : {&game::CarController::realigned, &game::CarController::steadied}) {
        cameraTransform().SetPosition({5.0f, 5.0f, 5.0f});
        event->Raise();
        EXPECT_NEAR(glm::distance(cameraTransform().Position(), CameraStart), 0.0f, 1e-4f);
    }
}

TEST_F(CameraFixture, AShakeMovesTheCameraForItsDurationThenSettles) {
    Build();
    ride->Frames(2);
    const glm::vec3 still = cameraTransform().Position();
    camera->ShakeCamera(80.0f);  // intensity 0.5, 0.4 s
    int shakenFrames = 0;
    float largest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        ride->Frames(1);
        const glm::vec3 offset = camera->ShakePosition();
        largest = std::max({largest, std::abs(offset.x), std::abs(offset.y)});
        EXPECT_EQ(offset.z, 0.0f);
        if (offset != glm::vec3(0.0f)) {
            ++shakenFrames;
        }
    }
    // 0.4 s at 60 frames per second, give or take the frame the shake ends in.
    EXPECT_GE(shakenFrames, 22);
    EXPECT_LE(shakenFrames, 25);
    EXPECT_LE(largest, 0.2f * 0.5f + 1e-6f);
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(camera->ShakePosition(), glm::vec3(0.0f));
    ride->Frames(1);
    EXPECT_NEAR(glm::distance(cameraTransform().Position(), still), 0.0f, 1e-4f);
}

// A second hit while the first still shakes starts the shake over: it lasts the second hit's
// length from then, and settles exactly as a single shake does.
TEST_F(CameraFixture, AHitDuringAShakeStartsItOverAndItStillSettles) {
    Build();
    ride->Frames(2);
    camera->ShakeCamera(80.0f);  // 0.4 s
    ride->Frames(12);            // 0.2 s in
    ASSERT_NE(camera->ShakePosition(), glm::vec3(0.0f));
    camera->ShakeCamera(40.0f);  // intensity 0.25, 0.25 s from now
    int shakenFrames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        ride->Frames(1);
        const glm::vec3 offset = camera->ShakePosition();
        if (offset != glm::vec3(0.0f)) {
            ++shakenFrames;
        }
    }
    // 0.25 s at 60 frames per second, give or take the frame it ends in.
    EXPECT_GE(shakenFrames, 14);
    EXPECT_LE(shakenFrames, 16);
    EXPECT_EQ(camera->ShakePosition(), glm::vec3(0.0f));
}

// [Section] Crash drift

// Moves the bike at `metresPerSecond` for `frames` frames, as its own update would.
void Ride(testsupport::BikeFixture& ride, game::CarController& bike, float metresPerSecond,
          int frames) {
    for (int i = 0; i < frames; ++i) {
        glm::vec3 at = bike.transform().Position();
        at.z += metresPerSecond * testsupport::BikeFixture::Step;
        bike.transform().SetPosition(at);
        ride.Frames(1);
    }
}

TEST_F(CameraFixture, AfterACrashAtThirtyTheCameraGlidesFifteenMetresInASecond) {
    Build();
    Ride(*ride, bike(), 30.0f, 30);
    EXPECT_NEAR(camera->CameraSpeed(), 30.0f, 1e-2f);
    const float crashZ = bike().transform().Position().z;
    bike().carStatus = game::CarStatus::Crashed;
    // The motorbike slid on far ahead, out of the drift's way.
    glm::vec3 slid = bike().transform().Position();
    slid.z += 40.0f;
    bike().transform().SetPosition(slid);
    ride->Seconds(1.0f);
    EXPECT_NEAR(camera->CameraSpeed(), 0.0f, 0.51f);
    ride->Seconds(1.0f);
    EXPECT_EQ(camera->CameraSpeed(), 0.0f);
    // Moved before slowing each 1/60 s frame: 15 m and a quarter of a metre of step.
    EXPECT_NEAR(cameraTransform().Position().z - (crashZ - 5.0f), 15.25f, 0.01f);
}

TEST_F(CameraFixture, TheCrashDriftStopsShortOfAMotorbikeLyingInTheRoad) {
    Build();
    Ride(*ride, bike(), 30.0f, 30);
    const float crashZ = bike().transform().Position().z;
    bike().carStatus = game::CarStatus::Crashed;
    ride->Seconds(2.0f);
    // The high chase stops 3.2 m behind it, with the motorbike low in its picture (clear of a
    // dialog in the middle of the screen).
    EXPECT_NEAR(cameraTransform().Position().z, crashZ - 3.2f, 0.01f);
}

TEST_F(CameraFixture, ACrashInARidersEyeViewLeavesTheMotorbikeAndKeepsItsHeightInRange) {
    DataController::SetCameraMode(CameraMode::Front);
    Build();
    bike().headPivot->SetLocalPosition({0.0f, 5.0f, 0.0f});  // above the 3 m ceiling
    Ride(*ride, bike(), 20.0f, 10);
    bike().carStatus = game::CarStatus::Crashed;
    ride->Frames(1);
    EXPECT_EQ(cameraTransform().Parent(), nullptr);
    EXPECT_NEAR(cameraTransform().Position().y, 3.0f, 1e-4f);
}

TEST_F(CameraFixture, TheMeasuredSpeedSurvivesARoadWrapAndAPausedFrame) {
    Build();
    Ride(*ride, bike(), 30.0f, 10);
    // The level wraps: the bike jumps back a level's length and counts it as distance.
    glm::vec3 at = bike().transform().Position();
    at.z -= 1000.0f;
    bike().TotalDistance += 1000.0f;
    bike().transform().SetPosition(at);
    Ride(*ride, bike(), 30.0f, 1);
    EXPECT_NEAR(camera->CameraSpeed(), 30.0f, 0.1f);

    engine::Time::SetTimeScale(0.0f);
    ride->Frames(2);
    EXPECT_NEAR(camera->CameraSpeed(), 30.0f, 0.1f);
    EXPECT_FALSE(std::isnan(cameraTransform().Position().z));
    engine::Time::SetTimeScale(1.0f);
}

// [Section] Fly-in and reset

TEST_F(CameraFixture, TheFlyInStartsTenMetresAheadAndSettlesInThreeSeconds) {
    Build();
    camera->SetEnabled(false);
    camera->SetEnabled(true);  // subscribed while enabled, as in a race
    game::InGameController::screenTimerBegan.Raise();
    ride->Frames(1);
    EXPECT_NEAR(camera->AnimationZOffset(), 10.0f, 0.1f);
    EXPECT_NEAR(cameraTransform().Position().z, BikeAt.z - 5.0f + camera->AnimationZOffset(),
                1e-4f);
    ride->Seconds(1.5f);
    EXPECT_NEAR(camera->AnimationZOffset(), 5.0f, 0.2f);  // the test's curve is a straight line
    ride->Seconds(1.6f);
    EXPECT_EQ(camera->AnimationZOffset(), 0.0f);
    EXPECT_FALSE(camera->IsFlyInRunning());
    EXPECT_NEAR(cameraTransform().Position().z, BikeAt.z - 5.0f, 1e-4f);
}

TEST_F(CameraFixture, TheFlyInRunsOncePerRunAndAgainAfterARestart) {
    Build();
    game::InGameController::screenTimerBegan.Raise();
    ride->Seconds(3.5f);
    game::InGameController::screenTimerBegan.Raise();
    ride->Frames(1);
    EXPECT_EQ(camera->AnimationZOffset(), 0.0f) << "a second countdown in one run";

    game::GameController::gameRestarted.Raise();
    game::InGameController::screenTimerBegan.Raise();
    ride->Frames(1);
    EXPECT_GT(camera->AnimationZOffset(), 9.0f);
}

TEST_F(CameraFixture, OnlineRacesHaveNoFlyIn) {
    Build();
    game::ApplicationController::CurrentGameType = game::GameType::Multiplayer;
    game::InGameController::screenTimerBegan.Raise();
    ride->Frames(1);
    EXPECT_EQ(camera->AnimationZOffset(), 0.0f);
    EXPECT_FALSE(camera->IsFlyInRunning());
}

TEST_F(CameraFixture, ResetPutsTheCameraBackAndClearsTheFlyIn) {
    Build();
    game::InGameController::screenTimerBegan.Raise();
    ride->Frames(5);
    game::GameController::gameRestarted.Raise();  // stops the fly-in, as a restart does
    camera->ResetCamera();
    EXPECT_EQ(camera->AnimationZOffset(), 0.0f);
    EXPECT_NEAR(glm::distance(cameraTransform().Position(), CameraStart), 0.0f, 1e-4f);

    // The view is applied again: a rider's-eye view goes back onto the motorbike's pivot.
    DataController::SetCameraMode(CameraMode::Hood);
    ride->Frames(1);
    camera->ResetCamera();
    EXPECT_EQ(cameraTransform().Parent(), bike().camPivot);
    EXPECT_EQ(cameraTransform().LocalPosition(), glm::vec3(0.0f));
}

}  // namespace
