// Builds the race scenes from the road content: the level with its road pieces (surface,
// scenery, night lights), trains and the light of the time of day, the run controller, the
// traffic, the race controls and the screen, camera and sound.
//
// Index: [Section] Materials · Road templates · Scene · Registration
#include "content/scenes/RaceScenes.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "content/catalogue/RoadCatalogue.h"
#include "content/models/RoadModels.h"
#include "content/models/SceneryModels.h"
#include "content/prefabs/EffectPrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/Lighting.h"
#include "content/scenes/RaceControls.h"
#include "content/screens/LoadingScreen.h"
#include "content/screens/PopupScreen.h"
#include "content/screens/RaceHudScreens.h"
#include "content/screens/RaceScreens.h"
#include "content/screens/SettingsScreens.h"
#include "content/screens/StoreScreens.h"
#include "content/sounds/SoundScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ModalLayer.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "game/career/RacingUIController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/FreeRideLauncher.h"
#include "game/menus/LoadingController.h"
#include "game/menus/PopupController.h"
#include "game/online/MultiplayerUIController.h"
#include "game/rewards/StoreController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/run/LevelTile.h"
#include "game/run/LocomotiveController.h"
#include "game/run/SceneNames.h"
#include "game/traffic/TrafficController.h"

namespace content {
namespace {

constexpr const char* FinishLinePath = "Level/FinishLine";
constexpr float RoadsideParticleX = 8.5f;  // metres from the middle: spray, dust, leaves

// [Section] Materials

// Every piece of a map draws with the same few materials, so the renderer batches copies and
// neighbours together: the world (vertex colours under white), the night lights and the
// road signals.
struct MapMaterials {
    engine::MaterialPtr world;
    engine::MaterialPtr glow;
    engine::MaterialPtr signals;
};

MapMaterials MakeMapMaterials(game::MapType map) {
    const std::string prefix(game::ToString(map));
    MapMaterials materials;
    materials.world = std::make_shared<engine::Material>(prefix + "_world");
    materials.glow = std::make_shared<engine::Material>(prefix + "_lights");
    // Shines unlit whenever it is switched on (the level switches it by time of day).
    materials.glow->SetFloat("_IsBright", 1.0f);
    materials.glow->SetFloat("_Emission", 1.0f);
    materials.signals = std::make_shared<engine::Material>(prefix + "_signals");
    materials.signals->SetFloat("_IsTrafficLight", 1.0f);
    return materials;
}

engine::MeshRenderer& AddRenderer(engine::GameObject& parent, std::string name,
                                  engine::MeshPtr mesh, const engine::MaterialPtr& material) {
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    return object.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
}

// [Section] Road templates

std::string TilePath(game::MapType map, const RoadTile& tile) {
    return fmt::format("Roads/{}/{}", game::ToString(map), tile.name);
}

void RegisterTileTemplate(game::MapType map, const RoadTile& tile, const MapMaterials& materials) {
    const std::string path = TilePath(map, tile);
    if (engine::Resources::Contains(path)) {
        return;
    }
    // The ground runs from the piece's origin forward, so a piece at z covers z .. z + length.
    engine::MeshPtr ground = BuildRoadSurface(map, tile.length, tile.name + "_ground");
    auto scenery = std::make_shared<SceneryModel>(BuildScenery(map, tile));
    engine::Resources::Register(
        path,
        [path, tile, ground, scenery, materials](engine::Scene& scene) -> engine::GameObject& {
            engine::GameObject& root = scene.CreateObject(tile.name);
            auto& piece = root.AddComponent<game::LevelTile>();
            piece.templatePath = path;
            piece.repeat = tile.repeat;
            piece.nextTileTypes = tile.nextTileTypes;

            piece.tileGround = &AddRenderer(root, "ground", ground, materials.world);
            AddRenderer(root, "scenery", scenery->scenery, materials.world);
            if (scenery->signals) {
                AddRenderer(root, "signals", scenery->signals, materials.signals);
            }
            for (const SceneryModel::Glow& glow : scenery->glows) {
                AddRenderer(root, glow.name, glow.mesh, materials.glow);
            }
            if (tile.highQualityDecoration) {
                engine::GameObject& detail = engine::GameObject::Create("forHighQuality", root);
                if (scenery->highQuality) {
                    AddRenderer(detail, "detail", scenery->highQuality, materials.world);
                }
                piece.forHighQuality = &detail;
            }
            for (int i = 0; i < tile.particles; ++i) {
                engine::GameObject& effect =
                    engine::GameObject::Create(fmt::format("particles_{}", i), root);
                effect.transform().SetLocalPosition(
                    {(i % 2 == 0 ? -1.0f : 1.0f) * RoadsideParticleX, 0.5f,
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
    engine::MeshPtr mesh = BuildFinishLine();
    auto material = std::make_shared<engine::Material>("finish_line");
    engine::Resources::Register(FinishLinePath,
                                [mesh, material](engine::Scene& scene) -> engine::GameObject& {
                                    engine::GameObject& line = scene.CreateObject("FinishLine");
                                    line.AddComponent<engine::MeshRenderer>(mesh, material);
                                    return line;
                                });
}

// Wagons behind each map's locomotive: a long freight in the desert, short passenger sets.
int WagonsOf(game::MapType map) {
    switch (map) {
        case game::MapType::Desert:
            return 8;
        case game::MapType::City:
            return 3;
        default:
            return 5;
    }
}

// [Section] Scene

// `map` is the map ridden; `road` its base map's road.
void BuildLevel(engine::Scene& scene, game::MapType map, const RoadMap& road) {
    engine::GameObject& level = scene.CreateObject("Level");
    auto& controller = level.AddComponent<game::LevelController>();
    controller.SetEnabled(false);
    const MapMaterials materials = MakeMapMaterials(road.map);
    // Winter2 dresses Winter's road in scenery of its own, so its pieces are templates of its own.
    const game::MapType piecesOf = HasSceneryOfItsOwn(map) ? map : road.map;
    for (const RoadTile& tile : road.tiles) {
        RegisterTileTemplate(piecesOf, tile, materials);
        if (engine::Resources::Instantiate(TilePath(piecesOf, tile), level) == nullptr) {
            engine::Log::Error("race scene: road piece \"{}\" could not be made", tile.name);
        }
    }
    const int wagons = WagonsOf(road.map);
    engine::MeshPtr trainMesh = BuildTrain(road.map, wagons);
    engine::MeshPtr trainLights = BuildTrainLights(road.map, wagons);
    for (const RoadTrain& train : road.trains) {
        // Under the level as a scene would place it; the level frees it from the tiles.
        engine::GameObject& object = engine::GameObject::Create(train.name, level);
        auto& locomotive = object.AddComponent<game::LocomotiveController>();
        locomotive.startPos = train.startPos;
        locomotive.endPos = train.endPos;
        locomotive.speed = train.speed;
        locomotive.startDelay = train.startDelay;
        // The model faces +z; turn it to face along its line.
        const glm::vec3 line = train.endPos - train.startPos;
        const float yawDegrees = glm::degrees(std::atan2(line.x, line.z));
        engine::MeshRenderer& body = AddRenderer(object, "body", trainMesh, materials.world);
        body.gameObject().transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
        engine::MeshRenderer& lights =
            AddRenderer(object, "window_glow", trainLights, materials.glow);
        lights.gameObject().transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    }
}

template <typename T>
T& AddDisabled(engine::GameObject& object) {
    T& behaviour = object.AddComponent<T>();
    behaviour.SetEnabled(false);
    return behaviour;
}

}  // namespace

void BuildRaceScene(engine::Scene& scene, game::MapType map, game::TimeOfDay timeOfDay,
                    const RaceSceneOptions& options) {
    // The level and the motorbike read the application's time of day (the lamps, the signals);
    // the light of the sky is the scene's.
    auto roads = RoadCatalogue::Load();
    if (!roads) {
        engine::Log::Error("race scene: {}", roads.Error());
        return;
    }
    const RoadMap* road = RoadCatalogue::Find(roads.Value(), game::BaseMap(map));
    if (road == nullptr) {
        engine::Log::Error("race scene: no road for {}", game::ToString(map));
        return;
    }
    RegisterFinishLine();
    const LightingPreset lighting = LightingFor(map, timeOfDay);
    ApplyLighting(lighting);

    // Creation order is update order: touches on the screens first, then the input, the run,
    // the level, the traffic.
    scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    engine::GameObject& input = scene.CreateObject("Input");
    BuildRaceControls(input);

    engine::GameObject& runObject = scene.CreateObject("GameController");
    auto& run = runObject.AddComponent<game::GameController>();
    run.finishLineTemplate = FinishLinePath;
    engine::GameObject& crash = engine::GameObject::Create("CrashParticle", runObject);
    run.crashParticle = &crash.AddComponent<engine::ParticleSystem>();

    BuildLevel(scene, map, *road);

    engine::GameObject& traffic = scene.CreateObject("Traffic");
    auto& trafficController = AddDisabled<game::TrafficController>(traffic);
    trafficController.trafficCars = ShippedTrafficCars();
    trafficController.spawnTraffic = options.traffic;
    run.trafficController = &trafficController;

    engine::GameObject& hud = scene.CreateObject("HUD");
    const RaceScreens screens = BuildRaceScreens(hud);
    // Over a live ride the popup (the restart confirmation) is modal: nothing moves beneath it,
    // and the back key closes it before anything under it.
    if (game::PopupController& popup = ui::BuildPopupScreen(hud); popup.container != nullptr) {
        popup.container->AddComponent<engine::ModalLayer>();
        auto& layer = popup.container->AddComponent<engine::FocusLayer>();
        layer.priority = game::PopupController::FocusPriority;
        layer.back = [] {
            // The popup's own way out: its gray button (the restart confirmation's cancel), or
            // its only button (the lost connection's "ok", which leads home).
            const std::vector<game::PopupButtonRecord> buttons = game::PopupController::Buttons();
            for (const game::PopupButtonRecord& button : buttons) {
                if (button.color == game::PopupButtonColor::Gray) {
                    (void)game::PopupController::PressButton(button.text);
                    return;
                }
            }
            if (buttons.size() == 1) {
                (void)game::PopupController::PressButton(buttons.front().text);
                return;
            }
            game::PopupController::Hide();
        };
    }
    ui::BuildSettingsScreen(hud);
    // The second chance opens it when the tickets fall short; back closes it over the ride.
    game::StoreController& store = ui::BuildStoreScreen(hud);
    if (store.container != nullptr) {
        auto& layer = *store.container->GetComponent<engine::FocusLayer>();
        layer.back = [&store] { store.Hide(); };
    }
    // Covers the scene from its first frame until the run controller hides it, the bike ready.
    ui::BuildLoadingScreen(hud).Show(
        game::ApplicationController::CurrentGameType != game::GameType::FreeRide,
        game::ApplicationController::CurrentGameType == game::GameType::Multiplayer);
    run.extraLifeUIController = screens.extraLife;
    run.racingUIController =
        &AddDisabled<game::RacingUIController>(engine::GameObject::Create("RaceHUD", hud));
    BuildRaceHud(*screens.hudCanvas, *screens.dialogCanvas, *run.racingUIController);
    run.multiplayerUIController =
        &AddDisabled<game::MultiplayerUIController>(engine::GameObject::Create("OnlineHUD", hud));

    engine::GameObject& cameraObject = BuildRaceCamera(scene, map, timeOfDay);
    if (auto* camera = cameraObject.GetComponent<engine::Camera>()) {
        camera->clearColor = glm::vec4(lighting.skyColor, 1.0f);
    }
    BuildRaceSound(scene.CreateObject("Sound"));
    // The interface sounds (clicks, popups) come from the run's one menu player: made here when
    // the ride is the run's first scene, kept when the menu made it.
    CreateMenuSound();
}

std::vector<RoadPiece> RegisterRoadPieces(game::MapType map) {
    auto roads = RoadCatalogue::Load();
    if (!roads) {
        engine::Log::Error("road pieces: {}", roads.Error());
        return {};
    }
    const RoadMap* road = RoadCatalogue::Find(roads.Value(), game::BaseMap(map));
    if (road == nullptr) {
        engine::Log::Error("road pieces: no road for {}", game::ToString(map));
        return {};
    }
    const MapMaterials materials = MakeMapMaterials(road->map);
    std::vector<RoadPiece> pieces;
    // Winter2's pieces are templates of their own (BuildLevel).
    const game::MapType piecesOf = HasSceneryOfItsOwn(map) ? map : road->map;
    for (const RoadTile& tile : road->tiles) {
        RegisterTileTemplate(piecesOf, tile, materials);
        pieces.push_back({TilePath(piecesOf, tile), tile.length});
    }
    return pieces;
}

// [Section] Registration

void RegisterRaceScenes() {
    if (!engine::SceneManager::IsRegistered(game::MainMenuSceneName)) {
        engine::SceneManager::RegisterScene(
            std::string(game::MainMenuSceneName), [](engine::Scene& scene) {
                scene.CreateObject("MainMenu").AddComponent<game::FreeRideLauncher>();
            });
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
