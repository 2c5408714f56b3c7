// The motorbike's contacts: the crash threshold, light contacts by side, ongoing contacts, the
// road side with its re-arm, realignment, blinking invulnerability, reset and stop.
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Rotations.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/InputController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CarController.h"
#include "tests/game/vehicle/BikeFixture.h"

namespace {

using game::AIType;
using game::CarController;
using game::CarStatus;
using game::CollisionType;
using game::InputController;
using game::RideTelemetry;
using testsupport::BikeFixture;
using testsupport::TestBike;

// Checks what happens to the motorbike when it touches traffic or the road edge, and how it
// recovers. Tests of the whole motorbike build a BikeFixture, set speeds and positions, then
// either call the contact handlers with a hand-placed vehicle or step frames so that the
// motorbike's own update meets the edge. A Seen object records the events sent on the way, which
// also lets a test prove that nothing was reported. The first tests pin the crash rule as plain
// functions, and later ones pick speeds on the wanted side of it.
constexpr float Dt = BikeFixture::Step;

// What the telemetry and the motorbike's own events told during one test.
struct Seen {
    std::vector<CollisionType> hits;
    std::vector<CollisionType> crashes;
    int realigns = 0;
    // The same contact is reported twice: telemetry carries only the side, while the motorbike's
    // own events add the speed and the horn or the glass side. Keeping both lists shows when one
    // of them goes missing.
    std::vector<CarController::Hit> bikeHits;
    std::vector<CarController::Crash> bikeCrashes;
    int bikeRealigns = 0;
    int steadies = 0;
    int stops = 0;

    // The subscriptions stand after the lists and counters they write to, so they are made last
    // and destroyed first, and no handler outlives its target. They capture this, so a Seen has to
    // stay where it was built.
    engine::ScopedSubscription<CollisionType> hit{
        RideTelemetry::hit, [this](CollisionType side) { hits.push_back(side); }};
    engine::ScopedSubscription<CollisionType> crash{
        RideTelemetry::crash, [this](CollisionType side) { crashes.push_back(side); }};
    engine::ScopedSubscription<> realign{RideTelemetry::realign, [this] { ++realigns; }};
    engine::ScopedSubscription<const CarController::Hit&> bikeHit{
        CarController::hit, [this](const CarController::Hit& each) { bikeHits.push_back(each); }};
    engine::ScopedSubscription<const CarController::Crash&> bikeCrash{
        CarController::crashed,
        [this](const CarController::Crash& each) { bikeCrashes.push_back(each); }};
    engine::ScopedSubscription<> bikeRealign{CarController::realigned, [this] { ++bikeRealigns; }};
    engine::ScopedSubscription<> steady{CarController::steadied, [this] { ++steadies; }};
    engine::ScopedSubscription<> stop{CarController::stopped, [this] { ++stops; }};
};

// [Section] Crash threshold

struct ThresholdCase {
    float bikeKmh;
    float vehicleKmh;
    bool vehicleCrashed;
    bool police;
    bool crash;
};

// A crash needs the motorbike to be faster by at least 0.3 × (200 − its speed), kept between 1 and
// 30. At 100 km/h the limit is 30: a vehicle at 70 is a crash and one at 71 is not. Police are
// always a crash, even when already crashed, so that check has to come before the one for wrecks.
TEST(CarControllerCrashThreshold, CrashWhenFasterByClampOf200MinusSpeedTimesPoint3OrPolice) {
    const ThresholdCase cases[] = {
        {100.0f, 70.0f, false, false, true},  // threshold 30
        {100.0f, 71.0f, false, false, false},
        {150.0f, 135.0f, false, false, true},  // threshold 15
        {150.0f, 136.0f, false, false, false},
        {160.0f, 150.0f, false, false, false},  // difference 10, threshold 12
        {160.0f, 140.0f, false, false, true},
        {197.0f, 196.0f, false, false, true},  // threshold at its floor of 1
        {250.0f, 249.5f, false, false, false},
        {40.0f, 5.0f, false, false, true},   // threshold at its cap of 30
        {160.0f, 0.0f, true, false, false},  // a crashed vehicle is never a crash
        {60.0f, 60.0f, false, true, true},   // police, whatever the speeds
        {60.0f, 90.0f, true, true, true},
    };
    for (const ThresholdCase& c : cases) {
        EXPECT_EQ(
            CarController::IsCrashContact(c.bikeKmh, c.vehicleKmh, c.vehicleCrashed, c.police),
            c.crash)
            << c.bikeKmh << " against " << c.vehicleKmh << (c.police ? " police" : "");
    }
}

// The bot brakes by this value, so it must be the contact's own, to the bit: round speeds meet
// round thresholds exactly (0.3f × 50 lands just above 15, and 135 km/h ahead would not crash).
TEST(CarControllerCrashThreshold, ThresholdIsTheClampedThreeTenthsOfTheSpeedUnder200) {
    // The last rows reach the clamp: 197 gives 0.9 and 250 gives −15, both raised to 1, while 40
    // gives 48, cut to 30. The comparison is exact on purpose, without a tolerance.
    const std::pair<float, float> cases[] = {
        {150.0f, 15.0f}, {160.0f, 12.0f}, {190.0f, 3.0f}, {100.0f, 30.0f},
        {40.0f, 30.0f},  {197.0f, 1.0f},  {250.0f, 1.0f}, {180.0f, 6.0f},
    };
    for (const auto& [bikeKmh, thresholdKmh] : cases) {
        EXPECT_EQ(CarController::CrashThresholdKmh(bikeKmh), thresholdKmh) << bikeKmh << " km/h";
        // Puts the pair exactly on the limit, so it fails if the contact compares strictly or
        // works out the threshold in another way.
        EXPECT_TRUE(CarController::IsCrashContact(bikeKmh, bikeKmh - thresholdKmh, false, false));
    }
}

TEST(CarControllerCrashThreshold, HeavyContactCrashesWithShakeGlassAndTheVehiclesSpeed) {
    BikeFixture ride;
    Seen seen;
    // 160 against 140 is a difference of 20, above the threshold of 12 at this speed.
    ride.bike->CurrentSpeed = 160.0f;
    ride.Place(1.45f, 100.0f);
    game::AIController& vehicle = ride.Vehicle(1.0f, 103.0f, 140.0f);
    ride.bike->AIColliderEnter(CollisionType::Front, vehicle);
    EXPECT_EQ(seen.crashes, std::vector<CollisionType>{CollisionType::Front});
    EXPECT_TRUE(seen.hits.empty());
    // The motorbike drops to the vehicle's speed at once, not to zero; the slide to a stop comes
    // in later frames.
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 140.0f);
    // What the HUD, camera and sound react to: the speed before the crash, the glass side.
    ASSERT_EQ(seen.bikeCrashes.size(), 1u);
    EXPECT_EQ(seen.bikeCrashes[0].side, CollisionType::Front);
    EXPECT_FLOAT_EQ(seen.bikeCrashes[0].speedKmh, 160.0f);
    EXPECT_TRUE(seen.bikeCrashes[0].glassOnLeft);  // the vehicle is to the left of the motorbike
    EXPECT_TRUE(seen.bikeHits.empty());
}

// [Section] Light contacts by side

TEST(CarControllerLightContact, FrontBouncesBackOffTheVehicleAhead) {
    BikeFixture ride;
    Seen seen;
    // 100 against 90 is 10 apart, under the threshold of 30, so this stays a light contact.
    ride.bike->CurrentSpeed = 100.0f;
    ride.Place(1.45f, 102.0f);
    // Centred at 104 with a half length of 2, the vehicle ends at 102. The motorbike's own half
    // length is 1, so at 102 it overlaps by 1 m and has to be pushed back.
    game::AIController& vehicle = ride.Vehicle(1.45f, 104.0f, 90.0f);
    ride.bike->AIColliderEnter(CollisionType::Front, vehicle);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::SmallHit);
    // Out of the vehicle: z ≤ 104 − 2 − 1.
    EXPECT_FLOAT_EQ(ride.Position().z, 101.0f);
    // min(v, u − 0.5 (v − u)) = 90 − 5.
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 85.0f);
    EXPECT_EQ(seen.hits, std::vector<CollisionType>{CollisionType::Front});
    ASSERT_EQ(seen.bikeHits.size(), 1u);
    EXPECT_EQ(seen.bikeHits[0].horn, vehicle.hornType);
    EXPECT_FLOAT_EQ(seen.bikeHits[0].speedKmh, 85.0f) << "the speed after the bounce";

    // Nothing but the exit call ends the small hit here, since no frame is stepped.
    ride.bike->AIColliderExit();
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Normal);
}

TEST(CarControllerLightContact, BackCrashesTheFasterVehicleAtTwoBelowTheMotorbike) {
    BikeFixture ride;
    ride.bike->CurrentSpeed = 100.0f;
    // The vehicle is the faster one, so the crash rule cannot apply; it is the one that pays,
    // ending at 100 − 2 = 98.
    game::AIController& vehicle = ride.Vehicle(1.45f, -2.5f, 120.0f);
    ride.bike->AIColliderEnter(CollisionType::Back, vehicle);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::SmallHit);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 100.0f);  // the motorbike goes on
    EXPECT_TRUE(vehicle.IsCrashed());
    EXPECT_FLOAT_EQ(vehicle.speed, 98.0f);
}

TEST(CarControllerLightContact, CareerSportCarShrugsOffARearContact) {
    BikeFixture ride(TestBike(), game::GameType::Racing);
    ride.bike->CurrentSpeed = 100.0f;
    // Same speeds and places as in the test before. Only the Racing mode and the Sport type
    // differ, and together they keep the vehicle from crashing.
    game::AIController& sport = ride.Vehicle(1.45f, -2.5f, 120.0f, AIType::Sport);
    Seen seen;
    ride.bike->AIColliderEnter(CollisionType::Back, sport);
    EXPECT_FALSE(sport.IsCrashed());
    EXPECT_FLOAT_EQ(sport.speed, 120.0f);
    EXPECT_EQ(seen.bikeHits.size(), 1u) << "the contact is still felt";
}

TEST(CarControllerLightContact, SideContactsShakeAndLetTheMotorbikeSteerOnlyAway) {
    struct Case {
        CollisionType side;
        float steeringToward;  // steering into the vehicle
    };
    for (const Case c : {Case{CollisionType::Left, -1.0f}, Case{CollisionType::Right, 1.0f}}) {
        BikeFixture ride;
        Seen seen;
        ride.bike->CurrentSpeed = 100.0f;
        // The motorbike starts at x = 1.45, so 0.0 is on its left and 3.0 on its right. At 100
        // against 95 the contact stays light.
        game::AIController& vehicle =
            ride.Vehicle(c.side == CollisionType::Left ? 0.0f : 3.0f, 0.0f, 95.0f);
        ride.bike->AIColliderEnter(c.side, vehicle);
        EXPECT_EQ(ride.bike->carStatus, CarStatus::Normal);
        EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 100.0f);
        EXPECT_EQ(seen.hits, std::vector<CollisionType>{c.side});

        // Contacts go on after a frame's updates, with that frame's time step.
        ride.Frames(1);
        // Read after the frame, because that frame's drag has already changed the speed and must
        // not count as the contact's cost.
        const float before = ride.bike->CurrentSpeed;
        ride.bike->SteeringAngle = c.steeringToward;
        ride.bike->AIColliderStay(c.side, vehicle);
        EXPECT_FLOAT_EQ(ride.bike->CurrentStrafeSpeed(), 0.0f);
        // Rubbing along a vehicle costs 1.3 km/h per second, about 0.022 in one call.
        EXPECT_NEAR(ride.bike->CurrentSpeed, before - 1.3f * Dt, 1e-4f);
        ride.bike->SteeringAngle = -c.steeringToward;
        ride.bike->AIColliderStay(c.side, vehicle);
        // Steering away gives back the full strafe speed, the bike's handling of 50, so the rider
        // can always leave the contact.
        EXPECT_FLOAT_EQ(ride.bike->CurrentStrafeSpeed(), 50.0f);

        // Blocks the steering once more, so the exit has something to undo. Without this call the
        // last check would pass on the value left by steering away.
        ride.bike->SteeringAngle = c.steeringToward;
        ride.bike->AIColliderStay(c.side, vehicle);
        ride.bike->AIColliderExit();
        EXPECT_FLOAT_EQ(ride.bike->CurrentStrafeSpeed(), 50.0f);
    }
}

TEST(CarControllerLightContact, CrashedVehicleGivesNoHitAndAFrontOneOnlyHoldsTheMotorbikeBack) {
    BikeFixture ride;
    Seen seen;
    ride.bike->CurrentSpeed = 100.0f;
    ride.Place(1.45f, 102.0f);
    game::AIController& wreck = ride.Vehicle(1.45f, 104.0f, 0.0f);
    // At 100 against 0 this would be far over the threshold; being a wreck is what prevents the
    // crash.
    wreck.SetIsCrashed(true);
    ride.bike->AIColliderEnter(CollisionType::Left, wreck);
    EXPECT_TRUE(seen.hits.empty());
    ride.bike->AIColliderEnter(CollisionType::Front, wreck);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::SmallHit);
    EXPECT_FLOAT_EQ(ride.Position().z, 101.0f);
    // The wreck only corrects the position, from 102 to 101. The bounce formula is not applied, or
    // the speed would fall below the wreck's 0.
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 100.0f);
    EXPECT_TRUE(seen.hits.empty());
    EXPECT_TRUE(seen.crashes.empty());
}

TEST(CarControllerLightContact, OngoingFrontContactHoldsOneBelowTheVehicleAndEndsHalfASecondLater) {
    BikeFixture ride;
    ride.bike->CurrentSpeed = 100.0f;
    ride.Place(1.45f, 100.0f);
    game::AIController& vehicle = ride.Vehicle(1.45f, 103.5f, 90.0f);
    // Called without an enter first: the ongoing contact sets the small hit by itself and holds
    // the speed at 90 − 1 = 89.
    ride.bike->AIColliderStay(CollisionType::Front, vehicle);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::SmallHit);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 89.0f);
    EXPECT_FLOAT_EQ(ride.Position().z, 100.0f);  // already clear of it (103.5 − 2 − 1)
    // 27 frames, still inside the half second; the 6 frames after it bring the total to 0.55 s. No
    // exit is sent, so the status has to run out on its own.
    ride.Seconds(0.45f);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::SmallHit);
    ride.Seconds(0.1f);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Normal);
}

TEST(CarControllerLightContact, ContactsOnlyBeginWhileNormalAndTheRunIsOn) {
    struct Case {
        CarStatus status;
        game::GameStatus run;
    };
    const Case cases[] = {{CarStatus::Blinking, game::GameStatus::InGame},
                          {CarStatus::Crashed, game::GameStatus::InGame},
                          {CarStatus::SmallHit, game::GameStatus::InGame},
                          {CarStatus::Normal, game::GameStatus::GameOver}};
    for (const Case& c : cases) {
        BikeFixture ride;
        Seen seen;
        ride.bike->carStatus = c.status;
        game::GameController::Status = c.run;
        ride.bike->CurrentSpeed = 150.0f;
        // Police at any speed would crash a normal motorbike in a running game, so every silent
        // row is due to its status or to the ended run.
        game::AIController& police = ride.Vehicle(1.45f, 2.0f, 100.0f, AIType::Police);
        ride.bike->AIColliderEnter(CollisionType::Front, police);
        // Only these two states also ignore an ongoing contact, so a small hit is left out. The
        // strafe speed staying at 50 shows that the left side was not blocked.
        if (c.status == CarStatus::Blinking || c.status == CarStatus::Crashed) {
            // Nor does an ongoing one act: the vehicle passes through.
            ride.bike->AIColliderStay(CollisionType::Left, police);
            EXPECT_FLOAT_EQ(ride.bike->CurrentStrafeSpeed(), 50.0f);
        }
        EXPECT_TRUE(seen.crashes.empty());
        EXPECT_TRUE(seen.hits.empty());
        EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 150.0f);
        EXPECT_FALSE(police.IsCrashed());
    }
}

// [Section] Road side

TEST(CarControllerRoadSide, BelowFiftyCostsFifteenButNotBelowIdleAndAboveItCrashesOnce) {
    // Lowering the top speed to 100 puts the idle speed at 20, low enough for the 40 km/h row to
    // lose its full 15 without reaching it.
    game::CarData slowIdle = TestBike();
    slowIdle.maxSpeed = 100.0f;  // idle speed 20
    struct Case {
        float startKmh;  // before the frame's drag
        float expectedKmh;
        bool crash;
    };
    // The frame's drag of 5 km/h per second comes off before the edge is checked: 40 − 0.083 − 15
    // = 24.917. From 30 the same sum gives 14.917, so the idle speed of 20 holds instead.
    const Case cases[] = {{40.0f, 40.0f - 5.0f * Dt - 15.0f, false},
                          {30.0f, 20.0f, false},  // 15 off would go below idle
                          {60.0f, 0.0f, true}};
    for (const Case& c : cases) {
        BikeFixture ride(slowIdle);
        Seen seen;
        ride.bike->CurrentSpeed = c.startKmh;
        const float edge = ride.bike->AvailableRoadWidth();
        // Half the bike's width of 0.8 comes off the road's 6 m, so it is the motorbike's side,
        // not its centre, that meets the edge.
        EXPECT_FLOAT_EQ(edge, 6.0f - 0.4f);
        ride.Place(edge + 0.05f, 0.0f);
        ride.Frames(1);
        EXPECT_FLOAT_EQ(ride.Position().x, edge);
        EXPECT_NEAR(ride.bike->CurrentSpeed, c.expectedKmh, 1e-3f) << c.startKmh;
        if (c.crash) {
            // The road side crashes with None, as no vehicle is involved, although a light touch
            // of the same edge reports Right.
            EXPECT_EQ(seen.crashes, std::vector<CollisionType>{CollisionType::None});
            ASSERT_EQ(seen.bikeCrashes.size(), 1u);
            EXPECT_FALSE(seen.bikeCrashes[0].glassOnLeft) << "the right edge";
            EXPECT_FLOAT_EQ(seen.bikeCrashes[0].speedKmh, c.startKmh - 5.0f * Dt);
        } else {
            EXPECT_EQ(seen.hits, std::vector<CollisionType>{CollisionType::Right});
            ASSERT_EQ(seen.bikeHits.size(), 1u);
            EXPECT_EQ(seen.bikeHits[0].horn, std::nullopt) << "the road side has no horn";
        }
    }
}

TEST(CarControllerRoadSide, CountsAgainOnlyAfterComingBackPoint2Inside) {
    BikeFixture ride;
    Seen seen;
    // Under 50, so each touch is a light hit and the motorbike stays in the Normal status
    // throughout.
    ride.bike->CurrentSpeed = 45.0f;
    const float edge = ride.bike->AvailableRoadWidth();
    ride.Place(-edge - 0.1f, 0.0f);
    ride.Frames(1);
    ASSERT_EQ(seen.hits.size(), 1u);
    EXPECT_EQ(seen.hits.front(), CollisionType::Left);
    // The first touch disarms the road side; otherwise riding along the edge would report a hit in
    // every frame.
    EXPECT_FALSE(ride.bike->CanHitRoadSide());

    // Scraping along the edge, then 0.15 m inside: still not re-armed.
    ride.Place(-edge - 0.1f, ride.Position().z);
    ride.Frames(1);
    ride.Place(-edge + 0.15f, ride.Position().z);
    ride.Frames(1);
    ride.Place(-edge - 0.1f, ride.Position().z);
    ride.Frames(1);
    EXPECT_EQ(seen.hits.size(), 1u);

    // Back 0.25 m inside re-arms it; the next touch counts.
    ride.Place(-edge + 0.25f, ride.Position().z);
    ride.Frames(1);
    EXPECT_TRUE(ride.bike->CanHitRoadSide());
    ride.Place(-edge - 0.1f, ride.Position().z);
    ride.Frames(1);
    EXPECT_EQ(seen.hits.size(), 2u);
}

TEST(CarControllerRoadSide, AfterTheRunEndsTheEdgeHoldsTheMotorbikeWithoutACrash) {
    BikeFixture ride;
    Seen seen;
    game::GameController::Status = game::GameStatus::GameOver;
    // At 120 km/h this edge would be a crash during a run. Afterwards only the clamp is left, from
    // 6.5 back to 5.6.
    ride.bike->CurrentSpeed = 120.0f;
    ride.Place(6.5f, 0.0f);
    ride.Frames(1);
    EXPECT_FLOAT_EQ(ride.Position().x, ride.bike->AvailableRoadWidth());
    EXPECT_TRUE(seen.crashes.empty());
    EXPECT_TRUE(seen.hits.empty());
}

// [Section] Recovery

TEST(CarControllerRecovery, RealignmentKeepsZAndBlinksInvulnerableForOneSecond) {
    BikeFixture ride;
    Seen seen;
    ride.bike->carStatus = CarStatus::Crashed;
    ride.bike->CurrentSpeed = 0.0f;
    ride.bike->CurrentGear = 3;
    ride.Place(-3.0f, 345.0f);
    // Only x goes back to the start lane, so the rider keeps the distance covered. Speed and gear
    // restart at their base values as well.
    ride.bike->RealignCar();
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Blinking);
    EXPECT_FLOAT_EQ(ride.Position().x, 1.45f);
    EXPECT_FLOAT_EQ(ride.Position().z, 345.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, ride.bike->BaseSpeed());
    EXPECT_EQ(ride.bike->CurrentGear, 1);
    EXPECT_EQ(seen.realigns, 1);
    EXPECT_EQ(seen.bikeRealigns, 1);

    const std::vector<engine::MeshRenderer*>& renderers = ride.bike->Renderers();
    ASSERT_FALSE(renderers.empty());
    bool blinked = false;
    // 50 frames are 0.83 s, inside the second of blinking. A new police vehicle is put on the
    // motorbike in each one, so a single unprotected frame would show up as a crash.
    for (int frame = 0; frame < 50; ++frame) {
        ride.Frames(1);
        // Kept once true, because the renderer is off only in some of the frames.
        blinked = blinked || !renderers.front()->enabled();
        // Traffic passes through without effect.
        game::AIController& police =
            ride.Vehicle(1.45f, ride.Position().z + 1.0f, 50.0f, AIType::Police);
        ride.bike->AIColliderEnter(CollisionType::Front, police);
    }
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(seen.crashes.empty());
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Blinking);
    // 15 more frames make 65 in all, or 1.08 s, just past the end of the blinking.
    ride.Seconds(0.25f);
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Normal);
    // The blinking may end in an off phase, so each renderer has to be switched back on, or a part
    // would stay invisible.
    for (const engine::MeshRenderer* renderer : renderers) {
        EXPECT_TRUE(renderer->enabled()) << renderer->gameObject().Name();
    }
}

TEST(CarControllerRecovery, BlinkingNeverShowsTheLightParts) {
    BikeFixture ride;
    // Renderers is the list that blinks. The template gives both lamp parts a renderer under the
    // body, so they have to be left out when the list is gathered, not merely be absent.
    for (const engine::MeshRenderer* renderer : ride.bike->Renderers()) {
        EXPECT_NE(renderer->gameObject().Name(), "stop_middle");
        EXPECT_NE(renderer->gameObject().Name(), "far_lights");
    }
}

TEST(CarControllerRecovery, CrashedMotorbikeSlidesToAStopAt200PerSecond) {
    BikeFixture ride;
    ride.bike->carStatus = CarStatus::Crashed;
    ride.bike->CurrentSpeed = 100.0f;
    // The gas is held to show that a crashed motorbike ignores it: 15 frames at 200 per second
    // take off exactly 50.
    InputController::isGasPressed = true;
    ride.Seconds(0.25f);
    EXPECT_NEAR(ride.bike->CurrentSpeed, 50.0f, 1e-3f);
    // Far longer than the slide needs, so it also shows that the speed stops at zero and does not
    // turn negative.
    ride.Seconds(1.0f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 0.0f);
    // 100 → 0 at 200 km/h per second is 0.5 s at an average near 50 km/h: each of the 30
    // frames moves at the speed it starts with, 0.5 × (100 − 200 k ÷ 60) ÷ 60 m, 12.92 m in all.
    EXPECT_NEAR(ride.Position().z, 12.92f, 0.01f);
}

TEST(CarControllerRecovery, ResetPutsEverythingBackForANewRun) {
    game::CarData car = TestBike();
    car.hasExtraLife = true;
    BikeFixture ride(car);
    // The catalogue entry has the extra life and the motorbike has used it up, so the reset must
    // take it from the car's data again.
    ride.bike->HasExtraLife = false;
    ride.bike->TotalDistance = 5000.0f;
    ride.bike->carStatus = CarStatus::Blinking;
    ride.bike->CurrentGear = 4;
    ride.bike->CurrentSpeed = 190.0f;
    ride.bike->FrontLift();
    ride.Place(-4.0f, 250.0f);
    InputController::isGasPressed = true;
    InputController::steeringAngle = 0.5f;
    // Made after the preparation, so the one steadied event counted below comes from the reset and
    // not from the lift.
    Seen seen;
    ride.bike->ResetCar();
    EXPECT_EQ(ride.bike->carStatus, CarStatus::Normal);
    EXPECT_TRUE(ride.bike->HasExtraLife);
    EXPECT_FLOAT_EQ(ride.bike->TotalDistance, 0.0f);
    EXPECT_EQ(ride.Position(), glm::vec3(1.45f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, ride.bike->BaseSpeed());
    EXPECT_EQ(ride.bike->CurrentGear, 1);
    EXPECT_FALSE(ride.bike->IsFrontLifting());
    EXPECT_FALSE(ride.bike->GetIfFrontLifted());
    // The input is shared static state, so a button still held when the old run ended would
    // otherwise drive the new one.
    EXPECT_FALSE(InputController::isGasPressed);
    EXPECT_FLOAT_EQ(InputController::steeringAngle, 0.0f);
    EXPECT_EQ(ride.bike->CurrentLaneIndex, 2);
    EXPECT_EQ(seen.steadies, 1);
}

TEST(CarControllerRecovery, StopCarHaltsTheMotorbikeAndItsSidewaysMovement) {
    BikeFixture ride;
    Seen seen;
    ride.bike->CurrentSpeed = 120.0f;
    ride.bike->StopCar();
    // Full steering for 30 frames: with the sideways movement halted too, x must stay on the start
    // lane.
    InputController::steeringAngle = 1.0f;
    ride.Seconds(0.5f);
    EXPECT_FLOAT_EQ(ride.bike->CurrentSpeed, 0.0f);
    EXPECT_FLOAT_EQ(ride.Position().x, 1.45f);
    EXPECT_EQ(seen.stops, 1);
}

TEST(CarControllerFootprint, LeaningBodyShiftsTheFootprintSideways) {
    BikeFixture ride;
    ride.Place(1.0f, 10.0f);
    // The rectangle starts at its left rear corner, half the width and half the length back from
    // the motorbike's position.
    game::TrafficRect upright = ride.bike->Rect();
    EXPECT_FLOAT_EQ(upright.x, 1.0f - 0.4f);
    EXPECT_FLOAT_EQ(upright.z, 10.0f - 1.0f);
    EXPECT_FLOAT_EQ(upright.width, 0.8f);
    EXPECT_FLOAT_EQ(upright.length, 2.0f);
    ride.bike->bodyTransform->SetLocalRotation(engine::Euler(0.0f, 0.0f, -10.0f));  // 350 degrees
    // A lean of −10 degrees moves the left edge by 0.3 × tan 10° ≈ 0.053 m, from 0.6 to about
    // 0.653. The angle may be read back as 350 degrees, and the tangent is the same for both.
    EXPECT_NEAR(ride.bike->Rect().x, 0.6f - 0.3f * std::tan(glm::radians(-10.0f)), 1e-4f);
}

}  // namespace
