// The shared enumerations' names are saved-data keys, scene names and analytics texts: they
// must turn into text and back exactly, for every value.
#include "game/run/Enums.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace game {
namespace {

// Runs the same four checks on every enumeration in the list below, with an empty fixture because
// only the type varies. AllValues drives the loops, ToString gives the text, and Parse, TryParse
// and FromInt lead back to the value. A renamed value would still survive that round trip, so two
// plain tests pin exact spellings, value counts and the map that BaseMap returns.
template <typename E>
class EnumTextTest : public testing::Test {};

using SharedEnums =
    testing::Types<GameStatus, GameType, MapType, TimeOfDay, CarStatus, CollisionType, CarType,
                   AIType, CameraMode, ControlMode, AccelerationMode, RaceMode, RaceBonusType,
                   RaceState, RacerLabels, MenuState, PopupButtonColor, AudioType, TrainingTypes>;
TYPED_TEST_SUITE(EnumTextTest, SharedEnums);

TYPED_TEST(EnumTextTest, EveryValueRoundTripsThroughItsName) {
    for (TypeParam value : AllValues<TypeParam>()) {
        std::string_view name = ToString(value);
        // Stops this type's test at once: without a name the parsing checks below would have
        // nothing to parse.
        ASSERT_FALSE(name.empty()) << static_cast<std::int32_t>(value);
        EXPECT_EQ(Parse<TypeParam>(name), value) << name;
        TypeParam parsed{};
        EXPECT_TRUE(TryParse(name, parsed)) << name;
        EXPECT_EQ(parsed, value) << name;
        EXPECT_EQ(FromInt<TypeParam>(static_cast<std::int32_t>(value)), value) << name;
    }
}

// AllValues must list the values in numeric order, the one at index i having the number i. The
// out-of-range test relies on this when it takes the count as the first unused number.
TYPED_TEST(EnumTextTest, ValuesAreNumberedFromZeroWithoutGaps) {
    auto values = AllValues<TypeParam>();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(values[i]), static_cast<std::int32_t>(i));
    }
}

TYPED_TEST(EnumTextTest, WrongCaseEmptyAndUnknownTextsDoNotParse) {
    for (TypeParam value : AllValues<TypeParam>()) {
        std::string name(ToString(value));
        std::string lower;
        for (char c : name) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // char values.
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        // A name already in lower case equals its own lowered form and must parse, so only names
        // with a capital are tried.
        if (lower != name) {
            EXPECT_FALSE(Parse<TypeParam>(lower).has_value()) << lower;
        }
        // Parsing does not trim: one trailing space makes the text unknown.
        EXPECT_FALSE(Parse<TypeParam>(name + " ").has_value()) << name;
    }
    // Starts from the last value rather than the first, so a failed TryParse that reset its output
    // to zero would show up.
    TypeParam untouched = AllValues<TypeParam>().back();
    EXPECT_FALSE(TryParse("", untouched));
    EXPECT_EQ(untouched, AllValues<TypeParam>().back());
}

TYPED_TEST(EnumTextTest, NumbersOutsideTheEnumerationHaveNoName) {
    // The first number past the end: RacerLabels has 21 values numbered 0 to 20, so 21 is tried,
    // along with -1 and 1000.
    auto outside = static_cast<std::int32_t>(ValueCount<TypeParam>());
    for (std::int32_t number : {-1, outside, 1000}) {
        EXPECT_FALSE(FromInt<TypeParam>(number).has_value()) << number;
        EXPECT_TRUE(ToString(static_cast<TypeParam>(number)).empty()) << number;
    }
}

// Texts that other parts of the game build keys and names from.
TEST(EnumNames, SpellingsUsedInKeysAndScenesAreExact) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    };
    const Case cases[] = {
        {ToString(MapType::Village), "Village"},
        {ToString(MapType::Winter2), "Winter2"},
        {ToString(MapType::City2), "City2"},
        {ToString(MapType::Desert2), "Desert2"},
        {ToString(TimeOfDay::Evening), "Evening"},
        {ToString(ControlMode::STEERING_WHEEL), "STEERING_WHEEL"},
        {ToString(AccelerationMode::MANUEL), "MANUEL"},
        {ToString(RacerLabels::Racer20), "Racer20"},
        {ToString(RaceMode::NoTraffic), "NoTraffic"},
        {ToString(MenuState::Playnowscreen), "Playnowscreen"},
        {ToString(AudioType::COIN_COUNTING_LONG), "COIN_COUNTING_LONG"},
        {ToString(TrainingTypes::ShowFirstRaceFromRaceSelect), "ShowFirstRaceFromRaceSelect"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(ValueCount<RacerLabels>(), 21u);
    EXPECT_EQ(ValueCount<AudioType>(), 28u);
    EXPECT_EQ(ValueCount<TrainingTypes>(), 18u);
}

// Scenes, road, scenery and light of the second versions all come from this one rule.
TEST(BaseMap, SecondVersionsRideOnTheFirstAndEveryOtherMapOnItself) {
    struct Case {
        MapType map;
        MapType base;
    };
    const Case cases[] = {
        {MapType::Village, MapType::Village}, {MapType::Desert, MapType::Desert},
        {MapType::City, MapType::City},       {MapType::Winter, MapType::Winter},
        {MapType::Winter2, MapType::Winter},  {MapType::City2, MapType::City},
        {MapType::Desert2, MapType::Desert},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseMap(c.map), c.base) << ToString(c.map);
    }
    // Applying the rule twice changes nothing: Winter2 gives Winter, and Winter gives Winter
    // again. Looping over AllValues also covers a map missing from the table above.
    for (MapType map : AllValues<MapType>()) {
        EXPECT_EQ(BaseMap(BaseMap(map)), BaseMap(map)) << "a base map has no base of its own";
    }
}

}  // namespace
}  // namespace game
