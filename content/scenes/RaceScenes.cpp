// Builds the race scenes headless from the road content: the level with its tile types and
// trains, the run controller, the traffic, the race controls and the screen, camera and sound
// stand-ins. Road pieces are boxes of their length until the renderer brings the real meshes.
//
// Index: [Section] Meshes · Road templates · Scene · Registration
#include "content/scenes/RaceScenes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "content/catalogue/RoadCatalogue.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceControls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/CameraController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/online/MultiplayerUIController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/run/LevelTile.h"
#include "game/run/LocomotiveController.h"
#include "game/run/SceneNames.h"
#include "game/traffic/TrafficController.h"

namespace content {
namespace {

// Road pieces are 14 m wide: four lanes (12 m rideable) and a shoulder on each side.
constexpr float RoadHalfWidthMetres = 7.0f;
constexpr float RoadThicknessMetres = 0.1f;
constexpr float RoadsideX = 8.5f;  // where decorations and props stand
constexpr const char* FinishLinePath = "Level/FinishLine";

// [Section] Meshes

engine::MeshPtr MakeBox(std::string name, glm::vec3 min, glm::vec3 max) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    for (int corner = 0; corner < 8; ++corner) {
        mesh->positions.emplace_back((corner & 1) != 0 ? max.x : min.x,
                                     (corner & 2) != 0 ? max.y : min.y,
                                     (corner & 4) != 0 ? max.z : min.z);
    }
    // Two triangles per face; corner bits are x = 1, y = 2, z = 4.
    constexpr std::uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : faces) {
        for (std::uint32_t index : {face[0], face[1], face[2], face[0], face[2], face[3]}) {
            mesh->indices.push_back(index);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

engine::MaterialPtr MakeMaterial(std::string name, glm::vec4 color) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = color;
    return material;
}

glm::vec4 RoadColor(game::MapType map) {
    switch (map) {
        case game::MapType::Desert:
            return {0.55f, 0.5f, 0.42f, 1.0f};
        case game::MapType::City:
            return {0.25f, 0.25f, 0.27f, 1.0f};
        case game::MapType::Winter:
            return {0.6f, 0.62f, 0.66f, 1.0f};
        default:
            return {0.35f, 0.36f, 0.33f, 1.0f};
    }
}

void AddBox(engine::GameObject& parent, std::string name, glm::vec3 position, glm::vec3 halfSize,
            const engine::MaterialPtr& material) {
    engine::GameObject& box = engine::GameObject::Create(std::move(name), parent);
    box.transform().SetLocalPosition(position);
    box.AddComponent<engine::MeshRenderer>(MakeBox(box.Name(), -halfSize, halfSize), material);
}

// [Section] Road templates

std::string TilePath(game::MapType map, const RoadTile& tile) {
    return fmt::format("Roads/{}/{}", game::ToString(map), tile.name);
}

void RegisterTileTemplate(game::MapType map, const RoadTile& tile) {
    const std::string path = TilePath(map, tile);
    if (engine::Resources::Contains(path)) {
        return;
    }
    // The ground runs from the piece's origin forward, so a piece at z covers z .. z + length.
    engine::MeshPtr ground =
        MakeBox(tile.name + "_ground", {-RoadHalfWidthMetres, -RoadThicknessMetres, 0.0f},
                {RoadHalfWidthMetres, 0.0f, tile.length});
    engine::MaterialPtr roadMaterial = MakeMaterial(tile.name + "_road", RoadColor(map));
    engine::MaterialPtr propMaterial = MakeMaterial(tile.name + "_prop", {0.8f, 0.75f, 0.5f, 1.0f});
    engine::Resources::Register(
        path,
        [path, tile, ground, roadMaterial,
         propMaterial](engine::Scene& scene) -> engine::GameObject& {
            engine::GameObject& root = scene.CreateObject(tile.name);
            auto& piece = root.AddComponent<game::LevelTile>();
            piece.templatePath = path;
            piece.repeat = tile.repeat;
            piece.nextTileTypes = tile.nextTileTypes;

            engine::GameObject& groundObject = engine::GameObject::Create("ground", root);
            piece.tileGround =
                &groundObject.AddComponent<engine::MeshRenderer>(ground, roadMaterial);

            const float middle = tile.length * 0.5f;
            float side = -1.0f;
            for (const std::string& decoration : tile.decorations) {
                AddBox(root, decoration, {side * RoadsideX, 3.0f, middle}, {0.3f, 0.3f, 0.3f},
                       propMaterial);
                side = -side;
            }
            if (tile.highQualityDecoration) {
                engine::GameObject& detail = engine::GameObject::Create("forHighQuality", root);
                AddBox(detail, "scenery", {RoadsideX + 4.0f, 2.0f, middle},
                       {2.0f, 2.0f, tile.length * 0.3f}, propMaterial);
                piece.forHighQuality = &detail;
            }
            for (int i = 0; i < tile.particles; ++i) {
                engine::GameObject& effect =
                    engine::GameObject::Create(fmt::format("particles_{}", i), root);
                effect.transform().SetLocalPosition({(i % 2 == 0 ? -1.0f : 1.0f) * RoadsideX, 0.5f,
                                                     tile.length * (static_cast<float>(i) + 0.5f) /
                                                         static_cast<float>(tile.particles)});
                auto& particles = effect.AddComponent<engine::ParticleSystem>();
                particles.playOnAwake = true;
                particles.Play();
            }
            return root;
        });
}

void RegisterFinishLine() {
    if (engine::Resources::Contains(FinishLinePath)) {
        return;
    }
    engine::MeshPtr mesh = MakeBox("finish_line", {-RoadHalfWidthMetres, 0.0f, -0.5f},
                                   {RoadHalfWidthMetres, 0.01f, 0.5f});
    engine::MaterialPtr material = MakeMaterial("finish_line", {1.0f, 1.0f, 1.0f, 1.0f});
    engine::Resources::Register(FinishLinePath,
                                [mesh, material](engine::Scene& scene) -> engine::GameObject& {
                                    engine::GameObject& line = scene.CreateObject("FinishLine");
                                    line.AddComponent<engine::MeshRenderer>(mesh, material);
                                    return line;
                                });
}

// [Section] Scene

void BuildLevel(engine::Scene& scene, const RoadMap& road) {
    engine::GameObject& level = scene.CreateObject("Level");
    auto& controller = level.AddComponent<game::LevelController>();
    controller.SetEnabled(false);
    for (const RoadTile& tile : road.tiles) {
        RegisterTileTemplate(road.map, tile);
        if (engine::Resources::Instantiate(TilePath(road.map, tile), level) == nullptr) {
            engine::Log::Error("race scene: road piece \"{}\" could not be made", tile.name);
        }
    }
    engine::MaterialPtr trainMaterial = MakeMaterial("train", {0.6f, 0.1f, 0.1f, 1.0f});
    for (const RoadTrain& train : road.trains) {
        // Under the level as a scene would place it; the level frees it from the tiles.
        engine::GameObject& object = engine::GameObject::Create(train.name, level);
        auto& locomotive = object.AddComponent<game::LocomotiveController>();
        locomotive.startPos = train.startPos;
        locomotive.endPos = train.endPos;
        locomotive.speed = train.speed;
        locomotive.startDelay = train.startDelay;
        AddBox(object, "body", {0.0f, 2.0f, 0.0f}, {1.5f, 2.0f, 30.0f}, trainMaterial);
    }
}

template <typename T>
T& AddDisabled(engine::GameObject& object) {
    T& behaviour = object.AddComponent<T>();
    behaviour.SetEnabled(false);
    return behaviour;
}

}  // namespace

game::MapType RoadMapOf(game::MapType map) {
    switch (map) {
        case game::MapType::Winter2:
            return game::MapType::Winter;
        case game::MapType::City2:
            return game::MapType::City;
        case game::MapType::Desert2:
            return game::MapType::Desert;
        default:
            return map;
    }
}

void BuildRaceScene(engine::Scene& scene, game::MapType map, game::TimeOfDay /*timeOfDay*/,
                    const RaceSceneOptions& options) {
    // The time of day is the application's (the level and the motorbike read it); the scene of
    // each time is built the same way until the renderer brings the lighting.
    auto roads = RoadCatalogue::Load();
    if (!roads) {
        engine::Log::Error("race scene: {}", roads.Error());
        return;
    }
    const RoadMap* road = RoadCatalogue::Find(roads.Value(), RoadMapOf(map));
    if (road == nullptr) {
        engine::Log::Error("race scene: no road for {}", game::ToString(map));
        return;
    }
    RegisterFinishLine();

    // Creation order is update order: the input first, then the run, the level, the traffic.
    engine::GameObject& input = scene.CreateObject("Input");
    BuildRaceControls(input);

    engine::GameObject& runObject = scene.CreateObject("GameController");
    auto& run = runObject.AddComponent<game::GameController>();
    run.finishLineTemplate = FinishLinePath;
    engine::GameObject& crash = engine::GameObject::Create("CrashParticle", runObject);
    run.crashParticle = &crash.AddComponent<engine::ParticleSystem>();

    BuildLevel(scene, *road);

    engine::GameObject& traffic = scene.CreateObject("Traffic");
    auto& trafficController = AddDisabled<game::TrafficController>(traffic);
    trafficController.trafficCars = ShippedTrafficCars();
    trafficController.spawnTraffic = options.traffic;
    run.trafficController = &trafficController;

    engine::GameObject& hud = scene.CreateObject("HUD");
    AddDisabled<game::InGameController>(hud);
    run.extraLifeUIController =
        &engine::GameObject::Create("ExtraLife", hud).AddComponent<game::ExtraLifeUIController>();
    engine::GameObject::Create("Pause", hud).AddComponent<game::PauseController>();
    AddDisabled<game::GameOverController>(engine::GameObject::Create("GameOver", hud));
    run.racingUIController =
        &AddDisabled<game::RacingUIController>(engine::GameObject::Create("RaceHUD", hud));
    run.multiplayerUIController =
        &AddDisabled<game::MultiplayerUIController>(engine::GameObject::Create("OnlineHUD", hud));

    AddDisabled<game::CameraController>(scene.CreateObject("Camera"));
    AddDisabled<game::SoundController>(scene.CreateObject("Sound"));
}

// [Section] Registration

void RegisterRaceScenes() {
    if (!engine::SceneManager::IsRegistered(game::MainMenuSceneName)) {
        engine::SceneManager::RegisterScene(
            std::string(game::MainMenuSceneName),
            [](engine::Scene& scene) { scene.CreateObject("MainMenu"); });
    }
    for (const auto& mapEntry : game::EnumTable<game::MapType>::Entries) {
        for (const auto& timeEntry : game::EnumTable<game::TimeOfDay>::Entries) {
            // Free ride names every map's own scene; career races of a second version map onto
            // the first's, which is registered here too.
            std::string name =
                game::RaceSceneName(game::GameType::FreeRide, mapEntry.value, timeEntry.value);
            if (engine::SceneManager::IsRegistered(name)) {
                continue;
            }
            const game::MapType map = mapEntry.value;
            const game::TimeOfDay timeOfDay = timeEntry.value;
            engine::SceneManager::RegisterScene(
                std::move(name),
                [map, timeOfDay](engine::Scene& scene) { BuildRaceScene(scene, map, timeOfDay); });
        }
    }
    RegisterFinishLine();
}

}  // namespace content
