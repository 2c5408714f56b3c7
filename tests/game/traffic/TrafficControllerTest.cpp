// The spawner: lanes of an x, the four lane queries on small placed layouts, where new traffic
// is placed, the City rule, police caps, NoTraffic, the easing for lost races, the racers' grid
// and the level wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "game/data/DataController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using game::AIController;
using game::AIType;
using game::TrafficController;
using testsupport::TrafficFixture;
using testsupport::TrafficOptions;

// A free ride whose spawner fills the road and spawns as in the game.
TrafficOptions WithSpawns(game::MapType map = game::MapType::Village) {
    TrafficOptions options;
    options.map = map;
    // The flag turns on both the filling of the road at the start and the placing of new vehicles
    // as frames run, so tests that count or place cars by hand build the fixture without it.
    options.spawn = true;
    return options;
}

// [Lanes]

TEST(Lanes, LaneOfIsTheFirstBandThatStrictlyHoldsX) {
    struct Case {
        float x;
        int lane;
    };
    // Around x = ±3 there is a gap that belongs to no lane: -3.06 is still lane 0 and -2.89 is
    // already lane 1, but -3.0 and -2.95 give -1. Between lanes 1 and 2 the cases pin only x = 0
    // itself, since -0.01 and 0.01 each have a lane. At 6.0 the outer edge is outside as well.
    const Case cases[] = {{-5.9f, 0},  {-4.5f, 0},  {-3.06f, 0}, {-3.0f, -1}, {-2.95f, -1},
                          {-2.89f, 1}, {-0.01f, 1}, {0.0f, -1},  {0.01f, 2},  {2.89f, 2},
                          {2.95f, -1}, {3.0f, -1},  {3.06f, 3},  {5.94f, 3},  {6.0f, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TrafficController::LaneOf(c.x), c.lane) << "x = " << c.x;
    }
}

TEST(Lanes, ACarBetweenBandsKeepsItsLane) {
    TrafficFixture f;
    AIController& car = f.PlaceInLane("test_car", 2, 50.0f, 40.0f);
    // LaneOf gives -1 for x = 3.0, as the table above shows. The vehicle must hold on to lane 2
    // all the same, because the lane queries match on currentLaneIndex and a car with -1 would be
    // found in no lane.
    car.transform().SetPosition({3.0f, 0.0f, 50.0f});
    f.Frames(1);
    EXPECT_EQ(car.currentLaneIndex, 2);
}

// [Lane queries] vehicles placed, then asked without a frame in between.

TEST(LaneQueries, GetNextCarFindsTheNearestAheadInTheLane) {
    TrafficFixture f;
    f.RiderAt(3, 0.0f);
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    // The start values differ from zero so that the two checks below prove that the query writes
    // its outputs even when it returns false.
    float z = -1.0f;
    float speed = -1.0f;
    bool police = true;
    EXPECT_FALSE(f.traffic->GetNextCar(car, z, speed, police));
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(speed, 0.0f);

    f.PlaceInLane("test_car", 1, 40.0f, 70.0f);  // behind
    // At z 55 this car is nearer than the one expected at 70, so a query that ignored the lane
    // would answer with it.
    f.PlaceInLane("test_car", 2, 55.0f, 70.0f);  // other lane
    f.PlaceInLane("test_van", 1, 90.0f, 30.0f);  // ahead, farther
    AIController& near = f.PlaceInLane("test_police1", 1, 70.0f, 80.0f);
    ASSERT_TRUE(f.traffic->GetNextCar(car, z, speed, police));
    // The z handed back is the rear end of the vehicle ahead, not its centre, so a caller can take
    // its own front from it to get the gap.
    EXPECT_FLOAT_EQ(z, 70.0f - near.halfLength);
    EXPECT_FLOAT_EQ(speed, 80.0f);
    EXPECT_TRUE(police);

    // The rider, nearer in the same lane, is the one ahead (and never police).
    f.riderSpeed = 90.0f;
    f.RiderAt(1, 60.0f);
    // No frame runs before the query, so the speed it should report is put on the bike directly.
    f.bike->CurrentSpeed = 90.0f;
    ASSERT_TRUE(f.traffic->GetNextCar(car, z, speed, police));
    EXPECT_FLOAT_EQ(z, 60.0f - f.bike->HalfLength);
    EXPECT_FLOAT_EQ(speed, 90.0f);
    EXPECT_FALSE(police);
}

// The asking car: lane 1, z 50, 60 km/h, half length 2: front 52, back 47 (with 1 m).
struct AreaCase {
    const char* name;
    float z;
    float speed;
    // The expected return value of GetAICarInArea: true means the asking car may use lane 2.
    bool free;
};

class GetAICarInArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(GetAICarInArea, BlocksByClosingSpeed) {
    const AreaCase& c = GetParam();
    TrafficFixture f;
    f.RiderAt(3, 0.0f);
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    AIController& other = f.PlaceInLane("test_car", 2, c.z, c.speed);
    float speed = -1.0f;
    float z = -1.0f;
    ASSERT_EQ(f.traffic->GetAICarInArea(2, car, speed, z), c.free);
    // The outputs describe the vehicle ahead in the asked lane, so they are compared only when the
    // lane is free and the other car stands in front of z 50.
    if (c.free && c.z > 50.0f) {
        EXPECT_FLOAT_EQ(z, c.z - other.halfLength);
        EXPECT_FLOAT_EQ(speed, c.speed);
    }
}

// One metre is kept at equal speeds, and each km/h of closing speed adds another metre. A car at
// 20 ahead of one at 60 needs 1 + 40 m, and a car at 100 behind it needs the same. Rears at 88 and
// 94 lie on either side of the limit of 93, and fronts at 22 and 6 on either side of 7.
INSTANTIATE_TEST_SUITE_P(
    Table, GetAICarInArea,
    ::testing::Values(AreaCase{"AlongsideBlocks", 50.0f, 60.0f, false},
                      AreaCase{"JustAheadSameSpeedBlocks", 55.0f, 60.0f,
                               false},                                       // back 53 <= 52 + 1
                      AreaCase{"AheadSameSpeedIsFree", 57.0f, 60.0f, true},  // back 55 > 53
                      AreaCase{"SlowerAheadBlocks", 90.0f, 20.0f, false},    // back 88 <= 53 + 40
                      AreaCase{"SlowerFarAheadIsFree", 96.0f, 20.0f, true},  // back 94 > 93
                      AreaCase{"FasterBehindBlocks", 20.0f, 100.0f, false},  // front 22 >= 47 - 40
                      AreaCase{"FasterFarBehindIsFree", 4.0f, 100.0f, true}),  // front 6 < 7
    [](const auto& test) { return std::string(test.param.name); });

TEST(LaneQueries, GetAICarInAreaSeesTheRiderExceptForPolice) {
    TrafficFixture f;
    f.RiderAt(2, 50.0f);
    // Equal speeds leave only the one metre margin to decide. The rider is level with both askers,
    // well inside that margin, so the two answers differ only by whether the rider is counted.
    f.bike->CurrentSpeed = 60.0f;
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    AIController& police = f.PlaceInLane("test_police1", 0, 50.0f, 60.0f);
    police.currentLaneIndex = 1;  // asking as if from lane 1, beside the rider's lane
    float speed = 0.0f;
    float z = 0.0f;
    EXPECT_FALSE(f.traffic->GetAICarInArea(2, car, speed, z));
    EXPECT_TRUE(f.traffic->GetAICarInArea(2, police, speed, z));
    EXPECT_GT(z, 1.0e6f) << "nothing ahead in lane 2: a very large z";
}

// The asking car spans 48..52 in lane 1; the other has half length 2.
class CheckLaneAvailable : public ::testing::TestWithParam<std::pair<float, bool>> {};

TEST_P(CheckLaneAvailable, KeepsOneMetreAtBothEnds) {
    auto [otherZ, available] = GetParam();
    TrafficFixture f;
    f.RiderAt(3, 200.0f);
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    f.PlaceInLane("test_car", 2, otherZ, 60.0f);
    EXPECT_EQ(f.traffic->CheckLaneAvailable(2, car), available);
}

// The margin includes its end points. At z 55 the other car's back is 53, which equals 52 + 1 and
// blocks, while 55.1 leaves 53.1 and is free. At z 45 its front is 47, which equals 48 - 1 and
// blocks, while 44.9 gives 46.9 and is free.
INSTANTIATE_TEST_SUITE_P(Table, CheckLaneAvailable,
                         ::testing::Values(std::pair{50.0f, false}, std::pair{55.0f, false},
                                           std::pair{55.1f, true}, std::pair{45.0f, false},
                                           std::pair{44.9f, true}));

TEST(LaneQueries, CheckLaneAvailableSeesTheRider) {
    TrafficFixture f;
    // The rider overlaps the asking car's 48 to 52 in lane 2 only, so lane 0 must stay available
    // in the second check.
    f.RiderAt(2, 50.5f);
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    EXPECT_FALSE(f.traffic->CheckLaneAvailable(2, car));
    EXPECT_TRUE(f.traffic->CheckLaneAvailable(0, car));
}

struct BestLaneCase {
    const char* name;
    int ownLane;                                // the asking car at z 50, 60 km/h
    std::vector<std::pair<int, float>> others;  // lane, z of cars with half length 2
    // The asking car's own lane as the answer means that it should stay where it is.
    int expected;
};

class FindBestLaneForSpeed : public ::testing::TestWithParam<BestLaneCase> {};

TEST_P(FindBestLaneForSpeed, PicksTheLaneWithMostRoom) {
    const BestLaneCase& c = GetParam();
    TrafficFixture f;
    f.RiderAt(3, -50.0f);  // behind: no part in the answer
    AIController& car = f.PlaceInLane("test_car", c.ownLane, 50.0f, 60.0f);
    for (auto [lane, z] : c.others) {
        f.PlaceInLane("test_car", lane, z, 60.0f);
    }
    EXPECT_EQ(f.traffic->FindBestLaneForSpeed(car), c.expected);
}

// The asking car's front is at 52. In the first case its own lane has 158 - 52 = 106 m free, so
// the empty lanes do not tempt it. In the last two it looks from lane 0 to lane 3, and at 60 km/h
// the lanes between must be clear up to 52 + 12 × 3 = 88: a back at 50 in lane 1 fails this, while
// backs at 108 and 118 pass.
INSTANTIATE_TEST_SUITE_P(
    Table, FindBestLaneForSpeed,
    ::testing::Values(
        BestLaneCase{"OverAHundredMetresFreeStays", 1, {{1, 160.0f}}, 1},
        // Lanes 2 and 3 empty: the lower one wins.
        BestLaneCase{"EmptyLanesTieToTheLower", 1, {{1, 70.0f}, {0, 100.0f}}, 2},
        // Lane 3 is farthest but three lanes away, and lane 1 has a car alongside: stay.
        BestLaneCase{
            "ThreeLanesAwayNeedsTheLanesBetween", 0, {{0, 70.0f}, {1, 52.0f}, {2, 120.0f}}, 0},
        BestLaneCase{
            "ThreeLanesAwayWithClearLanesBetween", 0, {{0, 70.0f}, {1, 110.0f}, {2, 120.0f}}, 3}),
    [](const auto& test) { return std::string(test.param.name); });

// Ties: at equal z the vehicle placed first answers, as a walk over activeAI meets it first.
TEST(LaneQueries, EqualZAnswersWithTheFirstPlaced) {
    // Running both orders shows that the order of placement decides, not the kind of vehicle:
    // whichever is placed first gets 80 km/h and must be the one reported.
    for (bool policeFirst : {true, false}) {
        TrafficFixture f;
        f.RiderAt(3, 0.0f);
        AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
        const char* first = policeFirst ? "test_police1" : "test_van";
        const char* second = policeFirst ? "test_van" : "test_police1";
        f.PlaceInLane(first, 1, 70.0f, 80.0f);
        f.PlaceInLane(second, 1, 70.0f, 30.0f);
        float z = 0.0f;
        float speed = 0.0f;
        bool police = false;
        ASSERT_TRUE(f.traffic->GetNextCar(car, z, speed, police));
        EXPECT_EQ(police, policeFirst);
        EXPECT_EQ(speed, 80.0f) << "the first placed answers";
    }
}

// Level with the asking vehicle is not ahead of it, whether placed before or after it.
TEST(LaneQueries, GetNextCarPassesOverVehiclesLevelWithTheAsker) {
    // A level vehicle can be listed on either side of the asker depending on which was placed
    // first, so both orders are tried. Answering with the van would show as police false and 30
    // km/h.
    for (bool levelFirst : {true, false}) {
        SCOPED_TRACE(levelFirst ? "level one placed first" : "level one placed after");
        TrafficFixture f;
        f.RiderAt(3, 0.0f);
        if (levelFirst) {
            f.PlaceInLane("test_van", 1, 50.0f, 30.0f);
        }
        AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
        if (!levelFirst) {
            f.PlaceInLane("test_van", 1, 50.0f, 30.0f);
        }
        f.PlaceInLane("test_police1", 1, 70.0f, 80.0f);
        float z = 0.0f;
        float speed = 0.0f;
        bool police = false;
        ASSERT_TRUE(f.traffic->GetNextCar(car, z, speed, police));
        EXPECT_TRUE(police);
        EXPECT_EQ(speed, 80.0f);
    }
}

TEST(LaneQueries, AVehicleMovedFromOutsideIsSeenFromTheNextFrame) {
    TrafficFixture f;
    f.RiderAt(3, 0.0f);
    AIController& car = f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    AIController& other = f.PlaceInLane("test_van", 2, 90.0f, 60.0f);
    // A tool puts the van into lane 1, just ahead, without the spawner's placement.
    other.transform().SetPosition({TrafficController::LanePositions[1], 0.0f, 65.0f});
    other.currentLaneIndex = 1;
    // The query works from an order of vehicles by lane, and this frame lets it take in a move
    // that the spawner was not told about.
    f.Frames(1);
    float z = 0.0f;
    float speed = 0.0f;
    bool police = true;
    ASSERT_TRUE(f.traffic->GetNextCar(car, z, speed, police));
    // The van drives during that frame, so the expected value is taken from where it is now rather
    // than from the 65 it was put at.
    EXPECT_EQ(z, other.transform().Position().z - other.halfLength);
}

// The answers of a walk over every active vehicle, as the queries gave them before they read the
// lane order: the reference the lane order must match bit for bit.
struct Walk {
    // Held by reference, so a Walk must not outlive the controller. Each query reads the live
    // list, which lets one Walk serve for the whole ride.
    const TrafficController& traffic;

    // Other vehicles are measured by their transform, but the asking car by its positionZ, which
    // between frames still holds the z it had when its frame began. Using one for the other
    // changes who counts as ahead.
    [[nodiscard]] float Z(const AIController& car) const { return car.transform().Position().z; }

    bool NextCar(const AIController& car, float& z, float& speed, bool& police) const {
        const AIController* nearest = nullptr;
        float nearestZ = 1.0e9f;
        // Both comparisons of z are strict: a vehicle level with the asker is passed over, and of
        // two at the same z the one listed first stays the answer.
        for (const AIController* other : traffic.activeAI) {
            if (other != &car && other->currentLaneIndex == car.currentLaneIndex &&
                Z(*other) > car.positionZ && Z(*other) < nearestZ) {
                nearest = other;
                nearestZ = Z(*other);
            }
        }
        // The bike is compared after the traffic and again strictly, so at equal z the vehicle
        // wins over the rider.
        const game::CarController* bike = traffic.Player();
        const float bikeZ = bike->transform().Position().z;
        if (bike->CurrentLaneIndex == car.currentLaneIndex && bikeZ > car.positionZ &&
            bikeZ < nearestZ) {
            z = bikeZ - bike->HalfLength;
            speed = bike->CurrentSpeed;
            police = false;
            return true;
        }
        // The outputs are set here too, because the test compares them even when both sides return
        // false.
        if (nearest == nullptr) {
            z = speed = 0.0f;
            police = false;
            return false;
        }
        // The nearest is chosen by its centre, but the z reported is its back. With half lengths 2
        // and 6 at centres 70 and 72 the answer is 68, although the longer vehicle's back is at
        // 66.
        z = nearestZ - nearest->halfLength;
        speed = nearest->speed;
        police = nearest->type == AIType::Police;
        return true;
    }

    // Speed plays no part here, unlike in GetAICarInArea. The asker is left out of the walk, so it
    // can ask about its own lane without blocking itself.
    bool LaneAvailable(int lane, const AIController& car) const {
        const float front = car.positionZ + car.halfLength;
        const float back = car.positionZ - car.halfLength;
        auto overlaps = [&](float z, float halfLength) {
            return z + halfLength >= back - 1.0f && z - halfLength <= front + 1.0f;
        };
        for (const AIController* other : traffic.activeAI) {
            if (other != &car && other->currentLaneIndex == lane &&
                overlaps(Z(*other), other->halfLength)) {
                return false;
            }
        }
        const game::CarController* bike = traffic.Player();
        return !(bike->CurrentLaneIndex == lane &&
                 overlaps(bike->transform().Position().z, bike->HalfLength));
    }

    // The back z of the lowest-backed vehicle reaching past the car's back, per lane.
    [[nodiscard]] std::array<float, TrafficController::LaneCount> Room(
        const AIController& car) const {
        std::array<float, TrafficController::LaneCount> room;
        // An empty lane keeps this value, far beyond any vehicle on the road, so all empty lanes
        // tie as the roomiest.
        room.fill(1.0e9f);
        const float back = car.positionZ - car.halfLength;
        auto consider = [&](int lane, float z, float halfLength) {
            // The lane is tested first because it becomes an array index and may be -1 for
            // something that is in no lane. A vehicle counts as soon as its front is past the
            // asker's back, so one alongside counts too: with a back at 48, a car at z 52 sets the
            // room to 50, behind the asker's own front at 52.
            if (lane >= 0 && lane < TrafficController::LaneCount && z + halfLength > back &&
                z - halfLength < room[static_cast<std::size_t>(lane)]) {
                room[static_cast<std::size_t>(lane)] = z - halfLength;
            }
        };
        for (const AIController* other : traffic.activeAI) {
            // Without this test the asker would be the first vehicle in its own lane and that lane
            // would never show any room.
            if (other != &car) {
                consider(other->currentLaneIndex, Z(*other), other->halfLength);
            }
        }
        const game::CarController* bike = traffic.Player();
        consider(bike->CurrentLaneIndex, bike->transform().Position().z, bike->HalfLength);
        return room;
    }

    [[nodiscard]] int BestLane(const AIController& car) const {
        const auto room = Room(car);
        const float front = car.positionZ + car.halfLength;
        const int own = car.currentLaneIndex;
        // The own lane indexes the array unchecked, so the asking car must be in lanes 0 to 3.
        // With more than 100 m free the other lanes are not even compared.
        if (room[static_cast<std::size_t>(own)] - front > 100.0f) {
            return own;
        }
        // max_element returns the first of equal maxima, which is why the lower of two empty lanes
        // wins.
        const int best =
            static_cast<int>(std::max_element(room.begin(), room.end()) - room.begin());
        // The room asked of the lanes between grows with speed, from 3 m at 5 km/h and below to 60
        // m at 100 km/h and above; at 60 km/h it is 36 m.
        const float needed = front + std::clamp(car.speed / 5.0f, 1.0f, 20.0f) * 3.0f;
        // A difference of 3 occurs only between lanes 0 and 3, so the lanes to cross are exactly 1
        // and 2. A move over two lanes is not held to this check.
        if (std::abs(best - own) == 3 && (room[1] < needed || room[2] < needed)) {
            return own;
        }
        return best;
    }
};

// Every query of every vehicle, between frames of a busy road with lane changes, recycling and
// spawns, against the walk over every vehicle: asked as the frame left each vehicle (its z of
// the frame's start), and as a vehicle asks inside its own step (its z where it is listed).
TEST(LaneQueries, AgreeWithAWalkOverEveryVehicleOnABusyRoad) {
    TrafficFixture f(WithSpawns());
    f.riderSpeed = 110.0f;
    for (AIController* car : f.traffic->AllVehicles()) {
        car->isColliderEnabled = false;  // contacts would push the rider; only the road matters
    }
    const Walk walk{*f.traffic};
    int asked = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        f.Frames(1);
        // Every 60 frames the rider jumps to the next lane, 0 to 3 and round again, keeping its z.
        // The jump comes after the frame and before the queries, so they must see the rider's new
        // lane at once.
        if (frame % 60 == 30) {
            f.RiderAt((frame / 60) % TrafficController::LaneCount, f.Position().z);
        }
        for (AIController* car : f.traffic->activeAI) {
            const float frameStartZ = car->positionZ;
            // The first pass asks with the z from the start of the frame and the second with the
            // present one. The two differ by what the vehicle drove in the frame, which can decide
            // whether a neighbour is ahead or level.
            for (const bool inItsStep : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "frame " << frame << " in its step " << inItsStep);
                // The next Update reads positionZ afresh, so setting it here changes no ride.
                car->positionZ = inItsStep ? car->transform().Position().z : frameStartZ;
                float z = -1.0f;
                float speed = -1.0f;
                bool police = true;
                // These start values differ from those given to the real query, so an output that
                // either side leaves unwritten makes the comparison fail.
                float expectedZ = -2.0f;
                float expectedSpeed = -2.0f;
                bool expectedPolice = false;
                ASSERT_EQ(f.traffic->GetNextCar(*car, z, speed, police),
                          walk.NextCar(*car, expectedZ, expectedSpeed, expectedPolice));
                // The floats are compared exactly, without the few units of tolerance that
                // EXPECT_FLOAT_EQ would allow, so the query must do the same arithmetic on the
                // same vehicle as the walk.
                ASSERT_EQ(z, expectedZ);
                ASSERT_EQ(speed, expectedSpeed);
                ASSERT_EQ(police, expectedPolice);
                for (int lane = 0; lane < TrafficController::LaneCount; ++lane) {
                    ASSERT_EQ(f.traffic->CheckLaneAvailable(lane, *car),
                              walk.LaneAvailable(lane, *car))
                        << "lane " << lane;
                }
                ASSERT_EQ(f.traffic->FindBestLaneForSpeed(*car), walk.BestLane(*car));
                ++asked;
            }
            car->positionZ = frameStartZ;
        }
    }
    // This keeps the test from passing on an almost empty road. Two rounds are counted per vehicle
    // and frame, so over 1800 frames it takes an average of about 2.8 active vehicles to get past
    // 10000.
    EXPECT_GT(asked, 10000);
}

// [Spawning]

TEST(Spawning, SlowerTrafficAppearsAheadAndFasterBehind) {
    TrafficFixture f(WithSpawns());
    f.riderSpeed = 150.0f;
    // Contacts would push the rider back; here only the placements matter.
    for (AIController* car : f.traffic->AllVehicles()) {
        car->isColliderEnabled = false;
    }
    // Vehicles that fill the road at the start stand at many distances, so they are marked as seen
    // and only later placements are measured.
    std::set<const AIController*> seen(f.traffic->activeAI.begin(), f.traffic->activeAI.end());
    int ahead = 0;
    int behind = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        f.Frames(1);
        for (const AIController* car : f.traffic->activeAI) {
            // insert reports false in second for a car already known, so each placement is
            // measured once, in the first frame that shows it.
            if (!seen.insert(car).second) {
                continue;
            }
            float distance = car->transform().Position().z - f.Position().z;
            // The rider catches up with a vehicle whose top speed is below 150, so it must come
            // into view ahead; one that is as fast or faster has to come from behind. The distance
            // is read after the frame has ended, not at the moment of placement, hence the 2 m of
            // tolerance.
            if (car->topSpeed < f.riderSpeed) {
                EXPECT_NEAR(distance, TrafficController::FrontSpawnDistance, 2.0f)
                    << car->gameObject().Name();
                ++ahead;
            } else {
                EXPECT_NEAR(distance, TrafficController::BackSpawnDistance, 2.0f)
                    << car->gameObject().Name();
                ++behind;
            }
        }
        // Recycled cars may come back; forget the idle ones.
        for (auto it = seen.begin(); it != seen.end();) {
            // erase hands back the next iterator, and stepping on from the erased one would be
            // invalid. Dropping idle cars lets the same object be measured again when it is next
            // placed.
            it = (*it)->isActive ? std::next(it) : seen.erase(it);
        }
    }
    // Both counts must be above zero, or one of the two branches would have checked nothing.
    EXPECT_GT(ahead, 0);
    EXPECT_GT(behind, 0);
}

TEST(Spawning, CityPlacesOnlyLevelThreeAndAbove) {
    TrafficFixture f(WithSpawns(game::MapType::City));
    f.riderSpeed = 150.0f;
    int seen = 0;
    for (int second = 0; second < 30; ++second) {
        f.Seconds(1.0f);
        for (const AIController* car : f.traffic->activeAI) {
            ASSERT_GE(car->level, 3) << car->gameObject().Name();
            // This counts sightings, one per car and second, not different cars; it only shows
            // that the loop had something to check.
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(Spawning, FreeRideFillsTheRoadAtTheStart) {
    TrafficFixture f(WithSpawns());
    EXPECT_GT(f.ActiveOf(AIType::Normal) + f.ActiveOf(AIType::Long), 5);
    EXPECT_EQ(f.ActiveOf(AIType::Police), 0) << "free rides have no police";
    EXPECT_EQ(f.ActiveOf(AIType::Sport), 0);
    for (const AIController* car : f.traffic->activeAI) {
        float distance = car->transform().Position().z - f.Position().z;
        // A car much beyond 300 m ahead is recycled (AIControllerTest keeps one at 299 and loses
        // one at 301), so a start placement farther out than this would be taken off the road
        // again at once.
        EXPECT_GE(distance, 29.0f);
        EXPECT_LE(distance, 301.0f);
    }
}

// [Career races]

game::RaceData Race(game::RaceMode mode, float policeRate, int racers) {
    game::RaceData race;
    race.id = 3;
    race.raceMode = mode;
    race.difficulty = 0.5f;
    race.distance = 5000.0f;
    race.trafficRate = 0.5f;
    race.trafficMobility = 0.4f;
    race.policeRate = policeRate;
    // Labels are the numbers 1 to racers cast to the enum, so no racer gets the value 0, and a
    // count of 0 leaves the race without racers.
    for (int i = 1; i <= racers; ++i) {
        race.racers.push_back(static_cast<game::RacerLabels>(i));
    }
    return race;
}

TEST(Career, NoTrafficPlacesOnlyPoliceAndRacers) {
    TrafficFixture f({.mode = game::GameType::Racing,
                      .spawn = true,
                      .race = Race(game::RaceMode::NoTraffic, 0.35f, 3)});
    EXPECT_EQ(f.traffic->CurrentSpawnDistance(), 0.0f);
    f.riderSpeed = 120.0f;
    for (int second = 0; second < 20; ++second) {
        f.Seconds(1.0f);
        EXPECT_EQ(f.ActiveOf(AIType::Normal) + f.ActiveOf(AIType::Long) + f.ActiveOf(AIType::Sport),
                  0);
    }
    // The racers are checked at the end as well, because the loop above would also pass on a road
    // with nothing on it.
    EXPECT_EQ(f.ActiveOf(AIType::Racer), 3);
    EXPECT_GT(f.ActiveOf(AIType::Police), 0);
}

TEST(Career, PoliceRateOf035AllowsTwoAtATime) {
    TrafficFixture f({.mode = game::GameType::Racing,
                      .spawn = true,
                      .race = Race(game::RaceMode::NoTraffic, 0.35f, 0)});
    EXPECT_EQ(f.traffic->MaxPoliceCount(), 2);  // floor(3.5) = 3, capped at 2
    f.riderSpeed = 150.0f;
    int most = 0;
    for (int round = 0; round < 2; ++round) {
        for (int frame = 0; frame < 60 * 40; ++frame) {
            f.Frames(1);
            most = std::max(most, f.ActiveOf(AIType::Police));
            ASSERT_LE(f.ActiveOf(AIType::Police), 2);
            // The controller keeps its own count of police, and it has to agree with the vehicles
            // really on the road after every frame, through both placing and recycling.
            ASSERT_EQ(f.traffic->ActivePoliceCount(), f.ActiveOf(AIType::Police));
        }
        // A restart returns the police; the count must not go below none.
        f.traffic->ResetTraffic();
        ASSERT_EQ(f.traffic->ActivePoliceCount(), 0);
    }
    // The assertion in the loop only proves that the cap is not exceeded; this one shows that two
    // police were really out together.
    EXPECT_EQ(most, 2);
}

class PoliceLevel : public ::testing::TestWithParam<std::pair<float, std::set<int>>> {};

TEST_P(PoliceLevel, FollowsTheDifficulty) {
    // Race keeps the race's difficulty at 0.5 for every case, so the police rate is the only thing
    // that changes and the levels have to follow it.
    const auto& [rate, allowed] = GetParam();
    TrafficFixture f({.mode = game::GameType::Racing,
                      .spawn = true,
                      .race = Race(game::RaceMode::NoTraffic, rate, 0)});
    f.riderSpeed = 150.0f;
    std::set<int> levels;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        f.Frames(1);
        for (const AIController* car : f.traffic->activeAI) {
            if (car->type == AIType::Police) {
                levels.insert(car->level);
                ASSERT_TRUE(car->actionMode);
            }
        }
    }
    EXPECT_FALSE(levels.empty());
    // Each level seen must be allowed, but a set of two does not require both to turn up, so the
    // test does not depend on which of them is chosen.
    for (int level : levels) {
        EXPECT_EQ(allowed.count(level), 1u) << "placed level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PoliceLevel,
                         ::testing::Values(std::pair{0.1f, std::set<int>{1}},
                                           std::pair{0.3f, std::set<int>{1, 2}},
                                           std::pair{0.5f, std::set<int>{2}},
                                           std::pair{0.7f, std::set<int>{2, 3}},
                                           std::pair{0.9f, std::set<int>{3}}));

TEST(Career, EasingForLostRaces) {
    const TrafficController::RaceSettings race{0.5f, 0.6f, 0.4f, 0.3f};
    struct Case {
        int losses;
        float difficulty, rate, mobility, police;
    };
    // The cut is counted from the first loss but starts to apply at the second: 6 % per loss for
    // difficulty, 4 % for the traffic rate, 5 % for mobility and police. Two losses give factors
    // of 0.88, 0.92 and 0.9, five give 0.7, 0.8 and 0.75. At 20 losses the cuts would reach 80 %
    // and more, and every value stops at half.
    const Case cases[] = {
        {0, 0.5f, 0.6f, 0.4f, 0.3f},
        {1, 0.5f, 0.6f, 0.4f, 0.3f},
        {2, 0.5f * 0.88f, 0.6f * 0.92f, 0.4f * 0.9f, 0.3f * 0.9f},
        {5, 0.5f * 0.7f, 0.6f * 0.8f, 0.4f * 0.75f, 0.3f * 0.75f},
        {20, 0.25f, 0.3f, 0.2f, 0.15f},
    };
    for (const Case& c : cases) {
        auto eased = TrafficController::EaseForLosses(race, c.losses);
        EXPECT_NEAR(eased.difficulty, c.difficulty, 1e-5f) << c.losses;
        EXPECT_NEAR(eased.trafficRate, c.rate, 1e-5f) << c.losses;
        EXPECT_NEAR(eased.trafficMobility, c.mobility, 1e-5f) << c.losses;
        EXPECT_NEAR(eased.policeDifficulty, c.police, 1e-5f) << c.losses;
    }
}

TEST(Career, FiveLossesEaseTheRaceAtItsReset) {
    game::RaceData race = Race(game::RaceMode::Normal, 0.0f, 0);
    // The losses must be recorded before the fixture is built, because the eased settings are
    // worked out while it sets up the race. They are stored per map and race id, so both have to
    // match the race that is then started.
    for (int i = 0; i < 5; ++i) {
        game::DataController::AddLoseRaceForRace(game::MapType::Village, race.id);
    }
    TrafficFixture f({.mode = game::GameType::Racing, .spawn = true, .race = race});
    auto settings = f.traffic->CalculatedRaceSettings();
    EXPECT_NEAR(settings.trafficRate, 0.5f * 0.8f, 1e-5f);
    EXPECT_NEAR(settings.difficulty, 0.5f * 0.7f, 1e-5f);
    // The eased rate of 0.4 gives 180 m between placements, where the uneased 0.5 would give 160
    // m: fewer losses of room, thinner traffic.
    EXPECT_NEAR(f.traffic->CurrentSpawnDistance(), (1.3f - 0.4f) * 200.0f, 1e-3f);
    EXPECT_NEAR(f.traffic->TrafficMobility(), 0.4f * 0.75f, 1e-5f);
}

TEST(Career, RacersStartOnAGridBesideAndBehindTheRider) {
    TrafficFixture f(
        {.mode = game::GameType::Racing, .race = Race(game::RaceMode::Normal, 0.0f, 5)});
    // The places are taken relative to the rider and in the order of activeAI, so the comparison
    // covers the order in which racers are placed as well as where they stand.
    auto grid = [&f] {
        std::vector<std::pair<int, float>> slots;
        for (const AIController* car : f.traffic->activeAI) {
            slots.emplace_back(car->currentLaneIndex,
                               car->transform().Position().z - f.Position().z);
        }
        return slots;
    };
    // The last racer first: lanes 0, 1, 3 level with the rider, then lanes 0, 1 10 m back.
    const std::vector<std::pair<int, float>> expected = {
        {0, 0.0f}, {1, 0.0f}, {3, 0.0f}, {0, -10.0f}, {1, -10.0f}};
    EXPECT_EQ(grid(), expected);
    std::vector<const AIController*> first(f.traffic->activeAI.begin(), f.traffic->activeAI.end());
    for (const AIController* car : first) {
        EXPECT_TRUE(car->actionMode);
        EXPECT_EQ(car->raceDistance, 5000.0f);
        EXPECT_EQ(car->type, AIType::Racer);
    }

    // A restart reuses the same racers in the same places.
    f.Seconds(1.0f);
    // After a second of riding everyone has moved. The grid leaves out the rider's lane, so the
    // rider goes back to lane 2 before the reset to make the same slots come out.
    f.RiderAt(2, 0.0f);
    f.traffic->ResetTraffic();
    EXPECT_EQ(grid(), expected);
    // std::equal reads as many entries from activeAI as first holds, so it relies on the grid
    // check above having found all five. It compares pointers, which proves that the same objects
    // are reused in the same order.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), f.traffic->activeAI.begin()));
}

TEST(Career, ASingleRacerStartsInLaneOne) {
    TrafficFixture f(
        {.mode = game::GameType::Racing, .race = Race(game::RaceMode::Normal, 0.0f, 1)});
    // This has to be an assertion that stops the test, as front() must not be called on an empty
    // list.
    ASSERT_EQ(f.traffic->activeAI.size(), 1u);
    EXPECT_EQ(f.traffic->activeAI.front()->currentLaneIndex, 1);
}

// [Run]

TEST(Run, MoveToStartShiftsTrafficWithoutChangingItsDistance) {
    TrafficFixture f;
    f.level->levelLength = 1000.0f;
    AIController& car = f.PlaceInLane("test_car", 1, 1010.0f, 60.0f);
    const float before = car.GetDistance();
    // The wrap takes one level length from z and adds it to totalDistance: 1010 becomes 10 and
    // 1000, so the distance ridden, by which racers can be compared across a wrap, stays the same.
    f.traffic->MoveToStart();
    EXPECT_FLOAT_EQ(car.transform().Position().z, 10.0f);
    EXPECT_FLOAT_EQ(car.totalDistance, 1000.0f);
    EXPECT_FLOAT_EQ(car.GetDistance(), before);
}

TEST(Run, ResetReturnsEverythingAndSignalsReady) {
    TrafficFixture f(WithSpawns());
    int ready = 0;
    // The listener is added after the fixture is built, so only the reset below is counted. It
    // captures a local by reference while the signal is static, so it must be removed before the
    // test ends.
    auto token = TrafficController::trafficReady.Add([&] { ++ready; });
    ASSERT_FALSE(f.traffic->activeAI.empty());
    TrafficController::HideTraffic();
    EXPECT_FALSE(f.traffic->gameObject().ActiveSelf());
    f.traffic->ResetTraffic();
    EXPECT_TRUE(f.traffic->gameObject().ActiveSelf());
    EXPECT_EQ(ready, 1);
    // The reset may fill the road again, so active vehicles are added to the three pools. A
    // vehicle lost from the lists, or left both in a pool and on the road, would change the sum.
    std::size_t pooled = f.traffic->usableTrafficAI.size() + f.traffic->usablePoliceAI.size() +
                         f.traffic->usableSportAI.size() + f.traffic->activeAI.size();
    EXPECT_EQ(pooled, f.traffic->AllVehicles().size());
    TrafficController::trafficReady.Remove(token);
}

TEST(Run, ResetAllPoliceAIsReturnsOnlyPolice) {
    TrafficFixture f;
    f.PlaceInLane("test_car", 1, 50.0f, 60.0f);
    // Two different police vehicles are placed, so returning only the first one found would leave
    // one behind and fail both the road count and the controller's own count.
    f.PlaceInLane("test_police1", 2, 80.0f, 60.0f);
    f.PlaceInLane("test_police2", 3, 90.0f, 60.0f);
    f.traffic->ResetAllPoliceAIs();
    EXPECT_EQ(f.ActiveOf(AIType::Police), 0);
    EXPECT_EQ(f.ActiveOf(AIType::Normal), 1);
    EXPECT_EQ(f.traffic->ActivePoliceCount(), 0);
}

}  // namespace
