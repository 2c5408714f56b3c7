// The catalogue formulas against the saved upgrade levels: upgraded stats, performance rating,
// upgrade prices, ownership and the chosen paint, decal and tire.
#include "game/vehicle/CarData.h"

#include <string>

#include <gtest/gtest.h>

#include "game/data/DataController.h"
#include "game/vehicle/CachedCarData.h"

namespace game {
namespace {

// The model name is the key for saved levels, choices and ownership, so tests pass different names
// to keep their saves apart. The upgrade limits are all different, and each list has three items,
// so valid choices are 0 to 2.
CarData SampleBike(std::string model = "sample") {
    CarData car;
    car.model = std::move(model);
    car.price = 10000;
    car.maxSpeed = 200.0f;
    car.braking = 80.0f;
    car.handling = 50.0f;
    car.acceleration = 40.0f;
    car.nitro = 3.0f;
    car.maxSpeedMaxUpgrades = 10;
    car.brakingMaxUpgrades = 4;
    car.handlingMaxUpgrades = 3;
    car.accelerationMaxUpgrades = 2;
    car.nitroMaxUpgrades = 1;
    car.maxEngineGear = 5;
    car.engineSoundID = "twin_mid";
    for (int i = 0; i < 3; ++i) {
        CarColor color;
        color.price = i * 500;
        color.mainColor = {0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f};
        car.availableColors.push_back(color);
        CarDecal decal;
        decal.price = i * 700;
        // The folders become "0", "stripes1" and "stripes2", which lets a test recognise a decal
        // by its folder as well as its index.
        decal.folder = i == 0 ? "0" : "stripes" + std::to_string(i);
        car.availableDecals.push_back(decal);
        CarTire tire;
        tire.price = i * 300;
        car.availableTires.push_back(tire);
    }
    // Gives every item its index. The setters for the last selected items take an item and save
    // its index, so an unnumbered list would save wrong choices.
    car.Number(0);
    return car;
}

using Stat = UpgradeStat;

// Each step raises the saved level by one. The catalogue limit does not stop it: tests below take
// handling to 4 with a limit of 3, and nitro to 4 with a limit of 1.
void Upgrade(CarData& car, Stat stat, int steps) {
    for (int i = 0; i < steps; ++i) {
        car.IncreaseUpgradeLevel(stat);
    }
}

// Every test runs in a fresh process, so the save starts empty (an in-memory database).
class CarDataTest : public testing::Test {};

// Every level adds a fixed step to the base value: 7.5 for braking and handling, 3 for
// acceleration, 1 second for nitro. Braking at level 2 is 80 + 2 × 7.5 = 95.
TEST_F(CarDataTest, UpgradedStatsFollowTheSavedLevels) {
    struct Case {
        Stat stat;
        int level;
        float expected;
    };
    // Base: 200 km/h, braking 80, handling 50, acceleration 40, nitro 3 s.
    const Case cases[] = {
        {Stat::MaxSpeed, 0, 200.0f},    {Stat::MaxSpeed, 1, 204.96f},
        {Stat::MaxSpeed, 10, 249.6f},  // 160 x 0.031 per step, not 4.8
        {Stat::Braking, 2, 95.0f},      {Stat::Handling, 4, 80.0f},
        {Stat::Acceleration, 3, 49.0f}, {Stat::Nitro, 2, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ToString(c.stat) << " level " << c.level);
        // Stat and level are part of the model name, so a case starts at level 0 instead of adding
        // to the levels an earlier case saved.
        CarData car = SampleBike("bike_" + std::to_string(static_cast<int>(c.stat)) + "_" +
                                 std::to_string(c.level));
        Upgrade(car, c.stat, c.level);
        EXPECT_EQ(car.UpgradeLevel(c.stat), c.level);
        EXPECT_FLOAT_EQ(car.Upgraded(c.stat), c.expected);
        // Exact equality is intended: the value for a given level and the value for the saved
        // level must come from the same formula.
        EXPECT_EQ(car.UpgradedAt(c.stat, c.level), car.Upgraded(c.stat));
    }
}

TEST_F(CarDataTest, EachStatReadsItsOwnCatalogueFields) {
    struct Case {
        Stat stat;
        float base;
        int maxUpgrades;
    };
    // SampleBike gives every stat a different base and limit, so a crossed field shows.
    const Case cases[] = {
        {Stat::MaxSpeed, 200.0f, 10},   {Stat::Braking, 80.0f, 4}, {Stat::Handling, 50.0f, 3},
        {Stat::Acceleration, 40.0f, 2}, {Stat::Nitro, 3.0f, 1},
    };
    const CarData car = SampleBike();
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.stat));
        EXPECT_EQ(car.BaseValue(c.stat), c.base);
        EXPECT_EQ(car.MaxUpgrades(c.stat), c.maxUpgrades);
    }
}

// The game's per-stat names are wrappers over the table; each must reach its own stat only.
TEST_F(CarDataTest, NamedUpgradeMethodsAreTheirStatsRow) {
    // One row ties a stat to its four named methods through member pointers, so a single loop can
    // check them all. A new stat needs a row here to be covered.
    struct Named {
        Stat stat;
        void (CarData::*increase)();
        int (CarData::*level)() const;
        float (CarData::*upgraded)() const;
        int (CarData::*price)() const;
    };
    const Named named[] = {
        {Stat::MaxSpeed, &CarData::IncreaseMaxSpeedUpgradeLevel, &CarData::MaxSpeedUpgradeLevel,
         &CarData::UpgradedMaxSpeed, &CarData::UpgradeMaxSpeedPrice},
        {Stat::Braking, &CarData::IncreaseBrakingUpgradeLevel, &CarData::BrakingUpgradeLevel,
         &CarData::UpgradedBraking, &CarData::UpgradeBrakingPrice},
        {Stat::Handling, &CarData::IncreaseHandlingUpgradeLevel, &CarData::HandlingUpgradeLevel,
         &CarData::UpgradedHandling, &CarData::UpgradeHandlingPrice},
        {Stat::Acceleration, &CarData::IncreaseAccelerationUpgradeLevel,
         &CarData::AccelerationUpgradeLevel, &CarData::UpgradedAcceleration,
         &CarData::UpgradeAccelerationPrice},
        {Stat::Nitro, &CarData::IncreaseNitroUpgradeLevel, &CarData::NitroUpgradeLevel,
         &CarData::UpgradedNitro, &CarData::UpgradeNitroPrice},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(ToString(n.stat));
        CarData car = SampleBike(std::string("named_") + std::string(ToString(n.stat)));
        (car.*n.increase)();
        (car.*n.increase)();
        // Looks at all stats, not just the raised one, so a wrapper that writes to a neighbour's
        // level is caught there as a value other than 0.
        for (Stat other : AllValues<Stat>()) {
            EXPECT_EQ(car.UpgradeLevel(other), other == n.stat ? 2 : 0) << ToString(other);
        }
        EXPECT_EQ((car.*n.level)(), 2);
        // The wrappers are only compared with the general methods here; the numbers themselves are
        // checked in the stat and price tests.
        EXPECT_EQ((car.*n.upgraded)(), car.Upgraded(n.stat));
        EXPECT_EQ((car.*n.price)(), car.UpgradePrice(n.stat));
    }
}

// Levels live in the save under the model name, not in the CarData object, so two objects share or
// separate their levels by name alone.
TEST_F(CarDataTest, LevelsAreKeptPerModel) {
    CarData first = SampleBike("first");
    CarData second = SampleBike("second");
    Upgrade(first, Stat::MaxSpeed, 3);
    EXPECT_EQ(first.MaxSpeedUpgradeLevel(), 3);
    EXPECT_EQ(second.MaxSpeedUpgradeLevel(), 0);
    // A second record of the same model reads the same saved levels.
    EXPECT_EQ(SampleBike("first").MaxSpeedUpgradeLevel(), 3);
}

// The current rating adds the five upgraded values and drops the fraction. The maximum uses its
// own top-speed step of 4.8, while riding uses 4.96, so ten steps differ by 1.6 and a fully
// upgraded motorbike can exceed its maximum.
TEST_F(CarDataTest, PerformanceRatingTruncatesAndFullUpgradesReadAboveTheMaximum) {
    CarData car = SampleBike();
    EXPECT_EQ(car.CurrentPr(), 373);  // 200 + 80 + 50 + 40 + 3
    // (3 + 1) + (200 + 10 x 4.8) + (40 + 2 x 3) + (80 + 4 x 7.5) + (50 + 3 x 7.5) = 480.5
    EXPECT_EQ(car.MaxPr(), 480);

    Upgrade(car, Stat::MaxSpeed, 1);
    EXPECT_EQ(car.CurrentPr(), 377);  // 377.96 truncated

    // Adds to the step already saved above: 1 + 9 = 10, the limit for top speed. The other stats
    // go from 0 straight to their limits.
    Upgrade(car, Stat::MaxSpeed, 9);
    Upgrade(car, Stat::Braking, 4);
    Upgrade(car, Stat::Handling, 3);
    Upgrade(car, Stat::Acceleration, 2);
    Upgrade(car, Stat::Nitro, 1);
    // 249.6 + 110 + 72.5 + 46 + 4 = 482.1: the road's 4.96 top-speed step beats the PR's 4.8.
    EXPECT_EQ(car.CurrentPr(), 482);
    // The maximum depends on catalogue values and limits only, so saved upgrades leave it
    // unchanged.
    EXPECT_EQ(car.MaxPr(), 480);
}

// A price is a share of the motorbike's price plus a second share for each level already bought.
// The cases fit P ÷ 33 + level × P ÷ 70 for top speed, P ÷ 35 and P ÷ 75 for acceleration, P ÷ 50
// and P ÷ 90 for handling, P ÷ 50 and P ÷ 100 for braking, and P ÷ 30 and P ÷ 50 for nitro.
// Rounding applies to the sum, so a cheap motorbike's first upgrade can cost 0.
TEST_F(CarDataTest, UpgradePricesRoundDownToHundreds) {
    struct Case {
        int price;
        Stat stat;
        int level;
        int expected;
    };
    const Case cases[] = {
        {10000, Stat::MaxSpeed, 2, 500},  // 303.03 + 285.71 = 588.74
        {3000, Stat::MaxSpeed, 0, 0},     // 90.9
        {3000, Stat::MaxSpeed, 1, 100},   // 90.9 + 42.86
        {10000, Stat::MaxSpeed, 0, 300},
        {10000, Stat::Acceleration, 0, 200},  // 285.71
        {10000, Stat::Acceleration, 3, 600},  // 285.71 + 400
        {10000, Stat::Handling, 1, 300},      // 200 + 111.11
        {10000, Stat::Braking, 5, 700},       // 200 + 500
        {15000, Stat::Nitro, 1, 800},         // 500 + 300 exactly
        {0, Stat::Nitro, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "P=" << c.price << " stat " << ToString(c.stat) << " level " << c.level);
        CarData car =
            SampleBike("priced_" + std::to_string(c.price) + "_" +
                       std::to_string(static_cast<int>(c.stat)) + "_" + std::to_string(c.level));
        // Replaces the sample price of 10000 before any price is asked for. The saved levels do
        // not depend on it.
        car.price = c.price;
        Upgrade(car, c.stat, c.level);
        EXPECT_EQ(car.UpgradePrice(c.stat), c.expected);
    }
}

// A price of 0 decides ownership before the saved flag is looked at. The flag itself stays false,
// which the last line checks by reading the save directly.
TEST_F(CarDataTest, FreeMotorbikeCountsAsPurchasedWhateverTheSavedFlag) {
    CarData freeBike = SampleBike("free_bike");
    freeBike.price = 0;
    EXPECT_TRUE(freeBike.IsPurchased());
    freeBike.SetPurchased(false);
    EXPECT_TRUE(freeBike.IsPurchased());

    CarData paidBike = SampleBike("paid_bike");
    EXPECT_FALSE(paidBike.IsPurchased());
    paidBike.SetPurchased(true);
    EXPECT_TRUE(paidBike.IsPurchased());
    EXPECT_TRUE(DataController::IsCarPurchased("paid_bike"));
    EXPECT_FALSE(DataController::IsCarPurchased("free_bike"));
}

// With nothing saved, each choice is item 0. The setters save the index of the given item under
// the car's model, so the other motorbike keeps its defaults.
TEST_F(CarDataTest, LastSelectedItemsAreTheSavedChoicesPerModel) {
    CarData car = SampleBike("chooser");
    CarData other = SampleBike("other");
    EXPECT_EQ(car.LastSelectedColor().index, 0);
    EXPECT_EQ(car.LastSelectedDecal().index, 0);
    EXPECT_EQ(car.LastSelectedTire().index, 0);

    car.SetLastSelectedColor(car.availableColors[2]);
    car.SetLastSelectedDecal(car.availableDecals[1]);
    car.SetLastSelectedTire(car.availableTires[2]);
    EXPECT_EQ(car.LastSelectedColor().index, 2);
    EXPECT_EQ(car.LastSelectedDecal().folder, "stripes1");
    EXPECT_EQ(car.LastSelectedTire().index, 2);
    EXPECT_EQ(DataController::GetLastSelectedDecalForCar("chooser"), 1);
    EXPECT_EQ(other.LastSelectedColor().index, 0);
}

TEST_F(CarDataTest, SavedChoiceBeyondTheListFallsBackToTheFirstItem) {
    // A catalogue edit can shorten a list under an old save; the motorbike must still paint.
    CarData car = SampleBike("shortened");
    // The three values cover the ways to miss a list of three: far beyond the end, negative, and
    // 3, the first index past the end.
    DataController::SetLastSelectedColorForCar("shortened", 7);
    DataController::SetLastSelectedDecalForCar("shortened", -2);
    DataController::SetLastSelectedTiresForCar("shortened", 3);
    // Comparing addresses proves that the getters return the list's own element and not a copy or
    // a substitute object.
    EXPECT_EQ(&car.LastSelectedColor(), &car.availableColors[0]);
    EXPECT_EQ(&car.LastSelectedDecal(), &car.availableDecals[0]);
    EXPECT_EQ(&car.LastSelectedTire(), &car.availableTires[0]);
}

TEST_F(CarDataTest, NumberingSetsCatalogueAndItemIndices) {
    CarData car = SampleBike();
    for (auto& color : car.availableColors) {
        // A wrong index on purpose, so the check below fails if Number leaves existing values
        // alone.
        color.index = 99;
    }
    // The argument becomes the motorbike's own place in the catalogue; the items are numbered from
    // 0 within their lists, whatever that argument is.
    car.Number(4);
    EXPECT_EQ(car.Index, 4);
    for (std::size_t i = 0; i < car.availableColors.size(); ++i) {
        EXPECT_EQ(car.availableColors[i].index, static_cast<int>(i));
        EXPECT_EQ(car.availableDecals[i].index, static_cast<int>(i));
        EXPECT_EQ(car.availableTires[i].index, static_cast<int>(i));
    }
}

TEST_F(CarDataTest, CachedSnapshotIgnoresLaterUpgradesAndChoices) {
    CarData car = SampleBike("snapshot");
    Upgrade(car, Stat::MaxSpeed, 2);
    Upgrade(car, Stat::Handling, 1);
    car.SetLastSelectedColor(car.availableColors[1]);

    // The upgraded values and choices are worked out once, at construction: 200 + 2 × 4.96 =
    // 209.92 and 50 + 7.5 = 57.5. Stats without upgrades keep their base values.
    CachedCarData cached(car);
    EXPECT_FLOAT_EQ(cached.upgradedMaxSpeed, 209.92f);
    EXPECT_FLOAT_EQ(cached.upgradedHandling, 57.5f);
    EXPECT_FLOAT_EQ(cached.upgradedBraking, 80.0f);
    EXPECT_FLOAT_EQ(cached.upgradedAcceleration, 40.0f);
    EXPECT_EQ(cached.maxEngineGear, 5);
    EXPECT_EQ(cached.engineSoundID, "twin_mid");
    EXPECT_EQ(cached.lastSelectedColor.index, 1);
    EXPECT_EQ(cached.availableDecals.size(), 3u);

    // These changes reach the save and the CarData object, but the existing snapshot must keep its
    // numbers. Code that needs new values has to build a new snapshot.
    Upgrade(car, Stat::MaxSpeed, 3);
    Upgrade(car, Stat::Acceleration, 1);
    car.SetLastSelectedColor(car.availableColors[2]);
    EXPECT_FLOAT_EQ(cached.upgradedMaxSpeed, 209.92f);
    EXPECT_FLOAT_EQ(cached.upgradedAcceleration, 40.0f);
    EXPECT_EQ(cached.lastSelectedColor.index, 1);

    CachedCarData next(car);
    // Two earlier steps and three new ones make level 5: 200 + 5 × 4.96 = 224.8.
    EXPECT_FLOAT_EQ(next.upgradedMaxSpeed, 224.8f);
    EXPECT_EQ(next.lastSelectedColor.index, 2);
}

}  // namespace
}  // namespace game
