// The ride runner's loops: a headless ride paced to the wall clock for its sound is still a
// tool run, with no adverts that nobody could close.
#include <gtest/gtest.h>

#include "app/AudioSetup.h"
#include "app/RideRunner.h"
#include "game/services/AdManager.h"

namespace app {
namespace {

TEST(RideRunner, AHeadlessRidePacedToTheClockMakesNoAdverts) {
    RideScenario s;
    s.traffic = false;
    s.seconds = 0.25f;
    RealTimePacing pacing(s.seconds);
    const auto summary = RunRide(s, "", &pacing);
    ASSERT_TRUE(summary) << summary.Error();
    EXPECT_EQ(summary.Value()["frames"], 15);
    EXPECT_EQ(game::AdManager::Instance(), nullptr);
}

}  // namespace
}  // namespace app
