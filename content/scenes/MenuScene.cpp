// The menu scene: the event system first (touches reach the screens before anything else), the
// backdrop (a city road at dusk, a plinth and the player's motorbike turning on it, under a menu
// camera), the menu's screens, the garage with its turntable set, the popup and the loading
// screen.
//
// Index: [Section] Backdrop · Scene · Registration
#include "content/scenes/MenuScene.h"

#include <memory>
#include <string>

#include "content/catalogue/RoadCatalogue.h"
#include "content/models/MeshKit.h"
#include "content/models/RoadModels.h"
#include "content/models/SceneryModels.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/scenes/GarageSet.h"
#include "content/scenes/Lighting.h"
#include "content/screens/CareerScreens.h"
#include "content/screens/CaseScreens.h"
#include "content/screens/GarageScreens.h"
#include "content/screens/LoadingScreen.h"
#include "content/screens/MenuScreens.h"
#include "content/screens/PopupScreen.h"
#include "content/screens/RewardScreens.h"
#include "content/screens/SettingsScreens.h"
#include "content/screens/StoreScreens.h"
#include "content/sounds/SoundScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "game/garage/MultiPlayerRenderCamera.h"
#include "game/garage/ShowBike.h"
#include "game/menus/PopupController.h"
#include "game/menus/Turntable.h"
#include "game/run/SceneNames.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

// The backdrop's map and light: the city's towers and lamps against a warm evening sky.
constexpr game::MapType BackdropMap = game::MapType::City;
constexpr game::TimeOfDay BackdropTime = game::TimeOfDay::Evening;
constexpr float RoadLengthMetres = 160.0f;
// The motorbike stands right of the screen's middle, clear of the buttons down the left.
constexpr glm::vec3 PlinthAt{0.0f, 0.0f, 6.0f};
constexpr float PlinthRadius = 1.45f;  // metres, the top step
constexpr float PlinthStep = 0.2f;     // metres the lower step stands out
constexpr float PlinthHeight = 0.32f;
constexpr glm::vec3 CameraAt{-1.75f, 1.3f, 2.1f};
constexpr glm::vec3 CameraLooksAt{-0.95f, 0.72f, 6.2f};
// The popup lies above every menu screen: nothing of the menu is reached past an open popup.
constexpr int PopupFocusPriority = game::PopupController::FocusPriority;

engine::MaterialPtr Plain(std::string name, glm::vec4 colour = glm::vec4(1.0f)) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = colour;
    return material;
}

engine::GameObject& Renderer(engine::GameObject& parent, std::string name, engine::MeshPtr mesh,
                             const engine::MaterialPtr& material) {
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    object.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
    return object;
}

// [Section] Backdrop

// A stepped round plinth with a lit rim, the low-poly stage the motorbike turns on.
engine::MeshPtr BuildPlinth() {
    MeshKit kit;
    kit.SetColor(glm::vec4(0.24f, 0.25f, 0.3f, 1.0f));
    kit.Cylinder({0.0f, PlinthHeight * 0.35f, 0.0f}, PlinthRadius + 0.35f, PlinthHeight * 0.7f, 28);
    kit.SetColor(glm::vec4(0.4f, 0.41f, 0.47f, 1.0f));
    kit.Cylinder({0.0f, PlinthHeight * 0.85f, 0.0f}, PlinthRadius, PlinthHeight * 0.3f, 28);
    return kit.Build("menu_plinth");
}

engine::MeshPtr BuildPlinthRim() {
    MeshKit kit;
    // A thin lit ring on the lower step round the top step's foot.
    kit.SetColor(glm::vec4(1.0f, 0.62f, 0.1f, 1.0f));
    kit.Cylinder({0.0f, PlinthHeight * 0.71f, 0.0f}, PlinthRadius + 0.09f, 0.03f, 28);
    return kit.Build("menu_plinth_rim");
}

// The player's motorbike (the catalogue's first before one is chosen), its own template with its
// saved paint, without the ride's behaviours: it only stands and turns, and is made again as the
// garage changes it.
void BuildShowBike(engine::GameObject& stage) {
    engine::GameObject& bike = engine::GameObject::Create("ShowBike", stage);
    bike.transform().SetLocalPosition({0.0f, PlinthHeight, 0.0f});
    bike.transform().SetLocalScale(glm::vec3(game::CarController::InstantiateScale));
    auto& turn = bike.AddComponent<game::Turntable>();
    turn.angleDegrees = -145.0f;
    bike.transform().SetLocalEulerAngles({0.0f, turn.angleDegrees, 0.0f});
    bike.AddComponent<game::ShowBike>();
}

void BuildBackdrop(engine::Scene& scene) {
    const LightingPreset lighting = LightingFor(BackdropMap, BackdropTime);
    ApplyLighting(lighting);

    engine::GameObject& cameraObject = scene.CreateObject("MenuCamera");
    cameraObject.transform().SetPosition(CameraAt);
    cameraObject.transform().LookAt(CameraLooksAt);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    camera.nearClipPlane = 0.2f;
    camera.farClipPlane = 400.0f;
    camera.clearColor = glm::vec4(lighting.skyColor, 1.0f);

    engine::GameObject& world = scene.CreateObject("Backdrop");
    const engine::MaterialPtr worldMaterial = Plain("menu_world");
    const engine::MaterialPtr glow = Plain("menu_lights");
    glow->SetFloat("_IsBright", 1.0f);
    glow->SetFloat("_Emission", 1.0f);

    // The road runs away from the camera behind the plinth; the city stands along it.
    engine::GameObject& road = Renderer(
        world, "road", BuildRoadSurface(BackdropMap, RoadLengthMetres, "menu_road"), worldMaterial);
    road.transform().SetLocalPosition({0.0f, -0.02f, -8.0f});
    if (auto roads = RoadCatalogue::Load()) {
        if (const RoadMap* city = RoadCatalogue::Find(roads.Value(), BackdropMap);
            city != nullptr && !city->tiles.empty()) {
            float z = -8.0f;
            for (const RoadTile& tile : city->tiles) {
                if (z > RoadLengthMetres - 8.0f) {
                    break;
                }
                const SceneryModel scenery = BuildScenery(BackdropMap, tile);
                engine::GameObject& piece = engine::GameObject::Create(tile.name, world);
                piece.transform().SetLocalPosition({0.0f, 0.0f, z});
                Renderer(piece, "scenery", scenery.scenery, worldMaterial);
                for (const SceneryModel::Glow& lamp : scenery.glows) {
                    Renderer(piece, lamp.name, lamp.mesh, glow);
                }
                z += tile.length;
            }
        }
    } else {
        // The stage still stands on the road without the city behind it.
        engine::Log::Warning("menu: no scenery behind the stage: {}", roads.Error());
    }

    engine::GameObject& stage = engine::GameObject::Create("Stage", world);
    stage.transform().SetLocalPosition(PlinthAt);
    Renderer(stage, "plinth", BuildPlinth(), worldMaterial);
    Renderer(stage, "rim", BuildPlinthRim(), glow);
    BuildShowBike(stage);
}

// The framing of the motorbike pictures for race cards: a bike's front right three-quarters
// by an orthographic camera, far below the world so no other camera sees it.
void BuildCarPictureCamera(engine::Scene& scene) {
    engine::GameObject& rig = scene.CreateObject("MultiPlayerRenderCamera");
    auto& pictures = rig.AddComponent<game::MultiPlayerRenderCamera>();
    engine::GameObject& carPos = engine::GameObject::Create("carPos", rig);
    carPos.transform().SetPosition({0.0f, -500.0f, 0.0f});
    engine::GameObject& view = engine::GameObject::Create("camOrtho", rig);
    view.transform().SetPosition(glm::vec3(3.0f, 1.8f, 3.2f) + carPos.transform().Position());
    view.transform().LookAt(carPos.transform().Position() + glm::vec3(0.0f, 0.6f, 0.0f));
    auto& camera = view.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 20.0f;
    camera.SetEnabled(false);
    pictures.carPosTransform = &carPos.transform();
    pictures.camOrtho = &camera;
}

}  // namespace

// [Section] Scene

void BuildMenuScene(engine::Scene& scene) {
    scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    BuildBackdrop(scene);

    engine::GameObject& interface = scene.CreateObject("MenuUI");
    // The bonus first: the main screen asks it at once whether today's reward is due.
    ui::BuildDailyBonusScreen(interface);
    ui::BuildDailyGiftScreen(interface);
    ui::BuildCaseScreen(interface);
    const ui::MenuScreens menu = ui::BuildMenuScreens(interface);
    ui::BuildStoreScreen(interface, menu.menu);
    const ui::CareerScreens career = ui::BuildCareerScreens(interface);
    if (career.currencyBar != nullptr) {
        ui::BuildCurrencyBar(*career.currencyBar, *menu.menu);
    }
    // The garage shows the motorbikes' own templates on its turntable.
    RegisterMotorbikePrefabs();
    const GarageSet garage = BuildGarageSet(scene);
    BuildCarPictureCamera(scene);
    ui::BuildGarageScreen(interface, *garage.set, *garage.carContainer);
    game::PopupController& popup = ui::BuildPopupScreen(interface);
    if (popup.container != nullptr) {
        auto& layer = popup.container->AddComponent<engine::FocusLayer>();
        layer.priority = PopupFocusPriority;
    }
    ui::BuildSettingsScreen(interface);
    ui::BuildProfileScreen(interface);
    // Hidden until the menu leaves for a race; the race scene covers itself with its own.
    ui::BuildLoadingScreen(interface);
    // The run's one interface sound player: made here when the menu is the run's first scene
    // with sounds, kept when a race made it.
    CreateMenuSound();
}

// [Section] Registration

void RegisterMenuScene() {
    engine::SceneManager::RegisterScene(std::string(game::MainMenuSceneName), BuildMenuScene);
}

}  // namespace content
