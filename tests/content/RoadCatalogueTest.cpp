// The shipped roads load and give each base map its own rhythm; a broken road document is
// refused with a message naming the file and the field; every race scene builds by name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/RoadCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/run/SceneNames.h"

namespace {

using content::RoadCatalogue;
using game::MapType;

// Covers the road catalogue from shipped file to playable scene. The shipped roads are loaded and
// looked up by map, small inline documents go through Parse to pin down the error text, and each
// race scene is loaded by name and run for one frame. A catalogue result is tested for success
// before its value or its error is read. The scene test leans on state shared by the whole process
// (the statics of ApplicationController, the prefab and scene registries, the active scene), so it
// has to reset and rebuild that state in order for each combination.
TEST(ShippedRoads, EveryBaseMapHasItsOwnRoad) {
    auto roads = RoadCatalogue::Load();
    ASSERT_TRUE(roads) << roads.Error();
    std::set<std::size_t> tileCounts;
    for (MapType map : {MapType::Village, MapType::Desert, MapType::City, MapType::Winter}) {
        const content::RoadMap* road = RoadCatalogue::Find(roads.Value(), map);
        ASSERT_NE(road, nullptr) << ToString(map);
        EXPECT_GE(road->tiles.size(), 3u) << ToString(map);
        // Packs the tile count and the first tile's whole metres into one number: 5 tiles starting
        // with one of 400 m give 5400. Only these two values are compared, so maps that differ
        // only in later tiles would count as alike.
        tileCounts.insert(road->tiles.size() * 1000 +
                          static_cast<std::size_t>(road->tiles[0].length));
    }
    EXPECT_EQ(tileCounts.size(), 4u) << "each map should have its own pieces";
    // A map type without a road of its own gives a null pointer, not some other map's road, so
    // callers of Find must check for it.
    EXPECT_EQ(RoadCatalogue::Find(roads.Value(), MapType::Winter2), nullptr);
}

TEST(RoadCatalogueErrors, NameTheFileAndTheField) {
    struct Case {
        const char* document;
        const char* message;
    };
    // Each document breaks one rule and is otherwise acceptable, so the message can only come from
    // that rule. In the chain case tile 0 leads to 1, 1 to 2 and 2 back to 1, so every index is
    // valid and yet type 0 is never reached again.
    const Case cases[] = {
        {R"({"roads": [{"map": "Moon", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0]}]}]})",
         "roads[0].map: \"Moon\" is not a base map"},
        {R"({"roads": [{"map": "Winter2", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0]}]}]})",
         "roads[0].map: \"Winter2\" is not a base map"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": []}]}]})",
         "roads[0].tiles[0].nextTileTypes: must hold at least one tile type"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [3]}]}]})",
         "roads[0].tiles[0].nextTileTypes[0]: must name one of the 1 tile types"},
        {R"({"roads": [{"map": "City", "tiles": [
            {"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [1]},
            {"name": "b", "length": 400, "repeat": 0, "nextTileTypes": [2]},
            {"name": "c", "length": 400, "repeat": 0, "nextTileTypes": [1]}]}]})",
         "roads[0].tiles: the chain of nextTileTypes never returns to tile type 0"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 10, "repeat": 0, "nextTileTypes": [0]}]}]})",
         "roads[0].tiles: the road beyond the lap is 10 m"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0],
            "decorations": ["lamp"]}]}]})",
         "roads[0].tiles[0].decorations[0]: must contain \"halo\" or \"glow\""},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": -4, "repeat": 0, "nextTileTypes": [0]}]}]})",
         "roads[0].tiles[0].length"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0]}],
            "trains": [{"name": "t", "startPos": [0, 0], "endPos": [0, 0, 1], "speed": 3}]}]})",
         "roads[0].trains[0].startPos: must be a point"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0]}]},
                       {"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0]}]}]})",
         "roads[1].map: \"City\" has an earlier road"},
        {R"({"roads": [{"map": "City", "tiles": [{"name": "a", "length": 400, "repeat": 0, "nextTileTypes": [0],
            "speed": 3}]}]})",
         "roads[0].tiles[0].speed: unknown field"},
    };
    for (const Case& c : cases) {
        // The second argument is the name the messages start with; the text itself comes from the
        // table.
        auto result = RoadCatalogue::Parse(c.document, "roads.json");
        ASSERT_FALSE(result) << c.message;
        // Searching for a part lets a message go on after the expected text, which is why the
        // negative length case lists only the field's path.
        EXPECT_NE(result.Error().find(std::string("roads.json: ") + c.message), std::string::npos)
            << result.Error();
    }
}

TEST(RaceScenes, EverySceneBuildsByNameAndLaysItsRoad) {
    for (const auto& map : game::EnumTable<MapType>::Entries) {
        for (const auto& time : game::EnumTable<game::TimeOfDay>::Entries) {
            // Resetting before anything is created or registered makes each combination stand on
            // its own setup rather than on what the previous pass left.
            engine::Process::Reset();
            auto cars = content::MotorbikeCatalogue::Load();
            ASSERT_TRUE(cars) << cars.Error();
            auto& app = engine::GameObject::Create("ApplicationController")
                            .AddComponent<game::ApplicationController>();
            // Calling Value on the moved result lets the list be handed over instead of copied, so
            // cars must not be read after this line.
            app.cars = std::move(cars).Value();
            app.countries = {{"Testland", "US", ""}};
            game::ApplicationController::CurrentGameType = game::GameType::FreeRide;
            // The map and time set here also form the scene name below; the two must agree, or the
            // scene loaded would not match the race selected.
            game::ApplicationController::CurrentMapType = map.value;
            game::ApplicationController::CurrentTimeOfDay = time.value;
            content::RegisterMotorbikePrefabs();
            content::RegisterTrafficPrefabs();
            content::RegisterRaceScenes();
            content::RegisterRaceScenes();  // idempotent
            const std::string name =
                game::RaceSceneName(game::GameType::FreeRide, map.value, time.value);
            // Stops here with the name if the scene is not registered, before LoadScene is asked
            // for it.
            ASSERT_TRUE(engine::SceneManager::IsRegistered(name)) << name;
            engine::SceneManager::LoadScene(name);
            // The checks below look at the scene after one frame has run, not straight after
            // LoadScene.
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
            EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), name);
            ASSERT_NE(game::LevelController::Instance(), nullptr) << name;
            EXPECT_GT(game::LevelController::Instance()->levelLength, 1000.0f) << name;
            EXPECT_TRUE(game::GameController::PlayerCar) << name;
        }
    }
    // No reset follows the last pass, so this reads the registry as that pass left it.
    EXPECT_TRUE(engine::SceneManager::IsRegistered(game::MainMenuSceneName));
}

}  // namespace
