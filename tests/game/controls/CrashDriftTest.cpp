// The race camera through a crash in a real race scene: in every view and for every kind of
// crash it drifts on without ever putting its near plane inside a vehicle or under the road,
// and the motorbike lying on the road stays in its picture.
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"
#include "tests/support/RideFixture.h"

namespace {

// Width over height, about 1.78, handed to WorldToViewportPoint so that x and y from 0 to 1 span a
// 1280 by 720 picture.
constexpr float Aspect = 1280.0f / 720.0f;
// The near plane (0.25 m) reaches this far from the camera at its corners.
constexpr float NearPlaneReach = 0.4f;
// Lowest world height the camera may have in a frame after the crash; it is checked before the
// vehicles are.
constexpr float RoadClearance = 0.3f;

struct CrashCase {
    const char* name;
    const char* vehicle;  // placed ahead of the motorbike; empty for none
    // World x handed to PlaceTraffic as it stands, unlike aheadMetres, which is added to the
    // motorbike's z at the moment of placement.
    float vehicleX;
    float aheadMetres;
    // Zero means the vehicle gets the motorbike's own speed at placement, which is how the police
    // row starts out level with it.
    float vehicleKmh;
    bool steerRight;    // held from the placement on
    float rideSeconds;  // under way before the vehicle is placed
};

// GoogleTest finds this function through the namespace of CrashCase, so it has to stay in the same
// one. Without it a failing case would be printed as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

// The first two rows hit a slower vehicle 80 m ahead without steering. The last two hold the right
// key with a vehicle placed at x 4.5.
const CrashCase CrashCases[] = {
    {"slow car ahead", "civet_sedan", 1.45f, 80.0f, 20.0f, false, 3.0f},
    {"box truck ahead", "hauler_box_truck", 1.45f, 80.0f, 20.0f, false, 3.0f},
    {"police alongside", "patrol_cruiser", 4.5f, 2.0f, 0.0f, true, 3.0f},
    {"road side with a van ahead", "parcel_van", 4.5f, 14.0f, 10.0f, true, 3.0f},
};

// Each view is combined with each crash, 4 × 4 = 16 tests, so a new entry here adds a ride for
// every row of CrashCases.
const game::CameraMode Views[] = {game::CameraMode::Top, game::CameraMode::Back,
                                  game::CameraMode::Front, game::CameraMode::Hood};

// The world box around every part of a vehicle.
void BoundsOf(const game::AIController& vehicle, glm::vec3& min, glm::vec3& max) {
    // The box starts inside out, so the first corner replaces both ends. A vehicle with no
    // renderers keeps min above max, and no camera position can then count as inside it.
    min = glm::vec3(1e9f);
    max = glm::vec3(-1e9f);
    for (const engine::MeshRenderer* renderer : vehicle.renderers) {
        const engine::Bounds& bounds = renderer->mesh->GetBounds();
        const glm::mat4& toWorld = renderer->transform().LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number choose the far or near end of each axis: corner
            // 5 is binary 101 and takes max x, min y and max z.
            const glm::vec3 local{(corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z};
            // Each corner is moved to the world before it is compared, because a turned part
            // reaches further along the world axes than its local box shows. The w of 1 keeps the
            // part's translation in the result.
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f));
            min = glm::min(min, world);
            max = glm::max(max, world);
        }
    }
}

// Works in three stages: ride until under way, place the vehicle and wait for the crash, then
// check the camera in each of the following frames. A failed ASSERT leaves only this function, so
// callers should do nothing after it that relies on its success.
void RideIntoTheCrash(const CrashCase& c, game::CameraMode view) {
    game::DataController::SetControlMode(game::ControlMode::JOYSTICK);
    // With the JOYSTICK and AUTO modes the gas is on without a key, so the right arrow is the only
    // control the test has to work.
    game::DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
    game::DataController::SetCameraMode(view);
    engine::Input::InstallPollHook({});
    testsupport::RideOptions options;
    options.traffic = false;
    // An extra life: the run goes on after the crash, with no dialog over the picture.
    options.tuneBike = [](game::CarData& bike) { bike.hasExtraLife = true; };
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    ride.StepSeconds(c.rideSeconds);
    game::CarController* bike = ride.Bike();
    game::CameraController* camera = game::CameraController::Instance();
    game::TrafficController* traffic = game::TrafficController::Instance();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(traffic, nullptr);
    if (c.vehicle[0] != '\0') {
        // Measured from where the motorbike is after rideSeconds, not from the start of the road.
        const float z = bike->transform().Position().z + c.aheadMetres;
        const float speed = c.vehicleKmh > 0.0f ? c.vehicleKmh : bike->CurrentSpeed;
        ASSERT_NE(traffic->PlaceTraffic(c.vehicle, c.vehicleX, z, speed), nullptr);
    }
    engine::Input::SetKey(engine::KeyCode::RightArrow, c.steerRight);
    // The limit of 1200 steps turns a ride that never hits anything into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 1200 && bike->carStatus != game::CarStatus::Crashed; ++i) {
        ride.Step();
    }
    ASSERT_EQ(bike->carStatus, game::CarStatus::Crashed) << "no crash";
    engine::Input::SetKey(engine::KeyCode::RightArrow, false);

    const int frames = testsupport::RideFixture::FramesFor(1.4f);
    // Guards against an empty pass: if the frames checked were cut to less than 0.6 s, the picture
    // checks would not run and the test would still look green.
    bool seenSettled = false;
    for (int frame = 0; frame < frames; ++frame) {
        ride.Step();
        // The whole 1.4 s must lie within the crash, since the checks below describe the drift and
        // not the view after a realignment.
        ASSERT_EQ(bike->carStatus, game::CarStatus::Crashed);
        const glm::vec3 at = camera->transform().Position();
        ASSERT_GE(at.y, RoadClearance) << "frame " << frame << ": the camera is in the road";
        for (const game::AIController* vehicle : traffic->activeAI) {
            glm::vec3 min;
            glm::vec3 max;
            BoundsOf(*vehicle, min, max);
            // Growing the box by the reach of the near plane lets a test of one point stand for
            // the whole plane: a side at x = 2.0 already rejects a camera at x = 2.3.
            min -= glm::vec3(NearPlaneReach);
            max += glm::vec3(NearPlaneReach);
            const bool inside = at.x > min.x && at.x < max.x && at.y > min.y && at.y < max.y &&
                                at.z > min.z && at.z < max.z;
            ASSERT_FALSE(inside) << "frame " << frame << ": the camera at (" << at.x << ", " << at.y
                                 << ", " << at.z << ") is inside " << vehicle->gameObject().Name()
                                 << " (" << min.x << ".." << max.x << ", " << min.y << ".." << max.y
                                 << ", " << min.z << ".." << max.z << ")";
        }
        // Once the camera has drifted to its spot the motorbike lying on the road is in view (a
        // vehicle coming up behind may push the camera closer, never past it).
        if (frame >= testsupport::RideFixture::FramesFor(0.6f)) {
            // The point looked for is 0.3 m above the motorbike's position, not the position
            // itself.
            const glm::vec3 bikeAt = bike->transform().Position() + glm::vec3(0.0f, 0.3f, 0.0f);
            const glm::vec3 seen = camera->cam->WorldToViewportPoint(bikeAt, Aspect);
            // Depth is checked apart from x and y, because a point behind the camera can also
            // project into the 0 to 1 range. With the near plane at 0.25 m the point must be more
            // than 0.75 m away.
            EXPECT_GT(seen.z, camera->cam->nearClipPlane + 0.5f) << "frame " << frame;
            EXPECT_TRUE(seen.x > 0.05f && seen.x < 0.95f && seen.y > 0.05f && seen.y < 0.95f)
                << "frame " << frame << ": the motorbike is out of the picture at (" << seen.x
                << ", " << seen.y << ")";
            seenSettled = true;
        }
    }
    EXPECT_TRUE(seenSettled);
    if (view == game::CameraMode::Front || view == game::CameraMode::Hood) {
        EXPECT_FALSE(bike->IsRiderHidden()) << "the rider's head shows once the camera is off it";
    }
}

// The view button pressed while the motorbike lies in the road: the camera stays off the bike
// until the realignment puts it back on the hood pivot.
TEST(CrashDriftView, APickedRidersEyeViewWaitsForTheRealignment) {
    game::DataController::SetControlMode(game::ControlMode::JOYSTICK);
    game::DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
    game::DataController::SetCameraMode(game::CameraMode::Back);
    engine::Input::InstallPollHook({});
    testsupport::RideOptions options;
    options.traffic = false;
    // The ride has to go on after the crash, or the realignment awaited below would not come.
    options.tuneBike = [](game::CarData& bike) { bike.hasExtraLife = true; };
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    ride.StepSeconds(3.0f);
    game::CarController* bike = ride.Bike();
    game::CameraController* camera = game::CameraController::Instance();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(game::TrafficController::Instance()->PlaceTraffic(
                  "civet_sedan", 1.45f, bike->transform().Position().z + 60.0f, 20.0f),
              nullptr);
    for (int i = 0; i < 1200 && bike->carStatus != game::CarStatus::Crashed; ++i) {
        ride.Step();
    }
    ASSERT_EQ(bike->carStatus, game::CarStatus::Crashed);
    // The view is changed a little way into the crash, while the motorbike is still down.
    ride.StepSeconds(0.3f);
    game::DataController::SetCameraMode(game::CameraMode::Hood);
    ride.Step();
    // On the hood pivot the camera would have a parent; having none shows that it still moves
    // freely although Hood is already the saved view.
    EXPECT_EQ(camera->transform().Parent(), nullptr);
    EXPECT_FALSE(bike->IsRiderHidden());
    for (int i = 0; i < 120 && bike->carStatus == game::CarStatus::Crashed; ++i) {
        ride.Step();
    }
    ASSERT_NE(bike->carStatus, game::CarStatus::Crashed) << "never realigned";
    // One more frame lets the camera act on the new status, whichever of the two was updated first
    // in the frame that ended the crash.
    ride.Step();
    EXPECT_EQ(camera->transform().Parent(), bike->camPivot);
    EXPECT_TRUE(bike->IsRiderHidden());
}

class CrashDrift : public testing::TestWithParam<std::tuple<CrashCase, game::CameraMode>> {};

TEST_P(CrashDrift, KeepsClearOfEveryVehicleAndTheRoadWithTheCrashInView) {
    const auto& [c, view] = GetParam();
    RideIntoTheCrash(c, view);
}

INSTANTIATE_TEST_SUITE_P(ViewsAndHits, CrashDrift,
                         testing::Combine(testing::ValuesIn(CrashCases), testing::ValuesIn(Views)),
                         [](const testing::TestParamInfo<CrashDrift::ParamType>& param) {
                             std::string name =
                                 std::string(std::get<0>(param.param).name) + "_" +
                                 std::string(game::ToString(std::get<1>(param.param)));
                             for (char& ch : name) {
                                 // GoogleTest wants only letters, digits and underscores here, so
                                 // "slow car ahead" becomes "slow_car_ahead". The cast is needed
                                 // because isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
