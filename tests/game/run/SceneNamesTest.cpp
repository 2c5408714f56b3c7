// The race scene rule: career races on the second versions of a map ride the first version's
// scenes; free ride and online races use the map's own name.
#include "game/run/SceneNames.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct SceneCase {
    GameType gameType;
    MapType mapType;
    TimeOfDay timeOfDay;
    const char* expected;
};

class RaceSceneNameTest : public testing::TestWithParam<SceneCase> {};

TEST_P(RaceSceneNameTest, NamesTheSceneToLoad) {
    const SceneCase& c = GetParam();
    EXPECT_EQ(RaceSceneName(c.gameType, c.mapType, c.timeOfDay), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceSceneNameTest,
    testing::Values(
        SceneCase{GameType::Racing, MapType::Desert2, TimeOfDay::Night, "desert_night"},
        SceneCase{GameType::FreeRide, MapType::Desert, TimeOfDay::Night, "desert_night"},
        SceneCase{GameType::Racing, MapType::City2, TimeOfDay::Evening, "city_evening"},
        SceneCase{GameType::Racing, MapType::Winter2, TimeOfDay::Day, "winter_day"},
        SceneCase{GameType::Racing, MapType::Village, TimeOfDay::Day, "village_day"},
        SceneCase{GameType::Racing, MapType::City, TimeOfDay::Night, "city_night"},
        SceneCase{GameType::Racing, MapType::Winter2, TimeOfDay::Evening, "winter_evening"},
        SceneCase{GameType::FreeRide, MapType::Winter2, TimeOfDay::Evening, "winter2_evening"},
        SceneCase{GameType::Multiplayer, MapType::City2, TimeOfDay::Night, "city2_night"},
        SceneCase{GameType::Multiplayer, MapType::Village, TimeOfDay::Evening, "village_evening"}));

}  // namespace
}  // namespace game
