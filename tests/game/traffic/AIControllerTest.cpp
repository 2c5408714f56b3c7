// A traffic vehicle's rules driven on a real spawner with the test motorbike: near passes, lane
// change timing and turn-back, the 15 km/h floor, recycling distances, crash roll-out, and the
// contact sides reported after all frame updates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using game::AIController;
using game::AIType;
using game::CarStatus;
using game::CollisionType;
using game::TrafficController;
using testsupport::TrafficFixture;

// [Near passes]

struct NearPassCase {
    const char* name;
    float riderKmh;
    float sideGapMetres;
    CarStatus status;
    int expected;
};

class NearPass : public ::testing::TestWithParam<NearPassCase> {};

TEST_P(NearPass, CountsOnlyFastCloseNormalPasses) {
    const NearPassCase& c = GetParam();
    TrafficFixture f;
    int passes = 0;
    auto token = game::RideTelemetry::nearPass.Add([&](int, float) { ++passes; });
    f.riderSpeed = c.riderKmh;
    f.bike->carStatus = c.status;
    // The car to the rider's left in lane 1, at the asked side gap.
    float x = f.Position().x - (0.9f + f.bike->HalfWidth + c.sideGapMetres);
    f.PlaceAt("test_car", x, 30.0f, 40.0f);
    f.Seconds(4.0f);
    EXPECT_EQ(passes, c.expected);
    game::RideTelemetry::nearPass.Remove(token);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NearPass,
    ::testing::Values(NearPassCase{"At99", 99.0f, 0.5f, CarStatus::Normal, 0},
                      NearPassCase{"At100", 100.0f, 0.5f, CarStatus::Normal, 1},
                      NearPassCase{"WideGap", 120.0f, 0.85f, CarStatus::Normal, 0},
                      NearPassCase{"WhileBlinking", 120.0f, 0.5f, CarStatus::Blinking, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NearPass, CountsOncePerPlacement) {
    TrafficFixture f;
    int passes = 0;
    int lastDirection = 0;
    auto token = game::RideTelemetry::nearPass.Add([&](int direction, float) {
        ++passes;
        lastDirection = direction;
    });
    f.riderSpeed = 120.0f;
    float x = f.Position().x - (0.9f + f.bike->HalfWidth + 0.5f);
    AIController& car = f.PlaceAt("test_car", x, 30.0f, 40.0f);
    f.Seconds(3.0f);
    ASSERT_EQ(passes, 1);
    EXPECT_EQ(lastDirection, -1);  // the car was on the rider's left

    // Behind it again and past it again: the same placement counts no more.
    f.Place(f.Position().x, car.transform().Position().z - 20.0f);
    f.Seconds(2.0f);
    EXPECT_EQ(passes, 1);

    // Placed anew, it counts again.
    f.traffic->MakeReusable(car);
    f.PlaceAt("test_car", x, f.Position().z + 30.0f, 40.0f);
    f.Seconds(3.0f);
    EXPECT_EQ(passes, 2);
    game::RideTelemetry::nearPass.Remove(token);
}

// [Lane changes]

TEST(LaneChange, OrdinaryVehicleWaitsForItsMobilityBeforeTheNextChange) {
    TrafficFixture f;
    f.Seconds(10.0f - engine::Time::time());
    AIController& car = f.PlaceInLane("test_car", 1, 60.0f, 40.0f);
    car.trafficMobility = 0.6f;  // (1 − 0.6) × 10 = 4 s between changes
    ASSERT_TRUE(car.ChangeLane(2));
    const float changedAt = engine::Time::time();
    EXPECT_NEAR(changedAt, 10.0f, 0.02f);

    float acceptedAt = -1.0f;
    while (engine::Time::time() < 16.0f && acceptedAt < 0.0f) {
        f.Frames(1);
        if (!car.IsSwitchingLane() && car.ChangeLane(1)) {
            acceptedAt = engine::Time::time();
        }
    }
    ASSERT_GT(acceptedAt, 0.0f);
    EXPECT_GE(acceptedAt, changedAt + 4.0f - 1e-3f);
    EXPECT_LT(acceptedAt, changedAt + 4.0f + 2.0f * testsupport::BikeFixture::Step);
}

TEST(LaneChange, TurnsBackWithinASecondWhenTheTargetLaneFills) {
    TrafficFixture f;
    AIController& car = f.PlaceInLane("test_car", 1, 60.0f, 40.0f);
    ASSERT_TRUE(car.ChangeLane(2));
    // A third of the way, still in lane 1, a van appears alongside in lane 2.
    while (car.transform().Position().x < -1.0f) {
        f.Frames(1);
    }
    ASSERT_EQ(car.currentLaneIndex, 1);
    f.PlaceInLane("test_van", 2, car.transform().Position().z, 40.0f);
    f.Frames(1);
    EXPECT_EQ(car.targetLaneIndex, 1);

    f.Seconds(1.0f);
    EXPECT_FALSE(car.IsSwitchingLane());
    EXPECT_NEAR(car.transform().Position().x, TrafficController::LanePositions[1], 0.01f);
}

// A police car ahead of the rider in another lane cuts in at half the rider's speed only on the
// frame it starts the change; while the change runs it starts nothing and keeps up with the rider.
TEST(LaneChange, ChasingPoliceSlowsOnlyAsItsCutInStarts) {
    TrafficFixture f;
    f.riderSpeed = 100.0f;
    f.RiderAt(2, 0.0f);
    AIController& police = f.PlaceInLane("test_police1", 1, 25.0f, 100.0f);
    police.actionMode = true;
    police.actionDifficulty = 1.0f;
    police.SetProperties();
    police.speed = police.targetSpeed = 100.0f;
    f.Frames(1);
    ASSERT_TRUE(police.IsSwitchingLane());
    EXPECT_FLOAT_EQ(police.targetSpeed, 50.0f) << "the cut-in starts: half the rider's speed";
    EXPECT_FALSE(police.ForceLaneChange(2)) << "a change under way starts nothing";
    f.Frames(5);
    ASSERT_TRUE(police.IsSwitchingLane());
    EXPECT_FLOAT_EQ(police.targetSpeed, 100.0f) << "within 40 m it keeps the rider's pace";
}

// [Speed]

TEST(Speed, NeverSlowerThan15ByChoice) {
    TrafficFixture f;
    // The rider stands still in lane 1, 120 m ahead of a car that must follow or pass.
    f.RiderAt(1, 120.0f);
    AIController& car = f.PlaceInLane("test_car", 1, 0.0f, 40.0f);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        f.Frames(1);
        ASSERT_GE(car.targetSpeed, 15.0f) << "frame " << frame;
        float gap =
            f.Position().z - f.bike->HalfLength - car.transform().Position().z - car.halfLength;
        if (gap > 3.0f && car.currentLaneIndex == 1) {
            ASSERT_GE(car.speed, 15.0f - 1e-3f) << "frame " << frame;
        }
    }
}

TEST(Speed, CrashedCarRollsOutBlinksAndReturnsToThePool) {
    TrafficFixture f;
    AIController& car = f.PlaceInLane("test_car", 1, 60.0f, 40.0f);
    car.SetIsCrashed(true);
    float last = car.speed;
    int frames = 0;
    while (car.isActive && frames < 60 * 6) {
        f.Frames(1);
        ++frames;
        ASSERT_LE(car.speed, last + 1e-4f) << "a crashed car must not pick up speed";
        last = car.speed;
    }
    EXPECT_FALSE(car.isActive);
    // 40 km/h at 20 km/h per second to below 5, then 1 s of blinking.
    EXPECT_NEAR(frames * testsupport::BikeFixture::Step, 35.0f / 20.0f + 1.0f, 0.1f);
}

// [Recycling]

struct RecycleCase {
    const char* name;
    const char* kind;
    bool chasing;  // police in action mode
    float aheadMetres;
    bool recycled;
};

class Recycling : public ::testing::TestWithParam<RecycleCase> {};

TEST_P(Recycling, ByDistanceToTheRider) {
    const RecycleCase& c = GetParam();
    TrafficFixture f;
    f.RiderAt(2, 500.0f);
    AIController& car = f.PlaceInLane(c.kind, 0, 500.0f + c.aheadMetres, 15.0f);
    if (c.chasing) {
        car.actionMode = true;
        car.actionDifficulty = 0.0f;
        car.SetProperties();
        car.speed = car.targetSpeed = 15.0f;
    }
    f.Frames(1);
    EXPECT_EQ(!car.isActive, c.recycled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Recycling,
    ::testing::Values(RecycleCase{"Car121Behind", "test_car", false, -121.0f, true},
                      RecycleCase{"Car119Behind", "test_car", false, -119.0f, false},
                      RecycleCase{"Car301Ahead", "test_car", false, 301.0f, true},
                      RecycleCase{"Car299Ahead", "test_car", false, 299.0f, false},
                      RecycleCase{"Police121Behind", "test_police1", true, -121.0f, false},
                      RecycleCase{"Police151Behind", "test_police1", true, -151.0f, true}),
    [](const auto& test) { return std::string(test.param.name); });

// [Contacts]

struct ContactCase {
    const char* name;
    float dx;  // vehicle centre minus rider centre, m
    float dz;
    CollisionType side;
};

class Contact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(Contact, SideFromTheSmallerOverlap) {
    const ContactCase& c = GetParam();
    TrafficFixture f;
    f.riderSpeed = 40.0f;  // as fast as the car: a light touch, never a crash
    f.RiderAt(2, 100.0f);
    glm::vec3 rider = f.Position();
    AIController& car = f.PlaceAt("test_car", rider.x + c.dx, rider.z + c.dz, 40.0f);
    f.Frames(1);
    EXPECT_EQ(car.LastCollision(), c.side);
}

INSTANTIATE_TEST_SUITE_P(Table, Contact,
                         ::testing::Values(ContactCase{"Ahead", 0.0f, 2.8f, CollisionType::Front},
                                           ContactCase{"Behind", 0.0f, -2.8f, CollisionType::Back},
                                           ContactCase{"Right", 1.2f, 0.0f, CollisionType::Right},
                                           ContactCase{"Left", -1.2f, 0.0f, CollisionType::Left},
                                           ContactCase{"Apart", 1.4f, 0.0f, CollisionType::None}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Contact, EndsWhenApartAndWhenTheCarLeavesTheRoad) {
    TrafficFixture f;
    f.riderSpeed = 40.0f;
    f.RiderAt(2, 100.0f);
    AIController& car = f.PlaceAt("test_car", f.Position().x, f.Position().z + 2.8f, 40.0f);
    f.Frames(1);
    ASSERT_EQ(car.LastCollision(), CollisionType::Front);
    EXPECT_EQ(f.bike->carStatus, CarStatus::SmallHit);
    f.Frames(1);  // the touch goes on: still the side first recorded
    EXPECT_EQ(car.LastCollision(), CollisionType::Front);

    // Recycled while touching: the rider is told the contact ended.
    f.traffic->MakeReusable(car);
    EXPECT_EQ(car.LastCollision(), CollisionType::None);
    EXPECT_EQ(f.bike->carStatus, CarStatus::Normal);
}

}  // namespace
