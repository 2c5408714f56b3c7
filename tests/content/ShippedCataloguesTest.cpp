// The catalogues the game ships load, and keep the rules the game's balance and flow rely on:
// a content edit that breaks them fails here rather than in a player's garage.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"

namespace content {
namespace {

// A new installation starts with 28,000 coins and no motorbike.
constexpr int StartingCoins = 28000;
// Drag takes 5 km/h per second off the speed.
constexpr float DragKmhPerSecond = 5.0f;

class ShippedMotorbikes : public testing::Test {
protected:
    void SetUp() override {
        auto result = MotorbikeCatalogue::Load();
        ASSERT_TRUE(result.Ok()) << result.Error();
        _bikes = std::move(result).Value();
    }

    std::vector<game::CarData> _bikes;
};

TEST_F(ShippedMotorbikes, OffersTheRangeThePlayerWorksThrough) {
    ASSERT_GE(_bikes.size(), 10u);
    ASSERT_LE(_bikes.size(), 12u);

    // The first motorbike is bought from the starting coins, with some left for upgrades.
    EXPECT_GT(_bikes.front().price, 0);
    EXPECT_LT(_bikes.front().price, StartingCoins * 3 / 4);

    auto count = [&](auto predicate) {
        return std::count_if(_bikes.begin(), _bikes.end(), predicate);
    };
    EXPECT_GE(count([](const game::CarData& c) { return c.maxEngineGear == 1; }), 1);
    EXPECT_GE(count([](const game::CarData& c) { return c.hasExtraLife; }), 1);
    EXPECT_GE(count([](const game::CarData& c) { return !c.hasExtraLife; }), 1);
    EXPECT_GE(count([](const game::CarData& c) { return c.nitro == 0.0f; }), 1);
    EXPECT_EQ(count([](const game::CarData& c) { return c.model == "raptor_1000rr"; }), 1);

    float topSpeed = 0.0f;
    std::set<std::string> sounds;
    for (const auto& bike : _bikes) {
        topSpeed = std::max(topSpeed, bike.maxSpeed);
        sounds.insert(bike.engineSoundID);
    }
    EXPECT_GE(topSpeed, 280.0f);
    EXPECT_LE(topSpeed, 310.0f);
    EXPECT_GE(sounds.size(), 3u);
}

TEST_F(ShippedMotorbikes, GarageBrowsesFromCheapToDear) {
    for (std::size_t i = 1; i < _bikes.size(); ++i) {
        EXPECT_LE(_bikes[i - 1].price, _bikes[i].price) << _bikes[i].model;
    }
}

TEST_F(ShippedMotorbikes, EveryMotorbikeIsRideableAndFitsTheGarageScales) {
    std::set<std::string> names;
    for (const auto& bike : _bikes) {
        SCOPED_TRACE(bike.model);
        EXPECT_TRUE(names.insert(bike.displayName).second);
        // Above gear 1 the gain is acceleration / (1.5 x gear); it must beat the drag in the top
        // gear or the motorbike never reaches its top speed.
        if (bike.maxEngineGear > 1) {
            EXPECT_GT(bike.acceleration / (1.5f * static_cast<float>(bike.maxEngineGear)),
                      DragKmhPerSecond + 1.0f);
        }
        // Fully upgraded, every stat still fits its garage bar (450 km/h, 250, 250, 100, 8 s).
        for (game::UpgradeStat stat : game::AllValues<game::UpgradeStat>()) {
            EXPECT_LE(bike.UpgradedAt(stat, bike.MaxUpgrades(stat)),
                      game::RowOf(stat).garageBarMaximum)
                << ToString(stat);
        }
        // About 0.8 m x 2.1 m: the footprint traffic contacts are tested against.
        EXPECT_GE(bike.size.x, 0.6f);
        EXPECT_LE(bike.size.x, 1.0f);
        EXPECT_GE(bike.size.y, 1.8f);
        EXPECT_LE(bike.size.y, 2.5f);
    }
}

TEST_F(ShippedMotorbikes, EveryMotorbikeOffersFreeDefaultsAndChoices) {
    for (const auto& bike : _bikes) {
        SCOPED_TRACE(bike.model);
        ASSERT_GE(bike.availableColors.size(), 3u);
        ASSERT_GE(bike.availableDecals.size(), 3u);
        ASSERT_GE(bike.availableTires.size(), 3u);
        // Index 0 is every kind's default choice, owned without buying.
        EXPECT_EQ(bike.availableColors.front().price, 0);
        EXPECT_EQ(bike.availableDecals.front().price, 0);
        EXPECT_EQ(bike.availableTires.front().price, 0);
        EXPECT_TRUE(std::any_of(bike.availableDecals.begin(), bike.availableDecals.end(),
                                [](const game::CarDecal& d) { return !d.HasDecal(); }));
    }
}

TEST(ShippedCountries, ListEveryIsoCountryOnceWithUsPresent) {
    auto result = CountryCatalogue::Load();
    ASSERT_TRUE(result.Ok()) << result.Error();
    const auto& countries = result.Value();
    EXPECT_EQ(countries.size(), 249u);
    std::set<std::string> codes;
    for (const auto& country : countries) {
        codes.insert(country.code);
    }
    for (const char* code : {"US", "GB", "DE", "JP", "BR", "ZA", "AX", "ZW"}) {
        EXPECT_EQ(codes.count(code), 1u) << code;
    }
    auto us = std::find_if(countries.begin(), countries.end(),
                           [](const game::CountryData& c) { return c.code == "US"; });
    ASSERT_NE(us, countries.end());
    EXPECT_EQ(us->name, "United States");
    EXPECT_EQ(us->flag, "Flags/US");
}

}  // namespace
}  // namespace content
