// The race camera in a real race scene from the shipped content: it flies in during the
// countdown, follows the motorbike in the saved view, rain rides with it on a Winter night, and
// the hood view keeps the bars, mirrors and dashboard in its picture through lifts and leans.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "game/effects/LightningController.h"
#include "game/effects/RainController.h"
#include "game/run/GameController.h"
#include "tests/support/RideFixture.h"

namespace {

TEST(CameraRide, FliesInDuringTheCountdownThenFollowsTheMotorbikeInTheBackView) {
    game::DataController::SetCameraMode(game::CameraMode::Back);
    testsupport::RideOptions options;
    options.map = game::MapType::Winter;
    options.timeOfDay = game::TimeOfDay::Night;
    options.traffic = false;
    testsupport::RideFixture ride(options);
    ride.Step(2);
    game::CameraController* camera = game::CameraController::Instance();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->IsActiveAndEnabled());
    EXPECT_TRUE(camera->IsFlyInRunning());
    EXPECT_GT(camera->AnimationZOffset(), 5.0f);

    ride.StepUntilInGame();
    ride.StepSeconds(3.0f);
    EXPECT_EQ(camera->AnimationZOffset(), 0.0f);
    game::CarController* bike = game::GameController::PlayerCar.Get();
    ASSERT_NE(bike, nullptr);
    const glm::vec3 bikeAt = bike->transform().Position();
    const glm::vec3 cameraAt = camera->transform().Position();
    EXPECT_NEAR(cameraAt.y, 2.0f, 0.2f);  // shake aside
    EXPECT_NEAR(cameraAt.z, bikeAt.z - 3.0f + camera->PedalResponse(), 0.2f);
    EXPECT_GT(camera->CameraSpeed(), 0.0f);

    auto* rain = engine::SceneManager::FindComponent<game::RainController>();
    ASSERT_NE(rain, nullptr) << "free ride on a Winter night rains";
    EXPECT_NEAR(rain->transform().Position().z, bikeAt.z + 10.0f + bike->CurrentSpeed * 0.12f,
                0.5f);
    EXPECT_NE(engine::SceneManager::FindComponent<game::LightningController>(), nullptr);
}

// [Section] The hood view

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;

// Share (0..1) of the part's mesh corners that land inside the camera's picture, in front of its
// near plane: 0 when none of the part can be seen.
float ShareInPicture(const engine::Camera& camera, const engine::MeshRenderer& part) {
    if (part.mesh->positions.empty()) {
        return 0.0f;
    }
    const float aspect = static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    const glm::mat4& toWorld = part.transform().LocalToWorldMatrix();
    int inside = 0;
    for (const glm::vec3& corner : part.mesh->positions) {
        const glm::vec3 at =
            camera.WorldToViewportPoint(glm::vec3(toWorld * glm::vec4(corner, 1.0f)), aspect);
        if (at.z > camera.nearClipPlane && at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f &&
            at.y <= 1.0f) {
            ++inside;
        }
    }
    return static_cast<float>(inside) / static_cast<float>(part.mesh->positions.size());
}

bool DrawnOnScreen(const engine::RenderList& list, const engine::Camera& camera,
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

// The parts the hood view is there to show, by their names in the motorbike template.
constexpr const char* Handlebar = "steering";
constexpr const char* Dashboard = "dashboard";
constexpr const char* LeftMirror = "mirror_left";
constexpr const char* RightMirror = "mirror_right";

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

// A ride on `model` without traffic, begun in `view` and under way for a second after the
// countdown, with the keyboard steering.
std::unique_ptr<testsupport::RideFixture> RideUnderWay(const std::string& model,
                                                       game::CameraMode view) {
    game::DataController::SetControlMode(game::ControlMode::JOYSTICK);
    game::DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
    game::DataController::SetCameraMode(view);
    engine::Input::InstallPollHook({});  // the frame rolls the key edges, as the app wires it
    testsupport::RideOptions options;
    options.bike = model;
    options.traffic = false;
    auto ride = std::make_unique<testsupport::RideFixture>(options);
    ride->StepUntilInGame();
    ride->StepSeconds(1.0f);
    return ride;
}

struct HoodCase {
    const char* name;
    bool startsInHood;  // otherwise the ride starts in Back and switches to Hood once under way
    std::vector<engine::KeyCode> held;  // held for the last 1.2 s before the picture
    // In a full lean the view turns into the bend and the outer mirror may leave the picture.
    std::vector<const char*> inPicture;
};

// Rides `model` for a second in the case's first view (then in Hood), holds the case's keys for
// 1.2 s more and checks that the case's parts are drawn and a good part of each is in the picture.
void ExpectTheHoodViewShowsTheBike(const HoodCase& c, const std::string& model) {
    SCOPED_TRACE(model);
    const auto owned =
        RideUnderWay(model, c.startsInHood ? game::CameraMode::Hood : game::CameraMode::Back);
    testsupport::RideFixture& ride = *owned;
    if (!c.startsInHood) {
        game::DataController::SetCameraMode(game::CameraMode::Hood);
        ride.Step();
    }
    for (engine::KeyCode key : c.held) {
        engine::Input::SetKey(key, true);
    }
    ride.StepSeconds(1.2f);

    game::CarController* bike = ride.Bike();
    game::CameraController* camera = game::CameraController::Instance();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->cam, nullptr);
    ASSERT_EQ(bike->carStatus, game::CarStatus::Normal) << "the ride must not crash";
    const bool lifts =
        std::find(c.held.begin(), c.held.end(), engine::KeyCode::Space) != c.held.end();
    // A motorbike without nitro has no front lift either.
    EXPECT_EQ(bike->GetIfFrontLifted(), lifts && bike->GetCarData().HasNitro());
    EXPECT_EQ(camera->CurrentMode(), game::CameraMode::Hood);
    EXPECT_EQ(camera->transform().Parent(), bike->camPivot);
    EXPECT_EQ(engine::Camera::Main(), camera->cam);

    engine::RenderList list;
    list.Build(ScreenWidth, ScreenHeight, 0.0f);
    for (const char* name : c.inPicture) {
        engine::GameObject* part = FindPart(bike->gameObject(), name);
        ASSERT_NE(part, nullptr) << name;
        const auto* renderer = part->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << name;
        EXPECT_TRUE(part->ActiveInHierarchy()) << name;
        EXPECT_TRUE(DrawnOnScreen(list, *camera->cam, *renderer)) << name << " is not drawn";
        // A sliver at the edge does not count.
        EXPECT_GT(ShareInPicture(*camera->cam, *renderer), 0.25f)
            << name << " is out of the picture";
    }
}

class HoodView : public testing::TestWithParam<HoodCase> {};

TEST_P(HoodView, ShowsTheBarsMirrorsAndDashboard) {
    // The bike of the playtest whose hood pictures lost the motorbike during a front lift.
    ExpectTheHoodViewShowsTheBike(GetParam(), "kestrel_300");
}

const std::vector<const char*> WholeFront = {Handlebar, Dashboard, LeftMirror, RightMirror};

INSTANTIATE_TEST_SUITE_P(
    CameraRide, HoodView,
    testing::Values(
        HoodCase{"StartsInHoodRidingStraight", true, {}, WholeFront},
        HoodCase{"StartsInHoodInAFrontLift", true, {engine::KeyCode::Space}, WholeFront},
        HoodCase{"StartsInHoodLeaningLeft",
                 true,
                 {engine::KeyCode::LeftArrow},
                 {Handlebar, Dashboard, LeftMirror}},
        // The lift keeps a quarter of the steering: the bars stay square enough for both mirrors.
        HoodCase{"SwitchedFromBackInAFrontLiftLeaningLeft",
                 false,
                 {engine::KeyCode::Space, engine::KeyCode::LeftArrow},
                 WholeFront}),
    [](const testing::TestParamInfo<HoodCase>& row) { return std::string(row.param.name); });

// Each look of motorbike places its bars, mirrors and visor differently; on every one a front
// lift carries the hood view up with the bars, so they stay where they were in its picture.
TEST(CameraRide, EveryMotorbikeKeepsItsBarsMirrorsAndDashboardInPlaceThroughAFrontLift) {
    const auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    const float aspect = static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    int lifted = 0;
    for (const game::CarData& data : catalogue.Value()) {
        SCOPED_TRACE(data.model);
        engine::Process::Reset();
        const auto ride = RideUnderWay(data.model, game::CameraMode::Hood);
        game::CarController* bike = ride->Bike();
        game::CameraController* camera = game::CameraController::Instance();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->cam, nullptr);
        const auto where = [&](const char* name) {
            engine::GameObject* part = FindPart(bike->gameObject(), name);
            return part == nullptr
                       ? glm::vec3(-1.0f)
                       : camera->cam->WorldToViewportPoint(part->transform().Position(), aspect);
        };
        std::vector<glm::vec3> level;
        for (const char* name : WholeFront) {
            level.push_back(where(name));
        }

        engine::Input::SetKey(engine::KeyCode::Space, true);
        ride->StepSeconds(1.2f);
        if (!data.HasNitro()) {
            continue;  // no nitro, no front lift
        }
        ASSERT_TRUE(bike->GetIfFrontLifted());
        ++lifted;
        for (std::size_t i = 0; i < WholeFront.size(); ++i) {
            const glm::vec3 now = where(WholeFront[i]);
            EXPECT_NEAR(now.x, level[i].x, 0.02f) << WholeFront[i];
            EXPECT_NEAR(now.y, level[i].y, 0.02f) << WholeFront[i];
        }
    }
    EXPECT_GT(lifted, 0);
}

}  // namespace
