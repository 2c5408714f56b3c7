// The road layout of a level built from hand-made tile types: the two passes with their
// cursors, the copy behind the start, the repeat clamp ahead of the wrap, the night switches,
// the trains, and the per-tile particle and quality rules in a real race scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderGlobals.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/LevelController.h"
#include "game/run/LevelTile.h"
#include "game/run/LocomotiveController.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RideFixture.h"

namespace {

using game::LevelController;
using game::LevelTile;

// A type's number is its index in the vector handed to LoadLevel, and `next` holds such indices.
// `repeat` counts extra tiles: on its first visit a type lays repeat + 1 of them, so repeat 2
// gives three in a row.
struct TileType {
    float length;
    int repeat;
    std::vector<int> next;
};

std::string TemplatePath(int type) {
    return fmt::format("LevelTest/t{}", type);
}

// Registers one template per type: a tile named "t<k>" with a ground mesh `length` long and, as
// a night decoration, a "lamp_halo" child.
void RegisterTypes(const std::vector<TileType>& types) {
    for (std::size_t k = 0; k < types.size(); ++k) {
        // The factory captures copies of the type, the path and k, so it does not depend on the
        // loop variables or on the caller's vector when it runs.
        const TileType type = types[k];
        const std::string path = TemplatePath(static_cast<int>(k));
        engine::Resources::Register(
            path, [type, path, k](engine::Scene& scene) -> engine::GameObject& {
                engine::GameObject& root = scene.CreateObject(fmt::format("t{}", k));
                auto& tile = root.AddComponent<LevelTile>();
                tile.templatePath = path;
                tile.repeat = type.repeat;
                tile.nextTileTypes = type.next;
                auto mesh = std::make_shared<engine::Mesh>("ground");
                // The mesh runs from z = 0 to `length`, so a tile's position is its near edge and
                // the next tile belongs at position + length. The road checks below count on this.
                mesh->SetBounds({{-7.0f, -0.1f, 0.0f}, {7.0f, 0.0f, type.length}});
                engine::GameObject& ground = engine::GameObject::Create("ground", root);
                tile.tileGround = &ground.AddComponent<engine::MeshRenderer>(mesh, nullptr);
                engine::GameObject::Create("lamp_halo", root);
                // A control for the night test: unlike the halo, this child must stay active at
                // every time of day.
                engine::GameObject::Create("tree", root);
                return root;
            });
    }
}

// Builds a scene with a level holding the types (and a train under it) and loads it.
LevelController& LoadLevel(const std::vector<TileType>& types,
                           glm::vec3 unreachedPlace = {0.0f, 0.0f, 999.0f}) {
    // The templates come first because the scene builder instantiates them by path.
    RegisterTypes(types);
    engine::SceneManager::RegisterScene(
        "level_test", [&types, unreachedPlace](engine::Scene& scene) {
            engine::GameObject& level = scene.CreateObject("Level");
            level.AddComponent<LevelController>();
            for (std::size_t k = 0; k < types.size(); ++k) {
                engine::GameObject* tile =
                    engine::Resources::Instantiate(TemplatePath(static_cast<int>(k)), level);
                // Every tile starts at the same far place. The layout moves the ones it reaches,
                // so a tile still at z = 999 was never visited.
                tile->transform().SetLocalPosition(unreachedPlace);
            }
            // The train starts as a child of the level, so a test that finds it without a parent
            // knows the level let it go.
            engine::GameObject& train = engine::GameObject::Create("train", level);
            auto& locomotive = train.AddComponent<game::LocomotiveController>();
            // The line is 10 m long at 5 m/s: 1 s of delay, then 2 s of travel, so the train
            // reaches its end 3 s after the start.
            locomotive.startPos = {20.0f, 0.0f, 0.0f};
            locomotive.endPos = {20.0f, 0.0f, 10.0f};
            locomotive.speed = 5.0f;
            locomotive.startDelay = 1.0f;
        });
    engine::SceneManager::LoadScene("level_test");
    LevelController* level = LevelController::Instance();
    EXPECT_NE(level, nullptr);
    return *level;
}

// The tiles under the level as (type name, z), in road order.
std::vector<std::pair<std::string, float>> Road(const LevelController& level) {
    std::vector<std::pair<std::string, float>> road;
    for (LevelTile* tile : level.GetTiles()) {
        road.emplace_back(tile->gameObject().Name(), tile->transform().Position().z);
    }
    // Sorting by z makes the result independent of the order in which GetTiles lists the tiles.
    // Tiles the layout did not reach also appear, at the place the scene gave them.
    std::stable_sort(road.begin(), road.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return road;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, float>>& road) {
    std::vector<std::string> names;
    for (const auto& [name, z] : road) {
        names.push_back(name);
    }
    return names;
}

TEST(LevelLayout, TwoPassesFollowTheCursors) {
    struct Case {
        const char* name;
        std::vector<TileType> types;
        float levelLength;
        std::vector<std::string> road;  // by z, from the copy behind the start
    };
    // In the worked example the lap is three t0, one t1 and two t2: 3 * 10 + 20 + 2 * 30 = 110.
    // The copy behind the start sits at -10 and the two t0 ahead at 110 and 120; neither counts
    // towards levelLength.
    const std::vector<Case> cases = {
        {"worked example",
         {{10, 2, {1}}, {20, 0, {2}}, {30, 1, {0}}},
         110.0f,
         {"t0", "t0", "t0", "t0", "t1", "t2", "t2", "t0", "t0"}},
        {"repeat 0 visited twice still gets one tile",
         {{10, 0, {1, 1}}, {20, 0, {0}}},
         30.0f,
         {"t0", "t0", "t1", "t0", "t1"}},
        {"an inner cycle before returning to the start",
         {{10, 1, {1, 1}}, {10, 0, {2, 0}}, {10, 1, {1}}},
         60.0f,
         {"t0", "t0", "t0", "t1", "t2", "t2", "t1", "t0", "t1", "t2", "t1"}},
    };
    for (const Case& c : cases) {
        engine::Process::Reset();
        LevelController& level = LoadLevel(c.types);
        EXPECT_FLOAT_EQ(level.levelLength, c.levelLength) << c.name;
        const auto road = Road(level);
        EXPECT_EQ(Names(road), c.road) << c.name;
        // Tiles lie end to end from the copy behind the start.
        float z = -c.types[0].length;
        // For the worked example z runs -10, 0, 10, 20, 30, 50, 80, 110, 120. A gap or an overlap
        // shows up at the first tile after it.
        for (const auto& [name, tileZ] : road) {
            EXPECT_FLOAT_EQ(tileZ, z) << c.name << " " << name;
            // The digit in the name is the index of the type, which works for up to ten types in a
            // case.
            z += c.types[static_cast<std::size_t>(name[1] - '0')].length;
        }
    }
}

TEST(LevelLayout, FirstTypeRepeatsFifteenInTheLapAndTenAhead) {
    // The lap holds 15 + 1 tiles of t0 and one t1, all 10 long: 160 + 10 = 170.
    LevelController& level = LoadLevel({{10, 15, {1}}, {10, 0, {0}}});
    EXPECT_FLOAT_EQ(level.levelLength, 170.0f);
    int inLap = 0;
    int ahead = 0;
    for (const auto& [name, z] : Road(level)) {
        // The lower bound leaves out the copy behind the start at z = -10, which would otherwise
        // make the count 17.
        if (name == "t0" && z >= 0.0f && z < level.levelLength) {
            ++inLap;
        }
        if (z >= level.levelLength) {
            EXPECT_EQ(name, "t0");
            ++ahead;
        }
    }
    EXPECT_EQ(inLap, 16);
    EXPECT_EQ(ahead, 10);
    EXPECT_EQ(level.GetTiles().front()->repeat, 10);  // the clamp is kept
}

TEST(LevelLayout, UnreachedTypesStayWhereTheSceneHasThem) {
    // Types 0 and 1 name only each other. Type 2 leads back to 0, but no type leads to it, so its
    // repeat of 3 must make no copies either.
    LevelController& level = LoadLevel({{10, 0, {1}}, {10, 0, {0}}, {10, 3, {0}}});
    int unreached = 0;
    for (LevelTile* tile : level.GetTiles()) {
        if (tile->gameObject().Name() == "t2") {
            ++unreached;
            EXPECT_EQ(tile->transform().Position().z, 999.0f);
        }
    }
    EXPECT_EQ(unreached, 1);
}

TEST(LevelLayout, BrokenChainsStopWithAnErrorInsteadOfHanging) {
    struct Case {
        std::vector<TileType> types;
        const char* logged;
    };
    // The first chain runs 0, 1, 2, 1, 2 and so on without meeting 0 again. The second names type
    // 5 where only 0 and 1 exist.
    const Case cases[] = {{{{10, 0, {1}}, {10, 0, {2}}, {10, 0, {1}}}, "never returns to type 0"},
                          {{{10, 0, {1}}, {10, 0, {5}}}, "names type 5"}};
    for (const Case& c : cases) {
        engine::Process::Reset();
        testsupport::ExpectError stopped(c.logged);
        engine::LogCapture log;
        // Getting back from this call is itself part of the check, as a layout that followed the
        // first chain forever would hang here.
        LoadLevel(c.types);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

TEST(LevelLayout, NightSwitchesDecorationsSignalsAndTrainsLeaveTheLevel) {
    struct Case {
        game::TimeOfDay time;
        bool decorations;
        float signals;
    };
    const Case cases[] = {{game::TimeOfDay::Day, false, 0.0f},
                          {game::TimeOfDay::Evening, true, 0.0f},
                          {game::TimeOfDay::Night, true, 1.0f}};
    for (const Case& c : cases) {
        engine::Process::Reset();
        // Set after the reset and before the load: no frame is stepped afterwards, so the level
        // has to apply the time of day while it loads.
        game::ApplicationController::CurrentTimeOfDay = c.time;
        LevelController& level = LoadLevel({{10, 2, {0}}});
        // The fallback of -1 matches no expected value, so a global that was never written cannot
        // pass for the 0 of day and evening.
        EXPECT_EQ(engine::ShaderGlobals::GetFloat(LevelController::TrafficLights, -1.0f),
                  c.signals);
        for (LevelTile* tile : level.GetTiles()) {
            engine::GameObject& object = tile->gameObject();
            EXPECT_EQ(object.Find("lamp_halo")->ActiveSelf(), c.decorations) << ToString(c.time);
            EXPECT_TRUE(object.Find("tree")->ActiveSelf());
        }
        engine::GameObject* train = engine::SceneManager::ActiveScene().Find("train");
        ASSERT_NE(train, nullptr) << "the train is a root of the scene now";
        EXPECT_EQ(train->Parent(), nullptr);
    }
}

TEST(LevelLayout, TrainRunsItsLineAfterItsDelayAndStartsOver) {
    LoadLevel({{10, 0, {0}}});
    engine::Transform& train = engine::SceneManager::ActiveScene().Find("train")->transform();
    auto stepSeconds = [](float seconds) {
        // The cast truncates, so adding 0.5 rounds to the nearest step; a product just under 54
        // still gives 54 steps for 0.9 s.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    };
    // Still inside the 1 s delay, so the position can be compared exactly.
    stepSeconds(0.9f);
    EXPECT_EQ(train.Position(), glm::vec3(20.0f, 0.0f, 0.0f));
    stepSeconds(1.1f);  // about 1 s of travel at 5 m/s
    EXPECT_NEAR(train.Position().z, 5.0f, 0.2f);
    // 3 s in all: 2 s of travel at 5 m/s brings the train to the end of its line.
    stepSeconds(1.0f);
    EXPECT_NEAR(train.Position().z, 10.0f, 0.2f);
    stepSeconds(0.5f);
    // Half a second covers at most 2.5 m from the start, while a train that stayed at its end
    // would still be at 10.
    EXPECT_LT(train.Position().z, 3.0f);  // back at the start and on its way again
    EXPECT_EQ(train.Position().x, 20.0f);
}

// [Section] Per tile, in a real scene

TEST(LevelTiles, ParticlesRunOnlyWithinSixtyMetresAhead) {
    testsupport::RideOptions options;
    options.map = game::MapType::Desert;  // dunes carry dust
    options.traffic = false;
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    ride.Step();
    const float playerZ = ride.Bike()->transform().Position().z;
    int near = 0;
    int far = 0;
    for (LevelTile* tile : ride.Level()->GetTiles()) {
        // Negative for tiles behind the bike, which therefore count as near.
        const float ahead = tile->transform().Position().z - playerZ;
        for (engine::ParticleSystem* particles : tile->particleSystems) {
            EXPECT_EQ(particles->gameObject().ActiveSelf(), ahead < tile->ParticleVisibleDistance)
                << ahead;
            (ahead < tile->ParticleVisibleDistance ? near : far) += 1;
        }
    }
    // Makes sure the loop met some particle systems; without any, the checks inside it would pass
    // unseen.
    EXPECT_GT(far, 0);
    EXPECT_EQ(near, 0);  // the first dunes lie far beyond the start
}

TEST(LevelTiles, HighQualityDecorationsOnlyAboveQualityOne) {
    for (int quality : {0, 1, 2, 3}) {
        engine::Process::Reset();
        // The level is chosen after the reset and before the ride is built, so the scene starts
        // with it.
        game::DataController::SetQualityLevel(quality);
        testsupport::RideOptions options;
        options.traffic = false;
        testsupport::RideFixture ride(options);
        ride.Step();
        int decorated = 0;
        for (LevelTile* tile : ride.Level()->GetTiles()) {
            // Not every tile has such decorations, so the count below proves that at least one was
            // checked.
            if (tile->forHighQuality != nullptr) {
                ++decorated;
                // Levels 0 and 1 hide the decorations, 2 and 3 show them.
                EXPECT_EQ(tile->forHighQuality->ActiveSelf(), quality > 1) << quality;
            }
        }
        EXPECT_GT(decorated, 0);
    }
}

}  // namespace
