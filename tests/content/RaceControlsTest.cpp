// The race scene's on-screen controls: one layout row for every pair of control and
// acceleration mode, and only the chosen row shown once the ride starts.
#include "content/scenes/RaceControls.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/frame.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"

namespace content {
namespace {

TEST(RaceControls, EveryModePairHasOneRowAndOnlyTheChosenOneShows) {
    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    game::CarData bike;
    bike.model = "test_bike";
    bike.nitro = 2.0f;
    bike.availableColors.resize(1);
    bike.availableDecals.resize(1);
    bike.availableTires.resize(1);
    app.cars = {bike};
    app.countries = {{"Testland", "US", ""}};
    game::DataController::SetControlMode(game::ControlMode::STEERING_WHEEL);
    game::DataController::SetAccelerationMode(game::AccelerationMode::AUTO);

    auto& parent = engine::GameObject::Create("Scene");
    game::InputController& input = BuildRaceControls(parent);
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);

    ASSERT_EQ(input.controlModeMappings.size(), 8u);
    int shown = 0;
    for (const auto& row : input.controlModeMappings) {
        ASSERT_TRUE(row.rootGO) << row.id;
        shown += row.rootGO->ActiveSelf() ? 1 : 0;
        const bool joystick = row.controlMode == game::ControlMode::JOYSTICK;
        EXPECT_EQ(static_cast<bool>(row.brakeSprite), !joystick) << row.id;
    }
    EXPECT_EQ(shown, 1);
    ASSERT_NE(input.currentMapping, nullptr);
    EXPECT_EQ(input.currentMapping->id, "STEERING_WHEEL_AUTO");
    EXPECT_FALSE(input.currentMapping->gasSprite);  // AUTO rows have no gas pedal
    EXPECT_TRUE(input.nitroButtonGO->ActiveSelf());
    EXPECT_FALSE(input.exitButtonGO->ActiveSelf());
    ASSERT_TRUE(input.nitroBar);
    EXPECT_LE(input.barFullColor.r, 1.0f);  // the scene sets real colours over the default
}

}  // namespace
}  // namespace content
