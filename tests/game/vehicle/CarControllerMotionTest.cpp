// The motorbike's motion on an empty road: the gear table and shifts, the speed caps with and
// without nitro, idle speed under drag and brake, one-gear acceleration, sideways speed with
// and without the front lift, forward speed and shown distance, and the level wrap.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Process.h"
#include "engine/render/ParticleSystem.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/vehicle/CarController.h"
#include "tests/game/vehicle/BikeFixture.h"

namespace {

using game::CarController;
using game::CarStatus;
using game::GameController;
using game::InputController;
using testsupport::BikeFixture;
using testsupport::TestBike;

// The fixture's frame length in seconds. The frame counts below treat it as 1/60, so 60 × 60
// frames are one minute of riding.
constexpr float Dt = BikeFixture::Step;
// About 0.083 km/h. Single-frame expectations subtract it once, and the settling checks allow two
// frames of it.
constexpr float DragPerFrame = 5.0f * Dt;  // km/h lost to drag in one frame

// Only the gear count and the top speed differ from the shared test motorbike. One gear selects
// the special table 0, 20, V, so the idle speed becomes 20 instead of a share of the top speed.
game::CarData OneGearBike(float maxSpeed) {
    game::CarData car = TestBike("one_gear");
    car.maxEngineGear = 1;
    car.maxSpeed = maxSpeed;
    return car;
}

// [Section] Gear table and revolutions

struct GearTableCase {
    int gears;
    float maxSpeed;
    // Holds gears + 2 entries: a leading 0, then equal steps of maxSpeed ÷ (gears + 1). For 4
    // gears at 200 km/h the step is 200 ÷ 5 = 40.
    std::vector<float> table;
};

TEST(CarControllerGears, GearTableSplitsTheTopSpeedEvenly) {
    const GearTableCase cases[] = {
        {4, 200.0f, {0.0f, 40.0f, 80.0f, 120.0f, 160.0f, 200.0f}},
        {2, 90.0f, {0.0f, 30.0f, 60.0f, 90.0f}},
        {1, 150.0f, {0.0f, 20.0f, 150.0f}},  // one gear: 0, 20, V
    };
    for (const GearTableCase& c : cases) {
        std::vector<float> table;
        CarController::BuildGearTable(c.gears, c.maxSpeed, table);
        // Must be an ASSERT: with a longer table the loop below would read past the end of the
        // expected one.
        ASSERT_EQ(table.size(), c.table.size()) << c.gears << " gears";
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_NEAR(table[i], c.table[i], 1e-4f) << c.gears << " gears, entry " << i;
        }
    }
}

// Each gear's range starts 1 km/h below its own table entry. Gear 1 goes from 500 to 3000 between
// 39 and 79. Gear 3 starts at 2000 at 119, and 139 is halfway through its 40 km/h step, which
// gives 2500.
TEST(CarControllerGears, RevolutionsRunFrom500To3000InFirstAndFrom2000InHigherGears) {
    std::vector<float> table;
    CarController::BuildGearTable(4, 200.0f, table);
    EXPECT_NEAR(CarController::RpmForSpeed(table, 1, 39.0f, 200.0f), 500.0f, 1e-3f);
    EXPECT_NEAR(CarController::RpmForSpeed(table, 1, 79.0f, 200.0f), 3000.0f, 1e-3f);
    EXPECT_NEAR(CarController::RpmForSpeed(table, 3, 119.0f, 200.0f), 2000.0f, 1e-3f);
    EXPECT_NEAR(CarController::RpmForSpeed(table, 3, 139.0f, 200.0f), 2500.0f, 1e-3f);
}

struct ShiftCase {
    int gear;
    float speed;  // km/h at the start of the frame, without gas (drag takes 5/60)
    int expected;
};

// Shifting down waits until 20 km/h below the entry where the gear began, so between 60 and 80
// both gear 1 and gear 2 hold and the gearbox does not flutter. The speeds lie 1 km/h from each
// limit, more than one frame of drag, so drag cannot carry a case across it.
TEST(CarControllerGears, ShiftsUpPastTheNextEntryAndDown20BelowItsOwn) {
    // 4 gears at 200 km/h: 0, 40, 80, 120, 160, 200.
    const ShiftCase cases[] = {
        {1, 81.0f, 2},  {1, 79.0f, 1},   // gear 2 begins above 80
        {2, 121.0f, 3}, {3, 161.0f, 4},  // then above 120 and 160
        {4, 141.0f, 4}, {4, 139.0f, 3},  // gear 4 drops back below 140
        {2, 61.0f, 2},  {2, 59.0f, 1},
    };
    for (const ShiftCase& c : cases) {
        BikeFixture ride;
        ride.bike->CurrentGear = c.gear;
        ride.bike->CurrentSpeed = c.speed;
        ride.Frames(1);
        EXPECT_EQ(ride.bike->CurrentGear, c.expected) << "gear " << c.gear << " at " << c.speed;
    }
}

TEST(CarControllerGears, ShiftsFlashTheExhaustAboveQualityZero) {
    for (const int quality : {0, 1}) {
        // Reset comes before the quality is set and the fixture is built, so the second pass does
        // not start from the first ride's state.
        engine::Process::Reset();
        game::DataController::SetQualityLevel(quality);
        BikeFixture ride;
        InputController::isGasPressed = true;
        // Thirty seconds of gas are enough to climb from the idle speed past 160, where gear 4
        // begins.
        ride.Seconds(30.0f);
        EXPECT_EQ(ride.bike->CurrentGear, 4);
        // The effect object exists at both quality levels; only its play count differs. The ASSERT
        // also protects the front() call below.
        ASSERT_EQ(ride.bike->MuzzleFlashes().size(), 1u);
        // Three shifts up; at quality 0 the flashes are skipped.
        const unsigned flashes = ride.bike->MuzzleFlashes().front()->PlayCount();
        if (quality == 0) {
            EXPECT_EQ(flashes, 0u);
        } else {
            EXPECT_GE(flashes, 3u);
        }
    }
}

// [Section] Speed caps

TEST(CarControllerSpeed, GasWithoutNitroNeverPassesTheTopSpeed) {
    BikeFixture ride;
    InputController::isGasPressed = true;
    float fastest = 0.0f;
    // The peak is sampled after every frame, because a brief overshoot would be missed by looking
    // only at the final speed.
    for (int i = 0; i < 60 * 60; ++i) {
        ride.Frames(1);
        fastest = std::max(fastest, ride.bike->CurrentSpeed);
    }
    EXPECT_LE(fastest, 200.0f);
    // Drag acts under gas too, so it settles just under the top speed.
    EXPECT_GT(ride.bike->CurrentSpeed, 200.0f - 2.0f * DragPerFrame);
}

TEST(CarControllerSpeed, NitroRisesFourTimesAsFastUpToFiftyAboveThenFallsBackByFivePerSecond) {
    BikeFixture ride;
    InputController::isGasPressed = true;

    // One frame in gear 1 from the idle speed: a × dt, four times that with nitro; drag after.
    ride.bike->CurrentSpeed = 50.0f;
    ride.Frames(1);
    const float plain = ride.bike->CurrentSpeed - 50.0f;
    GameController::IsNitroActive = true;
    GameController::IsNitroDown = true;
    // Back to the same start speed, so the two gains differ only by the nitro factor: about 0.583
    // km/h plain and 2.583 boosted. Drag is not multiplied.
    ride.bike->CurrentSpeed = 50.0f;
    ride.Frames(1);
    const float boosted = ride.bike->CurrentSpeed - 50.0f;
    EXPECT_NEAR(plain, 40.0f * Dt - DragPerFrame, 1e-3f);
    EXPECT_NEAR(boosted, 4.0f * 40.0f * Dt - DragPerFrame, 1e-3f);

    // A minute of nitro under gas reaches the raised cap, 200 + 50, and settles within two frames
    // of drag below it.
    float fastest = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        ride.Frames(1);
        fastest = std::max(fastest, ride.bike->CurrentSpeed);
    }
    EXPECT_LE(fastest, 250.0f);
    EXPECT_GT(fastest, 250.0f - 2.0f * DragPerFrame);

    GameController::IsNitroActive = false;
    GameController::IsNitroDown = false;
    // Gas stays pressed from here on, yet above 200 it adds nothing once nitro is off, so drag
    // alone takes 5 × 2 = 10 km/h in two seconds.
    const float atEnd = ride.bike->CurrentSpeed;
    ride.Seconds(2.0f);
    EXPECT_NEAR(ride.bike->CurrentSpeed, atEnd - 10.0f, 0.05f);
    // Falling from 250 to 200 needs about 10 seconds; the rest of the time shows that gas then
    // holds the speed at the normal cap.
    ride.Seconds(20.0f);
    EXPECT_NEAR(ride.bike->CurrentSpeed, 200.0f, 0.2f);
}

TEST(CarControllerSpeed, DragAndBrakeStopAtTheIdleSpeed) {
    BikeFixture ride;
    EXPECT_FLOAT_EQ(ride.bike->BaseSpeed(), 40.0f);  // gear table entry 1
    ride.bike->CurrentSpeed = 100.0f;
    ride.Seconds(1.0f);
    EXPECT_NEAR(ride.bike->CurrentSpeed, 95.0f, 1e-3f);
    // The remaining 55 km/h take 11 seconds at 5 per second. The other 9 would pull the speed
    // below 40 if drag did not stop there.
    ride.Seconds(20.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 40.0f);

    ride.bike->CurrentSpeed = 100.0f;
    InputController::isBrakePressed = true;
    ride.Seconds(3.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 40.0f);
}

TEST(CarControllerSpeed, BrakingAfterABumpGoesBelowTheIdleSpeedButNotIntoReverse) {
    BikeFixture ride;
    // This status is what lifts the idle floor for the brake; in the test above the same brake
    // stops at 40.
    ride.bike->carStatus = CarStatus::SmallHit;
    InputController::isBrakePressed = true;
    ride.Seconds(0.25f);
    // Only the brake counts below the idle speed: 40 − 20 = 20. Drag would take another 1.25 km/h,
    // far outside the tolerance.
    EXPECT_NEAR(ride.bike->CurrentSpeed, 40.0f - 80.0f * 0.25f, 0.01f);
    ride.Seconds(1.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 0.0f);
}

TEST(CarControllerSpeed, OneGearMotorbikeAcceleratesByTheGapToItsTopSpeed) {
    BikeFixture ride(OneGearBike(120.0f));
    EXPECT_FLOAT_EQ(ride.bike->BaseSpeed(), 20.0f);
    InputController::isGasPressed = true;
    for (const bool nitro : {false, true}) {
        GameController::IsNitroActive = nitro;
        // The start speed is restored for each pass because acceleration depends on the gap to the
        // top speed. The gain is about 0.298 km/h plain and 1.440 with nitro.
        ride.bike->CurrentSpeed = 60.0f;
        ride.Frames(1);
        const float n = nitro ? 4.0f : 1.0f;
        // (V − speed + 20) ÷ 3.5 km/h per second: (120 − 60 + 20) ÷ 3.5.
        EXPECT_NEAR(ride.bike->CurrentSpeed, 60.0f + n * Dt * 80.0f / 3.5f - DragPerFrame, 1e-3f)
            << nitro;
        EXPECT_EQ(ride.bike->CurrentGear, 1);
    }
}

// [Section] Sideways and forward movement

TEST(CarControllerMovement, FullSteeringAtHandling50Moves4MetresASecondAnd1FullyLifted) {
    BikeFixture ride;
    ride.Place(-4.0f, 0.0f);
    InputController::steeringAngle = 1.0f;
    ride.Seconds(0.5f);
    // Half a second at 4 m/s covers 2 m from −4. The tight tolerance leaves no room for a gradual
    // build-up of steering.
    EXPECT_NEAR(ride.Position().x, -2.0f, 1e-3f);

    InputController::steeringAngle = 0.0f;
    ride.bike->FrontLift();
    // The wheel is centred while the front rises, which takes about a second, so the next
    // measurement covers the fully lifted state only.
    ride.Seconds(1.1f);
    ASSERT_TRUE(ride.bike->GetIfFrontLifted());
    const float before = ride.Position().x;
    InputController::steeringAngle = 1.0f;
    ride.Seconds(1.0f);
    EXPECT_NEAR(ride.Position().x - before, 1.0f, 1e-3f);
}

TEST(CarControllerMovement, At100KmhTheMotorbikeAdvances50MetresASecondAndShowsKilometres) {
    game::CarData car = TestBike();
    car.maxSpeed = 100.0f;
    BikeFixture ride(car);
    InputController::isGasPressed = true;
    ride.Seconds(30.0f);
    ASSERT_NEAR(ride.bike->CurrentSpeed, 100.0f, 0.1f);
    const float z = ride.Position().z;
    ride.Seconds(1.0f);
    // Game scale, not real units: metres per second are half the km/h value. The tolerance covers
    // a speed up to 0.1 km/h under 100.
    EXPECT_NEAR(ride.Position().z - z, 50.0f, 0.05f);
    ride.bike->TotalDistance = 2000.0f;
    EXPECT_FLOAT_EQ(ride.bike->GetDistance(), (2000.0f + ride.Position().z) / 1000.0f);
}

// The countdown still rolls forward at the idle speed: 40 × 0.5 = 20 m in one second. Neither gas
// nor drag changes the speed, and x keeps its starting value of 1.45.
TEST(CarControllerMovement, CountdownKeepsTheSpeedAndIgnoresInput) {
    BikeFixture ride;
    GameController::Status = game::GameStatus::Starting;
    InputController::isGasPressed = true;
    InputController::steeringAngle = 1.0f;
    ride.Seconds(1.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 40.0f);
    EXPECT_NEAR(ride.Position().x, 1.45f, 1e-4f);
    EXPECT_NEAR(ride.Position().z, 20.0f, 0.01f);
}

TEST(CarControllerMovement, PausedOrOutsideTheRaceNothingMoves) {
    BikeFixture ride;
    GameController::Status = game::GameStatus::Paused;
    ride.Seconds(0.5f);
    EXPECT_FLOAT_EQ(ride.Position().z, 0.0f);
    // The race status is restored first, so the menu state alone is what stops the motorbike in
    // the second half.
    GameController::Status = game::GameStatus::InGame;
    game::MenuController::MenuState = game::MenuState::MainMenu;
    ride.Seconds(0.5f);
    EXPECT_FLOAT_EQ(ride.Position().z, 0.0f);
}

TEST(CarControllerMovement, HighSpeedTimeScoreAndFrontLiftTimeAccumulateInTheRun) {
    BikeFixture ride;
    ride.bike->CurrentSpeed = 150.0f;
    // Matches the speed: with this table, gear 3 holds from 100 to 160 km/h.
    ride.bike->CurrentGear = 3;
    InputController::isGasPressed = true;
    ride.bike->FrontLift();
    ride.Seconds(2.0f);
    EXPECT_NEAR(GameController::FinalHighspeedDuration, 2.0f, 1e-3f);
    // Lift time counts only once the front is fully up, so about one of the two seconds is
    // missing.
    EXPECT_NEAR(GameController::FinalFrontliftDuration, 1.0f, 2.0f * Dt);
    // speed³ × 1e-6 points per frame above 60 km/h: at least 150³ × 1e-6 × 120 frames.
    EXPECT_GT(GameController::SelfScore, 150.0f * 150.0f * 150.0f * 1e-6f * 120.0f);
}

// [Section] Level wrap

TEST(CarControllerWrap, WrapsAtLevelLengthPlus20WithoutAJumpInTheShownDistance) {
    BikeFixture ride(TestBike(), game::GameType::FreeRide, 500.0f);
    std::vector<float> wraps;
    // The listener holds a reference to the local vector, so it has to be removed through this
    // token while the vector still exists.
    const engine::EventToken token =
        game::RideTelemetry::wrap.Add([&wraps](float length) { wraps.push_back(length); });

    // Standing still (speed 0 stays 0 without gas), so z is exactly where it is put.
    ride.bike->StopCar();
    ride.Place(1.45f, 519.9f);
    ride.Frames(1);
    EXPECT_FLOAT_EQ(ride.Position().z, 519.9f);
    EXPECT_TRUE(wraps.empty());

    // The limit itself already wraps. z loses the level length, 520 − 500 = 20, and TotalDistance
    // gains it, so the shown sum stays at 520 m.
    ride.Place(1.45f, 520.0f);
    ride.Frames(1);
    EXPECT_FLOAT_EQ(ride.Position().z, 20.0f);
    EXPECT_FLOAT_EQ(ride.bike->TotalDistance, 500.0f);
    EXPECT_FLOAT_EQ(ride.bike->GetDistance(), 0.52f);
    EXPECT_EQ(wraps, std::vector<float>{500.0f});

    // Riding through the next wrap: the shown distance only ever grows by one frame's step.
    ride.bike->CurrentSpeed = 180.0f;
    InputController::isGasPressed = true;
    float last = ride.bike->GetDistance();
    for (int i = 0; i < 60 * 12; ++i) {
        ride.Frames(1);
        const float now = ride.bike->GetDistance();
        const float stepMetres = (now - last) * 1000.0f;
        ASSERT_GT(stepMetres, 0.0f);
        // At the 200 km/h cap a frame covers 100 ÷ 60, about 1.67 m. A wrap that changed z without
        // TotalDistance, or the reverse, would show as a 500 m step.
        ASSERT_LT(stepMetres, 200.0f * 0.5f * Dt + 0.01f) << "frame " << i;
        last = now;
    }
    // About 1.15 km in 12 s: two more wraps, 500 m apart.
    EXPECT_EQ(wraps.size(), 3u);
    game::RideTelemetry::wrap.Remove(token);
}

}  // namespace
