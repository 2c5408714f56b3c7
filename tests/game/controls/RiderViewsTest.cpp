// Every motorbike of the catalogue as a player sees it from the rider's seat: in the hood and
// front views the bars, mirrors and dashboard stay in the picture riding straight, leaning and
// in a front lift, and neither wheel ever sinks into the road.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "tests/support/RideFixture.h"

namespace {

// Rides each catalogue motorbike once per ViewCase and checks the result against the scene itself
// instead of a rendered image. For each bike the test writes the game settings, builds a ride,
// lets it run for a second, then holds the case's keys for its number of frames while tracking the
// lowest wheel point. Only the pose after the last frame is used for the picture checks, which
// look parts up by name, search the render list for them and project their mesh corners through
// the game's camera.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;
// How far a wheel may dip below the road (m): the tire's low-poly rim rounds it by a little.
// Leaning is held 0.7 s (a full lean for longer reaches the road side), a lift 1.2 s.
constexpr float RoadTolerance = 0.02f;

// Depth-first search that tests the root itself before its children. With duplicate names the
// first match in child order wins, even if it lies deeper than a later sibling. Returns null when
// nothing matches.
engine::GameObject* FindPart(engine::GameObject& root, std::string_view name) {
    if (root.Name() == name) {
        return &root;
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (engine::GameObject* found = FindPart(root.Child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// Share of the part's mesh corners inside the camera's picture, in front of its near plane.
float ShareInPicture(const engine::Camera& camera, const engine::MeshRenderer& part) {
    // Without this an empty mesh would divide zero by zero below; a share of 0 fails the caller's
    // threshold instead.
    if (part.mesh->positions.empty()) {
        return 0.0f;
    }
    // The casts matter: integer division would give 1 here instead of about 1.78.
    const float aspect = static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    const glm::mat4& toWorld = part.transform().LocalToWorldMatrix();
    int inside = 0;
    for (const glm::vec3& corner : part.mesh->positions) {
        // The depth test is needed besides the 0 to 1 ranges, because a point behind a perspective
        // camera can still project into them.
        const glm::vec3 at =
            camera.WorldToViewportPoint(glm::vec3(toWorld * glm::vec4(corner, 1.0f)), aspect);
        inside += at.z > camera.nearClipPlane && at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f &&
                          at.y <= 1.0f
                      ? 1
                      : 0;
    }
    return static_cast<float>(inside) / static_cast<float>(part.mesh->positions.size());
}

// Matches camera and renderer by address, so both must be the scene's own objects. Passes that
// have a target set are skipped and do not count as drawn.
bool Drawn(const engine::RenderList& list, const engine::Camera& camera,
           const engine::MeshRenderer& part) {
    for (const engine::RenderPass& pass : list.Passes()) {
        if (pass.camera != &camera || pass.target) {
            continue;
        }
        for (int b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const engine::DrawBatch& batch = list.Batches()[static_cast<std::size_t>(b)];
            for (int i = batch.firstItem; i < batch.firstItem + batch.itemCount; ++i) {
                if (list.Items()[static_cast<std::size_t>(i)].renderer == &part) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The lowest point of a part's mesh in the world (m).
float LowestPoint(const engine::GameObject& part) {
    // The part needs a MeshRenderer with a mesh on this very object, since children are not
    // searched.
    const auto* renderer = part.GetComponent<engine::MeshRenderer>();
    float lowest = 1e9f;
    const glm::mat4& toWorld = part.transform().LocalToWorldMatrix();
    for (const glm::vec3& corner : renderer->mesh->positions) {
        lowest = std::min(lowest, (toWorld * glm::vec4(corner, 1.0f)).y);
    }
    return lowest;
}

struct ViewCase {
    const char* name;
    game::CameraMode view;
    std::vector<engine::KeyCode> held;  // held for `frames` before the picture
    // At 60 frames a second, 42 frames make the 0.7 s lean and 72 the 1.2 s lift.
    int frames;
    // In a full lean the view turns into the bend and the outer mirror may leave the picture.
    std::vector<const char*> inPicture;
};

class RiderViews : public testing::TestWithParam<ViewCase> {};

TEST_P(RiderViews, EveryMotorbikeShowsItsFrontAndKeepsItsWheelsOnTheRoad) {
    const ViewCase& c = GetParam();
    const auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    for (const game::CarData& data : catalogue.Value()) {
        // Adds the model to failure messages. A failed ASSERT leaves the whole test body, so the
        // bikes after it are not ridden; a failed EXPECT lets the loop go on.
        SCOPED_TRACE(data.model);
        engine::Process::Reset();
        game::DataController::SetControlMode(game::ControlMode::JOYSTICK);
        game::DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
        game::DataController::SetCameraMode(c.view);
        engine::Input::InstallPollHook({});
        testsupport::RideOptions options;
        options.bike = data.model;
        options.traffic = false;
        testsupport::RideFixture ride(options);
        ride.StepUntilInGame();
        // The keys go down only after this second, so the frame count starts at the press.
        ride.StepSeconds(1.0f);
        for (engine::KeyCode key : c.held) {
            engine::Input::SetKey(key, true);
        }
        game::CarController* bike = ride.Bike();
        game::CameraController* camera = game::CameraController::Instance();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->cam, nullptr);
        engine::GameObject* front = FindPart(bike->gameObject(), "tire_front");
        engine::GameObject* rear = FindPart(bike->gameObject(), "tire_rear");
        ASSERT_NE(front, nullptr);
        ASSERT_NE(rear, nullptr);
        // Kept over all held frames, so a dip in the middle of a lean or lift fails even if the
        // last pose is fine.
        float lowest = 1e9f;
        for (int frame = 0; frame < c.frames; ++frame) {
            ride.Step();
            lowest = std::min({lowest, LowestPoint(*front), LowestPoint(*rear)});
        }
        ASSERT_EQ(bike->carStatus, game::CarStatus::Normal) << "the ride must not crash";
        // The road is taken as height 0: a lowest point of -0.01 passes, -0.03 fails.
        EXPECT_GE(lowest, -RoadTolerance) << "a wheel went into the road";
        const bool lifts =
            std::find(c.held.begin(), c.held.end(), engine::KeyCode::Space) != c.held.end();
        // Bikes without nitro still ride the Space cases and face the other checks, but no lift is
        // demanded of them.
        if (lifts && data.HasNitro()) {
            ASSERT_TRUE(bike->GetIfFrontLifted());
            EXPECT_GT(LowestPoint(*front), LowestPoint(*rear) + 0.15f) << "the front wheel is up";
        }
        EXPECT_TRUE(bike->bodyTransform != nullptr &&
                    camera->gameObject().IsChildOf(bike->bodyTransform->gameObject()))
            << "the view rides with the body, which a lift and a lean move";

        // Built after the last step so that it holds the final pose, at the same size
        // ShareInPicture takes its aspect from.
        engine::RenderList list;
        list.Build(ScreenWidth, ScreenHeight, 0.0f);
        for (const char* name : c.inPicture) {
            engine::GameObject* part = FindPart(bike->gameObject(), name);
            ASSERT_NE(part, nullptr) << name;
            const auto* renderer = part->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << name;
            EXPECT_TRUE(part->ActiveInHierarchy()) << name;
            EXPECT_TRUE(Drawn(list, *camera->cam, *renderer)) << name << " is not drawn";
            // The share counts corners, not area, and ignores anything in front of the part. The
            // bound is strict: 2 of 8 corners inside fail, 3 pass.
            EXPECT_GT(ShareInPicture(*camera->cam, *renderer), 0.25f)
                << name << " is out of the picture";
        }
    }
}

const std::vector<const char*> WholeFront = {"steering", "dashboard", "mirror_left",
                                             "mirror_right"};
// The leaning cases hold LeftArrow, which makes mirror_right the outer mirror, so it is not
// required.
const std::vector<const char*> LeftSide = {"steering", "dashboard", "mirror_left"};

// The row name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , RiderViews,
    testing::Values(
        ViewCase{"HoodRiding", game::CameraMode::Hood, {}, 30, WholeFront},
        ViewCase{"HoodLeaning", game::CameraMode::Hood, {engine::KeyCode::LeftArrow}, 42, LeftSide},
        ViewCase{"HoodInALift", game::CameraMode::Hood, {engine::KeyCode::Space}, 72, WholeFront},
        ViewCase{"FrontRiding", game::CameraMode::Front, {}, 30, WholeFront},
        ViewCase{
            "FrontLeaning", game::CameraMode::Front, {engine::KeyCode::LeftArrow}, 42, LeftSide},
        ViewCase{
            "FrontInALift", game::CameraMode::Front, {engine::KeyCode::Space}, 72, WholeFront}),
    [](const testing::TestParamInfo<ViewCase>& row) { return std::string(row.param.name); });

}  // namespace
