// The race camera in a real race scene from the shipped content: it flies in during the
// countdown, follows the motorbike in the saved view, and rain rides with it on a Winter night.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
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
    game::CameraController* camera = game::CameraController::instance();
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

}  // namespace
