// The race world as the player sees it: every map and time of day lays road pieces with real
// meshes at their catalogue lengths, the markings keep out of the lanes, the night lights
// follow the time of day, the light of the sky changes, and the road and scenery stay within
// their share of the frame's draw calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/RoadCatalogue.h"
#include "content/models/RoadModels.h"
#include "content/models/SceneryModels.h"
#include "content/prefabs/EffectPrefabs.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/Lighting.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "game/run/ApplicationController.h"
#include "game/run/LevelController.h"
#include "game/run/LevelTile.h"
#include "game/run/LocomotiveController.h"
#include "game/run/SceneNames.h"

namespace {

using game::MapType;
using game::TimeOfDay;

// Matches by part of the name, so a train's "window_glow" counts as well as a lamp called "halo".
// A new night light needs one of the two words in its name, or the lamp test below passes over it.
bool IsNightDecoration(const std::string& name) {
    return name.find("halo") != std::string::npos || name.find("glow") != std::string::npos;
}

// Loads the free-ride scene of `map` at `time` the way the menu does and steps one frame.
void LoadRace(MapType map, TimeOfDay time) {
    // One test loads many races in a single process, so each load starts from a reset, before the
    // application controller is created. Nothing a test kept from an earlier scene should be used
    // after this call.
    engine::Process::Reset();
    auto cars = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(cars) << cars.Error();
    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    // Both catalogues are handed to the controller before the scene loads. Each is checked first,
    // because Value() only holds something when loading succeeded.
    app.cars = std::move(cars).Value();
    auto countries = content::CountryCatalogue::Load();
    ASSERT_TRUE(countries) << countries.Error();
    app.countries = std::move(countries).Value();
    // The game type, map and time are static, and the scene name further down is built from the
    // same three values. Change them together, so that the controller and the loaded scene
    // describe the same race.
    game::ApplicationController::CurrentGameType = game::GameType::FreeRide;
    game::ApplicationController::CurrentMapType = map;
    game::ApplicationController::CurrentTimeOfDay = time;
    content::RegisterMotorbikePrefabs();
    content::RegisterTrafficPrefabs();
    content::RegisterRaceScenes();
    engine::SceneManager::LoadScene(game::RaceSceneName(game::GameType::FreeRide, map, time));
    // The scene is stepped once before the level controller is looked up, so callers find a level
    // that has already run a frame.
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    ASSERT_NE(game::LevelController::Instance(), nullptr);
}

// Looks the road up under the base map, so a second version such as Desert2 gets the entry of the
// map it is based on. `roads` must hold an entry for that base map.
const content::RoadMap& RoadOf(const std::vector<content::RoadMap>& roads, MapType map) {
    const content::RoadMap* road = content::RoadCatalogue::Find(roads, game::BaseMap(map));
    EXPECT_NE(road, nullptr);
    return *road;
}

// Passes true just as the scene-wide searches below do, where lamps that are switched off by day
// still have to be found.
std::vector<engine::MeshRenderer*> RenderersOf(const engine::GameObject& object) {
    return object.GetComponentsInChildren<engine::MeshRenderer>(true);
}

// [Section] Road surface

TEST(RoadSurface, IsFlatAtRoadLevelAndExactlyThePieceLong) {
    // The 33.3 at the end shows that the length is taken as given and not rounded to whole metres.
    for (float length : {45.0f, 55.0f, 60.0f, 75.0f, 80.0f, 100.0f, 120.0f, 33.3f}) {
        engine::MeshPtr mesh = content::BuildRoadSurface(MapType::City, length, "ground");
        // An empty mesh would let the vertex loop below pass without checking anything.
        ASSERT_FALSE(mesh->positions.empty());
        // The level measures a tile as twice the z half-extent of its ground.
        EXPECT_FLOAT_EQ(mesh->GetBounds().Extents().z * 2.0f, length);
        // Together with the extent check this pins both ends: a 45 m piece runs from z 0 to z 45,
        // so its origin lies at its near end and not in its middle.
        EXPECT_FLOAT_EQ(mesh->GetBounds().min.z, 0.0f);
        for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
            ASSERT_EQ(mesh->positions[i].y, 0.0f) << "vertex " << i << " of " << length;
            // An upward part above 0.99 allows a tilt of about 8 degrees. The checks inside this
            // loop are fatal, so one bad vertex ends the test instead of reporting thousands.
            ASSERT_GT(mesh->normals[i].y, 0.99f) << "vertex " << i << " faces away from the sky";
        }
        // The surface reaches past the rideable 6 m on both sides.
        EXPECT_LE(mesh->GetBounds().min.x, -content::RoadLayout::RideableHalfWidth);
        EXPECT_GE(mesh->GetBounds().max.x, content::RoadLayout::RideableHalfWidth);
    }
}

// Markings have no mesh of their own here, so the test picks them out of the road surface by
// vertex colour, then checks where each of their triangles lies across the road.
TEST(RoadSurface, MarkingsRunBetweenTheLanesNeverAcrossTheirMiddles) {
    // With 1 m kept free on either side of each centre, a marking between the lanes at 1.45 and
    // 4.5 has to fit between x 2.45 and 3.5, the middle line between -0.45 and 0.45, and the edge
    // lines beyond 5.5 on either side.
    constexpr float LaneCentres[] = {-4.5f, -1.45f, 1.45f, 4.5f};
    for (const auto& map : game::EnumTable<MapType>::Entries) {
        engine::MeshPtr mesh = content::BuildRoadSurface(map.value, 80.0f, "ground");
        int markingTriangles = 0;
        std::set<int> markedBands;  // rounded x of each marking line, decimetres
        // Three indices make one triangle. Comparing t + 2 with the size keeps an empty or
        // incomplete index list from being read past its end.
        for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            // Only the first corner's colour is read, so this relies on a triangle having one
            // colour throughout. A surface that blended marking into asphalt within a triangle
            // would be sorted by whichever corner comes first.
            const glm::vec4& colour = mesh->colors[mesh->indices[t]];
            // Markings are the bright strips (white or yellow): red and green above 0.75.
            if (colour.r < 0.75f || colour.g < 0.75f) {
                continue;
            }
            ++markingTriangles;
            float minX = 1e9f, maxX = -1e9f;
            for (std::size_t k = 0; k < 3; ++k) {
                const float x = mesh->positions[mesh->indices[t + k]].x;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
            // The sum times 5 is the middle times 10, which gives decimetres. A strip from 2.9 to
            // 3.05 gives 5.95 * 5 = 29.75, rounded to 30. The dashes of one line share their x
            // range, so they fall into one entry however many there are.
            markedBands.insert(static_cast<int>(std::lround((minX + maxX) * 5.0f)));
            for (float centre : LaneCentres) {
                // A vehicle in the middle of its lane rides on asphalt, 1 m either side.
                EXPECT_TRUE(maxX <= centre - 1.0f || minX >= centre + 1.0f)
                    << ToString(map.value) << ": marking over x " << minX << ".." << maxX;
            }
        }
        EXPECT_GT(markingTriangles, 0) << ToString(map.value);
        // Two edge lines and three lines between the four lanes.
        EXPECT_EQ(markedBands.size(), 5u) << ToString(map.value);
    }
}

// [Section] Scenes

TEST(RaceWorld, EveryMapAndTimeLaysRealMeshesAtTheCatalogueLengths) {
    // The catalogue is loaded a second time, apart from the scene, to serve as the expected values
    // for the pieces the level has laid.
    auto roads = content::RoadCatalogue::Load();
    ASSERT_TRUE(roads) << roads.Error();
    for (const auto& map : game::EnumTable<MapType>::Entries) {
        for (const auto& time : game::EnumTable<TimeOfDay>::Entries) {
            SCOPED_TRACE(std::string(ToString(map.value)) + " " +
                         std::string(ToString(time.value)));
            LoadRace(map.value, time.value);
            const content::RoadMap& road = RoadOf(roads.Value(), map.value);
            const std::vector<game::LevelTile*> tiles =
                game::LevelController::Instance()->GetTiles();
            // Each tile must also match a catalogue entry by name, so having more tiles than
            // entries means that at least one piece is laid more than once.
            ASSERT_GT(tiles.size(), road.tiles.size());
            for (const game::LevelTile* tile : tiles) {
                const std::string& name = tile->gameObject().Name();
                // A laid tile keeps its catalogue name, copies included, and that name is the only
                // link back to its entry. Renaming copies in the level would break this lookup.
                const auto type = std::find_if(
                    road.tiles.begin(), road.tiles.end(),
                    [&name](const content::RoadTile& entry) { return entry.name == name; });
                ASSERT_NE(type, road.tiles.end()) << name;
                EXPECT_FLOAT_EQ(tile->tileLength(), type->length) << name;
                ASSERT_NE(tile->tileGround, nullptr) << name;
                // More than a flat box: the surface with its markings, and scenery beside it.
                EXPECT_GT(tile->tileGround->mesh->indices.size(), 36u * 3u) << name;
                const engine::GameObject* scenery = tile->gameObject().Find("scenery");
                ASSERT_NE(scenery, nullptr) << name;
                const auto* renderer = scenery->GetComponent<engine::MeshRenderer>();
                ASSERT_NE(renderer, nullptr) << name;
                EXPECT_GT(renderer->mesh->indices.size(), 300u * 3u) << name;
                // The lights must exist at each time of day, so this also runs for Day. Whether
                // they are switched on is left to the lamp test below.
                for (const std::string& decoration : type->decorations) {
                    const engine::GameObject* lights = tile->gameObject().Find(decoration);
                    ASSERT_NE(lights, nullptr) << name << " lacks " << decoration;
                    const auto* lamp = lights->GetComponent<engine::MeshRenderer>();
                    ASSERT_NE(lamp, nullptr) << decoration;
                    EXPECT_FALSE(lamp->mesh->indices.empty()) << name << " " << decoration;
                }
                if (type->highQualityDecoration) {
                    ASSERT_NE(tile->forHighQuality, nullptr) << name;
                    EXPECT_FALSE(RenderersOf(*tile->forHighQuality).empty()) << name;
                }
            }
        }
    }
}

// A second version of a map rides its base map's road, trains and weather; City2 and Desert2
// show its scenery and light too, while Winter2 has scenery and a palette of its own.
TEST(RaceWorld, SecondVersionsBuildTheModelsOfTheirBaseMap) {
    auto roads = content::RoadCatalogue::Load();
    ASSERT_TRUE(roads) << roads.Error();
    // Exact comparison without tolerance, so the builders must give the same numbers on each call,
    // including for any scattered scenery. Normals are not compared.
    auto same = [](const engine::MeshPtr& a, const engine::MeshPtr& b) {
        return a->positions == b->positions && a->colors == b->colors && a->indices == b->indices;
    };
    for (MapType map : {MapType::Winter2, MapType::City2, MapType::Desert2}) {
        SCOPED_TRACE(ToString(map));
        const MapType base = game::BaseMap(map);
        EXPECT_TRUE(same(content::BuildRoadSurface(map, 80.0f, "ground"),
                         content::BuildRoadSurface(base, 80.0f, "ground")));
        EXPECT_TRUE(same(content::BuildTrain(map, 4), content::BuildTrain(base, 4)));
        EXPECT_TRUE(same(content::BuildTrainLights(map, 4), content::BuildTrainLights(base, 4)));
        // Decides which way the scenery and lighting checks below go. The next line pins the
        // answer itself, so a change in the function cannot quietly turn those checks round.
        const bool ownLook = content::HasSceneryOfItsOwn(map);
        EXPECT_EQ(ownLook, map == MapType::Winter2);
        for (const content::RoadTile& tile : RoadOf(roads.Value(), map).tiles) {
            SCOPED_TRACE(tile.name);
            const content::SceneryModel second = content::BuildScenery(map, tile);
            const content::SceneryModel first = content::BuildScenery(base, tile);
            // Comparing two booleans for inequality demands the opposite of ownLook. For City2
            // ownLook is false, so the meshes must be the same; for Winter2 it is true, so the
            // scenery must differ on each tile.
            EXPECT_NE(same(second.scenery, first.scenery), ownLook);
            if (!ownLook) {
                // Fatal, because the loop below indexes both lists by the length of the first.
                ASSERT_EQ(second.glows.size(), first.glows.size());
                for (std::size_t i = 0; i < first.glows.size(); ++i) {
                    EXPECT_TRUE(same(second.glows[i].mesh, first.glows[i].mesh));
                }
            }
        }
        for (const auto& time : game::EnumTable<TimeOfDay>::Entries) {
            const content::LightingPreset second = content::LightingFor(map, time.value);
            const content::LightingPreset first = content::LightingFor(base, time.value);
            // Works like the scenery check: without a look of its own a map must match its base in
            // both colours, while for Winter2 a difference in either one is enough.
            EXPECT_NE(
                second.ambientColor == first.ambientColor && second.skyColor == first.skyColor,
                ownLook)
                << time.name;
        }
        // Weather follows the base map whatever ownLook says, so Winter2 has to agree here too.
        for (const auto& time : game::EnumTable<TimeOfDay>::Entries) {
            EXPECT_EQ(content::HasLightning(map, time.value),
                      content::HasLightning(base, time.value));
        }
    }
}

TEST(RaceWorld, LampsAndWindowsLightUpInTheEveningAndAtNight) {
    struct Case {
        TimeOfDay time;
        bool lit;
    };
    // Evening counts as lit, the same as night. Desert2 is among the maps so that a second version
    // is covered as well.
    for (const Case c : {Case{TimeOfDay::Day, false}, Case{TimeOfDay::Evening, true},
                         Case{TimeOfDay::Night, true}}) {
        for (MapType map : {MapType::Village, MapType::City, MapType::Winter, MapType::Desert2}) {
            SCOPED_TRACE(std::string(ToString(map)) + " " + std::string(ToString(c.time)));
            LoadRace(map, c.time);
            std::vector<engine::MeshRenderer*> renderers;
            // The search has to include inactive objects: by day the lamps are switched off, and
            // the check is that they are present but dark.
            engine::SceneManager::ActiveScene().FindComponents(renderers, true);
            int lights = 0;
            for (engine::MeshRenderer* renderer : renderers) {
                const engine::GameObject& object = renderer->gameObject();
                if (!IsNightDecoration(object.Name())) {
                    continue;
                }
                ++lights;
                // Asks for the state in the hierarchy, so a lamp whose parent is switched off also
                // counts as dark.
                EXPECT_EQ(object.ActiveInHierarchy(), c.lit) << object.Name();
                // They shine unlit rather than wait for the sun.
                ASSERT_NE(renderer->material(), nullptr);
                EXPECT_EQ(renderer->material()->GetFloat("_IsBright"), 1.0f) << object.Name();
                EXPECT_EQ(renderer->material()->GetFloat("_Emission"), 1.0f) << object.Name();
            }
            // Without this count the test would pass on a scene where no object name matched and
            // the loop skipped everything.
            EXPECT_GT(lights, 3) << "too few night lights";
        }
    }
}

TEST(RaceWorld, NightIsDarkBlueAndDarkerThanEveningAndDay) {
    // A plain sum of the three channels, so white is 3. The night limit of 0.3 below therefore
    // means an average of 0.1 per channel.
    auto brightness = [](glm::vec3 colour) { return colour.r + colour.g + colour.b; };
    for (const auto& map : game::EnumTable<MapType>::Entries) {
        SCOPED_TRACE(ToString(map.value));
        const content::LightingPreset day = content::LightingFor(map.value, TimeOfDay::Day);
        const content::LightingPreset evening = content::LightingFor(map.value, TimeOfDay::Evening);
        const content::LightingPreset night = content::LightingFor(map.value, TimeOfDay::Night);
        EXPECT_GT(brightness(day.skyColor), brightness(evening.skyColor));
        EXPECT_GT(brightness(evening.skyColor), brightness(night.skyColor));
        EXPECT_GT(day.sunIntensity, night.sunIntensity);
        EXPECT_GT(brightness(day.ambientColor), brightness(night.ambientColor));
        EXPECT_GT(night.skyColor.b, night.skyColor.r);
        EXPECT_LT(brightness(night.skyColor), 0.3f);
        for (const content::LightingPreset* preset : {&day, &evening, &night}) {
            // The direction is where the light travels to, so its y must be negative, and it must
            // have unit length.
            EXPECT_NEAR(glm::length(preset->sunDirection), 1.0f, 1e-4f);
            EXPECT_LT(preset->sunDirection.y, 0.0f) << "the light must come from above";
        }
    }
    // The scene sets the renderer's light and the screen camera's sky.
    LoadRace(MapType::City, TimeOfDay::Night);
    const content::LightingPreset night = content::LightingFor(MapType::City, TimeOfDay::Night);
    // Compared exactly: the scene has to pass the preset's colours on unchanged, without scaling
    // or blending them.
    EXPECT_EQ(engine::RenderSettings::skyColor, night.skyColor);
    EXPECT_EQ(engine::RenderSettings::fogColor, night.fogColor);
    EXPECT_EQ(engine::RenderSettings::ambientColor, night.ambientColor);
    ASSERT_NE(engine::Camera::Main(), nullptr);
    // The clear colour has a fourth component, which the conversion to vec3 drops before
    // comparing.
    EXPECT_EQ(glm::vec3(engine::Camera::Main()->clearColor), night.skyColor);
}

TEST(RaceWorld, TrainsRunBesideTheRoadFacingTheirWay) {
    auto roads = content::RoadCatalogue::Load();
    ASSERT_TRUE(roads) << roads.Error();
    for (MapType map : {MapType::Desert, MapType::City, MapType::Winter}) {
        SCOPED_TRACE(ToString(map));
        LoadRace(map, TimeOfDay::Night);
        std::vector<game::LocomotiveController*> trains;
        engine::SceneManager::ActiveScene().FindComponents(trains, true);
        // Checked before the loop, so that a level which lost its trains fails here instead of
        // passing with nothing to look at.
        ASSERT_EQ(trains.size(), RoadOf(roads.Value(), map).trains.size());
        for (game::LocomotiveController* train : trains) {
            // Freed from the level, so tile copies carry no trains.
            EXPECT_EQ(train->gameObject().Parent(), nullptr);
            const engine::GameObject* body = train->gameObject().Find("body");
            ASSERT_NE(body, nullptr);
            const auto* renderer = body->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            // Clear of the road and its kerbs by the whole width of a wagon.
            EXPECT_GT(std::abs(train->startPos.x), content::RoadLayout::KerbOuterX + 1.5f);
            // The nose (model +z) points along the line.
            const glm::vec3 forward = body->transform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
            const glm::vec3 line = glm::normalize(train->endPos - train->startPos);
            // A train whose line runs towards -z must have its body turned round; unturned it
            // would give -1 here. Above 0.99 means within about 8 degrees. The start and end of a
            // line must differ, or it has no direction to compare with.
            EXPECT_GT(glm::dot(forward, line), 0.99f);
            const engine::GameObject* lights = train->gameObject().Find("window_glow");
            ASSERT_NE(lights, nullptr);
            EXPECT_TRUE(lights->ActiveInHierarchy()) << "lit at night";
        }
    }
}

TEST(RaceWorld, FinishLineIsAGantryOverTheWholeRoad) {
    LoadRace(MapType::Village, TimeOfDay::Day);
    engine::GameObject* line = engine::Resources::Instantiate("Level/FinishLine");
    ASSERT_NE(line, nullptr);
    const auto* renderer = line->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // These are the bounds of the mesh in its own space, so the widths and heights below hold on
    // the road only while the prefab is neither scaled nor turned.
    const engine::Bounds& bounds = renderer->mesh->GetBounds();
    EXPECT_LE(bounds.min.x, -content::RoadLayout::AsphaltHalfWidth);
    EXPECT_GE(bounds.max.x, content::RoadLayout::AsphaltHalfWidth);
    EXPECT_FLOAT_EQ(bounds.min.y, 0.0f);
    EXPECT_GT(bounds.max.y, 5.0f) << "a bike and its rider pass under the banner";
}

// [Section] Draw budget

TEST(RaceWorld, EachPieceDrawsWithFewSharedMaterials) {
    for (const auto& map : game::EnumTable<MapType>::Entries) {
        SCOPED_TRACE(ToString(map.value));
        LoadRace(map.value, TimeOfDay::Night);
        // Kept across the tiles, unlike the set inside the loop. If each tile made its own three
        // materials, the count per tile would still pass and only this one would fail. Materials
        // are told apart by address, so equal copies count separately.
        std::set<const engine::Material*> mapMaterials;
        for (const game::LevelTile* tile : game::LevelController::Instance()->GetTiles()) {
            std::set<const engine::Material*> materials;
            const std::vector<engine::MeshRenderer*> renderers = RenderersOf(tile->gameObject());
            for (const engine::MeshRenderer* renderer : renderers) {
                for (const engine::MaterialPtr& material : renderer->materials) {
                    materials.insert(material.get());
                    mapMaterials.insert(material.get());
                }
            }
            // Ground and scenery, the high-quality extra, signals and up to three kinds of
            // lamp: each one batch, shared by every copy of the piece.
            EXPECT_LE(renderers.size(), 7u) << tile->gameObject().Name();
            EXPECT_LE(materials.size(), 3u) << tile->gameObject().Name();
        }
        // One world, one lights and one signals material for the whole road.
        EXPECT_LE(mapMaterials.size(), 3u);
    }
}

TEST(RaceWorld, RoadAndSceneryTakeAtMostHalfTheFrameDrawBudget) {
    // Half of the 200 draw calls a frame may make; traffic, the bike and effects have the rest.
    constexpr int WorldDrawBudget = 100;
    for (MapType map : {MapType::City, MapType::Village, MapType::Winter, MapType::Desert}) {
        SCOPED_TRACE(ToString(map));
        // Night is the demanding case, since the lamps and lit windows are then drawn on top of
        // what the day shows.
        LoadRace(map, TimeOfDay::Night);
        engine::GameObject& level = game::LevelController::Instance()->gameObject();
        // The last view stands at the end of the level. It is a place the rider does reach,
        // because the level wraps only 20 m further on.
        for (float z : {0.0f, 400.0f, game::LevelController::Instance()->levelLength}) {
            // A chase view at the rider's height, looking down the road.
            engine::GameObject& eye = engine::GameObject::Create("TestEye");
            auto& camera = eye.AddComponent<engine::Camera>();
            camera.depth = -100.0f;
            camera.farClipPlane = 1000.0f;
            eye.transform().SetPosition({0.0f, 2.5f, z - 4.0f});
            engine::RenderList list;
            list.Build(1280, 720, 0.0f);
            // The list holds a pass for other cameras too, so the test finds its own by the
            // camera's address and counts only that pass.
            const auto pass = std::find_if(
                list.Passes().begin(), list.Passes().end(),
                [&camera](const engine::RenderPass& p) { return p.camera == &camera; });
            ASSERT_NE(pass, list.Passes().end());
            int worldBatches = 0;
            // The pass gives a range in the list's shared batch array, and a batch in turn gives
            // the index of its first item. One batch stands for one draw call, and its first item
            // tells whom it belongs to.
            for (int b = pass->firstBatch; b < pass->firstBatch + pass->batchCount; ++b) {
                const engine::DrawBatch& batch = list.Batches()[static_cast<std::size_t>(b)];
                const engine::DrawItem& item =
                    list.Items()[static_cast<std::size_t>(batch.firstItem)];
                // Only what hangs below the level counts as world. Trains are freed from it, so
                // they do not use up this half of the budget.
                if (item.renderer->gameObject().IsChildOf(level)) {
                    ++worldBatches;
                }
            }
            // A lower bound as well, since a camera that looked away from the road would meet the
            // budget with nothing drawn.
            EXPECT_GT(worldBatches, 3) << "the road is in view at z " << z;
            EXPECT_LE(worldBatches, WorldDrawBudget) << "at z " << z;
            // Each view makes its own camera, so this one is destroyed, after the last use of its
            // pass, and a frame is stepped before the next is created.
            engine::Destroy(eye);
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    }
}

}  // namespace
