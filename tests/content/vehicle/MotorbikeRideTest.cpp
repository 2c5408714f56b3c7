// The motorbike inside a whole race scene (road, run controller, traffic, stand-ins): a crash
// handed to the run controller and the realignment 1.5 s later, the level wrap moving the
// traffic back, and the finish line brought into reach in career and online races.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/controls/InputController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::CarStatus;
using game::GameController;
using game::InputController;
using testsupport::RideFixture;
using testsupport::RideOptions;

RideOptions QuietRide(game::GameType mode = game::GameType::FreeRide) {
    RideOptions options;
    options.mode = mode;
    options.traffic = false;
    return options;
}

// The run status reads InGame before the scene's first frame (a new process starts so), so one
// frame runs the run controller's start first.
void StartRide(RideFixture& ride) {
    ride.Step();
    ride.StepUntilInGame();
}

TEST(MotorbikeRide, RoadSideCrashSpendsTheExtraLifeAndRealignsWhereItCrashed) {
    RideOptions options = QuietRide();
    options.bike = "zippa_400";  // has an extra life
    RideFixture ride(options);
    StartRide(ride);
    game::CarController& bike = *ride.Bike();
    ASSERT_TRUE(bike.HasExtraLife);

    bike.CurrentSpeed = 80.0f;
    bike.transform().SetPosition({bike.AvailableRoadWidth() + 0.1f, 0.0f, 200.0f});
    ride.Step();
    EXPECT_EQ(bike.carStatus, CarStatus::Crashed);
    EXPECT_EQ(GameController::CrashCount, 1);
    EXPECT_FALSE(bike.HasExtraLife);
    const float crashZ = bike.transform().Position().z;

    int crashedFrames = 0;
    while (bike.carStatus == CarStatus::Crashed && crashedFrames < 600) {
        ride.Step();
        ++crashedFrames;
    }
    EXPECT_NEAR(crashedFrames, RideFixture::FramesFor(1.5f), 1);
    EXPECT_EQ(bike.carStatus, CarStatus::Blinking);
    // Back on the start lane where it stopped (a road-side crash stops it dead), give or take
    // the one frame it has ridden since at idle speed.
    EXPECT_NEAR(bike.transform().Position().x, 1.45f, 0.01f);
    EXPECT_NEAR(bike.transform().Position().z, crashZ, bike.BaseSpeed() * 0.5f / 60.0f + 0.01f);
    ride.StepSeconds(1.1f);
    EXPECT_EQ(bike.carStatus, CarStatus::Normal);
    EXPECT_EQ(GameController::Status, game::GameStatus::InGame);
}

TEST(MotorbikeRide, LevelWrapMovesTheTrafficBackWithTheMotorbike) {
    RideFixture ride(QuietRide());
    StartRide(ride);
    game::CarController& bike = *ride.Bike();
    game::TrafficController* traffic = game::TrafficController::Instance();
    ASSERT_NE(traffic, nullptr);
    const float length = ride.Level()->levelLength;
    ASSERT_GT(length, 0.0f);

    bike.StopCar();
    bike.transform().SetPosition({1.45f, 0.0f, length + 19.99f});
    game::AIController* vehicle = nullptr;
    for (const game::AIController* pooled : traffic->usableTrafficAI) {
        vehicle = traffic->PlaceTraffic(pooled->gameObject().Name(), -4.5f, length + 60.0f, 0.0f);
        if (vehicle != nullptr) {
            break;
        }
    }
    ASSERT_NE(vehicle, nullptr);
    ride.Step();
    const float vehicleZ = vehicle->transform().Position().z;
    const float shown = bike.GetDistance();
    bike.transform().SetPosition({1.45f, 0.0f, length + 20.0f});
    ride.Step();
    EXPECT_FLOAT_EQ(bike.transform().Position().z, 20.0f);
    EXPECT_NEAR(vehicle->transform().Position().z, vehicleZ - length, 0.5f);
    EXPECT_FLOAT_EQ(vehicle->totalDistance, length);
    EXPECT_NEAR(bike.GetDistance(), shown, 1e-4f);
}

TEST(MotorbikeRide, CareerWrapBringsTheFinishLineIntoReachAndCrossingItIsReported) {
    RideOptions options = QuietRide(game::GameType::Racing);
    options.race.distance = 3000.0f;
    options.race.raceMode = game::RaceMode::Normal;
    RideFixture ride(options);
    StartRide(ride);
    game::CarController& bike = *ride.Bike();
    const float length = ride.Level()->levelLength;
    ASSERT_GT(length, 0.0f);
    ASSERT_LT(length, 3000.0f) << "the test needs a level shorter than the race";
    engine::GameObject* line = ride.Game().FinishLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->transform().Position().z, GameController::ParkedFinishLineZ);

    int finishes = 0;
    const engine::EventToken token = game::RideTelemetry::finish.Add([&finishes] { ++finishes; });
    // Wrap after wrap until the rest of the race fits into the next lap.
    bike.StopCar();
    float expected = GameController::ParkedFinishLineZ;
    while (line->transform().Position().z == GameController::ParkedFinishLineZ) {
        const float before = bike.TotalDistance;
        bike.transform().SetPosition({1.45f, 0.0f, length + 20.0f});
        ride.Step();
        ASSERT_FLOAT_EQ(bike.TotalDistance, before + length);
        expected = 3000.0f - bike.TotalDistance;
    }
    EXPECT_LT(expected, length);
    EXPECT_FLOAT_EQ(line->transform().Position().z, expected);
    EXPECT_EQ(finishes, 0);

    bike.transform().SetPosition({1.45f, 0.0f, expected + 0.1f});
    ride.Step();
    EXPECT_EQ(finishes, 1);
    ride.Step();
    EXPECT_EQ(finishes, 1);
    game::RideTelemetry::finish.Remove(token);
}

TEST(MotorbikeRide, OnlineWrapCarriesTheOpponentsDistanceAlong) {
    RideOptions options = QuietRide(game::GameType::Multiplayer);
    options.onlineGame.GameID = 7;
    options.targetDistanceKm = 50;
    RideFixture ride(options);
    StartRide(ride);
    game::CarController& bike = *ride.Bike();
    game::CarController* opponent = GameController::OpponentController.Get();
    ASSERT_NE(opponent, nullptr);
    const float length = ride.Level()->levelLength;

    bike.StopCar();
    bike.transform().SetPosition({1.75f, 0.0f, length + 20.0f});
    ride.Step();
    EXPECT_FLOAT_EQ(bike.TotalDistance, length);
    EXPECT_FLOAT_EQ(opponent->TotalDistance, length);
    // In an online race the idle speed stays at its default.
    EXPECT_FLOAT_EQ(bike.BaseSpeed(), 20.0f);
}

}  // namespace
