// Builds the start-up scene (title, loader, services, consent) and the story scene: a rider
// waiting at a red light on a city avenue at night, the light turning green, the launch, and a
// closing shot over the bridge with the skyline behind, between letterbox bars.
//
// Index: [Section] Start-up · Story set · Story clips · Story screen · Registration
#include "content/scenes/StartupScenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/models/MeshKit.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/RiderPrefab.h"
#include "content/scenes/Lighting.h"
#include "content/scenes/RaceScenes.h"
#include "content/screens/AdvertScreens.h"
#include "content/screens/UiKit.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/WebViewWarmup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "game/data/DataController.h"
#include "game/menus/IntroController.h"
#include "game/menus/LoaderController.h"
#include "game/menus/ScenarioController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/services/AdvertScreens.h"
#include "game/services/CloudServicesManager.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

using engine::GameObject;
using engine::UiAnimatedProperty;
using engine::UiAnimationEvent;
using engine::UiAnimationTrack;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr vec2 Centre{0.5f, 0.5f};
constexpr vec4 Backdrop{0.03f, 0.035f, 0.05f, 1.0f};
constexpr vec4 SoftWhite{0.82f, 0.84f, 0.9f, 1.0f};

// [Section] Start-up

// One per process: the objects that survive loads are made once and found again after.
template <typename T>
T& Surviving(const char* name) {
    if (T* alive = engine::SceneManager::FindComponent<T>(true)) {
        return *alive;
    }
    GameObject& object = GameObject::Create(name);
    engine::SceneManager::DontDestroyOnLoad(object);
    return object.AddComponent<T>();
}

// The title on a dark backdrop while the services come up.
void BuildStartupPicture(GameObject& canvas) {
    ui::RegisterSprites();
    ui::Filler(canvas, "backdrop").gameObject().AddComponent<engine::Image>().color = Backdrop;
    ui::Picture(canvas, "glow", ui::ShadeSprite, {0.18f, 0.11f, 0.02f, 0.9f}, {0.5f, 0.0f},
                {0.0f, 0.0f}, {10.0f, 10.0f})
        .rectTransform()
        .Stretch(0.0f, 0.0f, 0.0f, 330.0f);
    engine::Text& title =
        ui::Label(canvas, "title", "LANESPLIT", 96.0f, Centre, {0.0f, 30.0f}, {1000.0f, 120.0f},
                  engine::TextAnchor::MiddleCenter, ui::Yellow);
    title.minFontSize = 40.0f;
    ui::Picture(canvas, "stripe", ui::WhiteSprite, ui::Yellow, Centre, {0.0f, -42.0f},
                {420.0f, 4.0f});
    ui::BindTerm(ui::Label(canvas, "loading", "", 24.0f, Centre, {0.0f, -80.0f}, {600.0f, 36.0f},
                           engine::TextAnchor::MiddleCenter, SoftWhite),
                 "loading", true);
}

// While the skip button shows, it has the keys and the pad (Enter, Space or A skip).
void FocusWhileShown(const ui::ButtonParts& skip) {
    auto& layer = skip.background->gameObject().AddComponent<engine::FocusLayer>();
    layer.defaultSelection = &skip.background->gameObject();
}

// The intro screen: asleep in the start-up scene (no flow opens it), with its skip control and
// loading line.
void BuildIntro(GameObject& canvas) {
    GameObject& intro = ui::Filler(canvas, "intro").gameObject();
    intro.SetActive(false);
    intro.AddComponent<engine::Image>().color = Backdrop;
    auto& controller = intro.AddComponent<game::IntroController>();
    GameObject& loading = ui::Label(intro, "loading", "", 24.0f, {1.0f, 0.0f}, {-40.0f, 40.0f},
                                    {300.0f, 36.0f}, engine::TextAnchor::MiddleRight, SoftWhite)
                              .gameObject();
    ui::BindTerm(*loading.GetComponent<engine::Text>(), "loading", true);
    loading.SetActive(false);
    controller.loading = &loading;
    ui::ButtonParts skip = ui::MakeButton(intro, "skip", " ", ui::Gray, {1.0f, 1.0f},
                                          {-40.0f, -40.0f}, {200.0f, 60.0f});
    ui::BindTerm(*skip.label, "story_skip", true);
    (void)skip.button->onClick.Add([&controller] { controller.Skip(); });
    FocusWhileShown(skip);
}

void BuildStartupScene(engine::Scene& scene, const StartupSceneOptions& options) {
    // On a phone the platform starts it at launch; once per process, so this is a no-op then.
    engine::WebViewWarmup::Start();
    // First, so touches reach the consent form before anything else updates.
    scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    BuildStartupPicture(canvas);
    BuildIntro(canvas);
    if (options.adverts &&
        engine::SceneManager::FindComponent<game::AdvertScreens>(true) == nullptr) {
        BuildAdvertScreens();
    }
    auto& loader = scene.CreateObject("Loader").AddComponent<game::LoaderController>();
    loader.cloudServicesManager = &Surviving<game::CloudServicesManager>("CloudServicesManager");
    loader.adManager = &Surviving<game::AdManager>("AdManager");
}

// [Section] Story set

// Metres along the road where the rider waits: the stop line of the first crossing.
constexpr float StopLineZ = 0.0f;
constexpr float RiderLaneX = 1.45f;         // the inner right lane
constexpr float LaunchSeconds = 5.2f;       // the light turns green
constexpr float LaunchAcceleration = 7.5f;  // m/s²: a hard launch, about 100 km/h in 4 s
constexpr float TopSpeed = 31.0f;           // m/s, about 110 km/h
constexpr float WheelRadius = 0.31f;        // m

// The rider's distance past the start at `seconds` into the opening clip.
float OpeningRiderZ(float seconds) {
    const float t = std::max(0.0f, seconds - LaunchSeconds);
    const float accelerating = TopSpeed / LaunchAcceleration;
    if (t < accelerating)
        return StopLineZ - 1.5f + 0.5f * LaunchAcceleration * t * t;
    return StopLineZ - 1.5f + 0.5f * TopSpeed * accelerating + TopSpeed * (t - accelerating);
}

// The closing shot rides the bridge at top speed.
constexpr float ClosingStartZ = 170.0f;
float ClosingRiderZ(float seconds) {
    return ClosingStartZ + TopSpeed * seconds;
}

// Lamps shine unlit; an alpha below 1 blends (a halo).
engine::MaterialPtr Glow(const char* name, vec4 colour) {
    auto material = std::make_shared<engine::Material>(name);
    material->color = colour;
    material->SetFloat("_IsBright", 1.0f);
    material->SetFloat("_Emission", 1.0f);
    return material;
}

void AddMesh(GameObject& parent, std::string name, engine::MeshPtr mesh,
             const engine::MaterialPtr& material, vec3 at = vec3(0.0f)) {
    GameObject& object = GameObject::Create(std::move(name), parent);
    object.transform().SetLocalPosition(at);
    object.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
}

// A signal gantry over the right-hand lanes, facing the waiting rider, with its three lamps as
// objects of their own so the clips can change the light: dark glass always, the lit lamp over
// it while it shines.
void BuildSignal(GameObject& set, const char* name, vec3 base, float side) {
    GameObject& signal = GameObject::Create(name, set);
    signal.transform().SetLocalPosition(base);
    MeshKit frame;
    frame.SetColor(vec3(0.16f, 0.17f, 0.19f));
    frame.Cylinder({0.0f, 3.0f, 0.0f}, 0.14f, 6.0f, 8);
    frame.Box({-side * 3.0f, 5.9f, 0.0f}, {6.0f, 0.15f, 0.15f});
    const vec3 head{-side * 4.6f, 5.1f, 0.0f};
    frame.Box(head, {0.5f, 1.35f, 0.38f});
    frame.SetColor(vec3(0.05f, 0.05f, 0.06f));
    for (int i = 0; i < 3; ++i)
        frame.Box(head + vec3(0.0f, 0.42f - 0.42f * static_cast<float>(i), -0.2f),
                  {0.3f, 0.3f, 0.04f});
    AddMesh(signal, "frame", frame.Build(std::string(name) + "_frame"),
            std::make_shared<engine::Material>("signal_frame"));
    const struct {
        const char* name;
        vec3 colour;
        float y;
    } lamps[] = {{"red", {1.0f, 0.12f, 0.08f}, 0.42f},
                 {"amber", {1.0f, 0.62f, 0.08f}, 0.0f},
                 {"green", {0.2f, 1.0f, 0.45f}, -0.42f}};
    for (const auto& lamp : lamps) {
        MeshKit lit;
        lit.Box({0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.05f});
        const vec3 at = head + vec3(0.0f, lamp.y, -0.23f);
        AddMesh(signal, lamp.name, lit.Build(std::string(name) + "_" + lamp.name),
                Glow("signal_lamp", vec4(lamp.colour, 1.0f)), at);
        // A soft halo in front of the glass, so the lamp reads from far down the avenue; the
        // housing hides it from behind.
        MeshKit halo;
        halo.Box({0.0f, 0.0f, 0.0f}, {0.46f, 0.46f, 0.01f});
        AddMesh(*signal.Find(lamp.name), "halo", halo.Build(std::string(name) + "_halo"),
                Glow("signal_halo", vec4(lamp.colour, 0.35f)), {0.0f, 0.0f, -0.05f});
    }
}

// The avenue, the crossing and the bridge: the city's own road pieces end to end, the block
// pieces left out (their signals would glow all three lamps at once).
void BuildRoad(GameObject& set) {
    const std::vector<RoadPiece> pieces = RegisterRoadPieces(game::MapType::City);
    std::vector<const RoadPiece*> open;
    for (const RoadPiece& piece : pieces) {
        if (piece.path.find("block") == std::string::npos &&
            piece.path.find("tunnel") == std::string::npos)
            open.push_back(&piece);
    }
    if (open.empty())
        return;
    GameObject& road = GameObject::Create("Road", set);
    float z = -120.0f;
    const float end = ClosingRiderZ(5.0f) + 300.0f;
    // The bridge is wanted under the closing shot: lay pieces in turn, the bridge from 160 m on.
    for (std::size_t i = 0; z < end; ++i) {
        const RoadPiece* piece = open[i % open.size()];
        if (z >= ClosingStartZ - 20.0f && z < ClosingStartZ + 140.0f) {
            for (const RoadPiece* candidate : open) {
                if (candidate->path.find("bridge") != std::string::npos)
                    piece = candidate;
            }
        }
        if (GameObject* copy = engine::Resources::Instantiate(piece->path, road)) {
            copy->transform().SetLocalPosition({0.0f, 0.0f, z});
        }
        z += piece->lengthMetres;
    }
}

// The player's motorbike with the rider on it, lit for the night; its own controller asleep:
// the clips move it.
GameObject* BuildBike(GameObject& set, std::string& model) {
    RegisterMotorbikePrefabs();
    RegisterRiderPrefab();
    const game::ApplicationController* app = game::ApplicationController::Instance();
    model = game::DataController::LastSelectedCarModel();
    if (app != nullptr && !app->cars.empty())
        model = game::ApplicationController::GetCarWithModel(model).model;
    GameObject& holder = GameObject::Create("Bike", set);
    GameObject* bike = engine::Resources::Instantiate("Cars/" + model, holder);
    if (bike == nullptr) {
        engine::Log::Warning("story: no motorbike \"{}\"; the road rides empty", model);
        return nullptr;
    }
    auto* car = bike->GetComponent<game::CarController>();
    if (car != nullptr) {
        car->SetEnabled(false);
        if (app != nullptr && !app->cars.empty()) {
            const game::CarData& data = game::ApplicationController::GetCarWithModel(model);
            car->SetColor(data.LastSelectedColor());
            car->SetTires(data.LastSelectedTire());
        }
        car->SetLights(true);
        if (car->bodyTransform != nullptr && engine::Resources::Contains("Driver/Rider")) {
            engine::Resources::Instantiate("Driver/Rider", car->bodyTransform->gameObject());
        }
    }
    return bike;
}

// [Section] Story clips

// Keys of a value sampled every `step` seconds from 0 to `duration`.
std::vector<engine::UiAnimationKey> Sampled(float duration, const std::function<float(float)>& at,
                                            float step = 0.1f) {
    std::vector<engine::UiAnimationKey> keys;
    for (float t = 0.0f; t < duration + step * 0.5f; t += step) {
        const float time = std::min(t, duration);
        keys.push_back({time, at(time)});
    }
    return keys;
}

UiAnimationTrack Keys(std::string path, UiAnimatedProperty property,
                      std::vector<engine::UiAnimationKey> keys) {
    return {std::move(path), property, std::move(keys), std::nullopt};
}

UiAnimationTrack Hold(std::string path, UiAnimatedProperty property, float value) {
    return Keys(std::move(path), property, {{0.0f, value}});
}

// Where the camera is and what it looks at, at a time of the clip.
struct Shot {
    std::function<vec3(float)> eye;
    std::function<vec3(float)> target;
};

// The camera's six tracks for a shot: its position, and the yaw and pitch that aim it at the
// target, unwrapped so the angles turn the short way between keys.
void AddCameraTracks(std::vector<UiAnimationTrack>& tracks, const std::string& camera,
                     float duration, const Shot& shot) {
    const auto angles = [&shot](float t) {
        const vec3 look = shot.target(t) - shot.eye(t);
        return engine::EulerAngles(engine::LookRotation(look));
    };
    const auto unwrap = [](std::vector<engine::UiAnimationKey> keys) {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            while (keys[i].value - keys[i - 1].value > 180.0f)
                keys[i].value -= 360.0f;
            while (keys[i].value - keys[i - 1].value < -180.0f)
                keys[i].value += 360.0f;
        }
        return keys;
    };
    tracks.push_back(Keys(camera, UiAnimatedProperty::LocalPositionX,
                          Sampled(duration, [&](float t) { return shot.eye(t).x; })));
    tracks.push_back(Keys(camera, UiAnimatedProperty::LocalPositionY,
                          Sampled(duration, [&](float t) { return shot.eye(t).y; })));
    tracks.push_back(Keys(camera, UiAnimatedProperty::LocalPositionZ,
                          Sampled(duration, [&](float t) { return shot.eye(t).z; })));
    tracks.push_back(Keys(camera, UiAnimatedProperty::LocalEulerX,
                          unwrap(Sampled(duration, [&](float t) { return angles(t).x; }))));
    tracks.push_back(Keys(camera, UiAnimatedProperty::LocalEulerY,
                          unwrap(Sampled(duration, [&](float t) { return angles(t).y; }))));
    tracks.push_back(Hold(camera, UiAnimatedProperty::LocalEulerZ, 0.0f));
}

// The bike along its lane, its wheels turning with the distance ridden.
void AddBikeTracks(std::vector<UiAnimationTrack>& tracks, const std::string& bike, float duration,
                   const std::function<float(float)>& riderZ) {
    if (bike.empty())
        return;
    tracks.push_back(Hold(bike, UiAnimatedProperty::LocalPositionX, RiderLaneX));
    tracks.push_back(Keys(bike, UiAnimatedProperty::LocalPositionZ, Sampled(duration, riderZ)));
    const auto spin = [&riderZ](float t) {
        return glm::degrees((riderZ(t) - riderZ(0.0f)) / WheelRadius);
    };
    for (const char* wheel : {"/pivotOrbit/body/tire_front", "/pivotOrbit/body/tire_rear"}) {
        tracks.push_back(
            Keys(bike + wheel, UiAnimatedProperty::LocalEulerX, Sampled(duration, spin, 0.05f)));
    }
}

// The letterbox bars in place, and the skip button and the title as each clip wants them.
constexpr float BarHeight = 92.0f;
void AddBarTracks(std::vector<UiAnimationTrack>& tracks, bool slideIn) {
    const std::vector<engine::UiAnimationKey> top =
        slideIn ? std::vector<engine::UiAnimationKey>{{0.0f, BarHeight}, {1.2f, 0.0f}}
                : std::vector<engine::UiAnimationKey>{{0.0f, 0.0f}};
    std::vector<engine::UiAnimationKey> bottom = top;
    for (auto& key : bottom)
        key.value = -key.value;
    tracks.push_back(Keys("Screen/cinematicTop", UiAnimatedProperty::AnchoredPositionY, top));
    tracks.push_back(Keys("Screen/cinematicBottom", UiAnimatedProperty::AnchoredPositionY, bottom));
}

// The opening: the wait at the red light, a cut, the green and the launch with a chase.
constexpr float OpeningSeconds = 9.0f;
constexpr float CutSeconds = 4.45f;

vec3 OpeningEye(float t) {
    if (t < CutSeconds) {
        // From low behind the waiting rider round to his left, the red light ahead.
        const float u = t / CutSeconds;
        const float a = glm::radians(-165.0f + 55.0f * u);
        const float r = 6.5f - 2.0f * u;
        return {RiderLaneX + std::sin(a) * r, 0.8f + 0.6f * u,
                OpeningRiderZ(0.0f) + std::cos(a) * r};
    }
    // Low behind him on the right: the light goes green over his lane, he launches and the
    // camera gives chase, falling behind.
    const float u = std::clamp((t - LaunchSeconds) / 3.0f, 0.0f, 1.0f);
    return {RiderLaneX + 2.4f - 0.8f * u, 0.7f + 0.4f * u,
            OpeningRiderZ(0.0f) - 6.0f + 0.55f * (OpeningRiderZ(t) - OpeningRiderZ(0.0f))};
}

vec3 OpeningTarget(float t) {
    if (t < CutSeconds) {
        // Between the rider and the light over his lane.
        const float u = t / CutSeconds;
        return {RiderLaneX + 0.8f - 0.5f * u, 2.6f - 1.0f * u,
                OpeningRiderZ(0.0f) + 2.5f - 1.5f * u};
    }
    // From the light down to the rider and the road ahead of him.
    const float u = std::clamp((t - LaunchSeconds) / 1.5f, 0.0f, 1.0f);
    return {RiderLaneX + 0.6f - 0.4f * u, 2.6f - 1.5f * u, OpeningRiderZ(t) + 3.0f + 2.0f * u};
}

// The lamps of both signals: red, amber for 0.6 s, then green as the rider goes.
constexpr float AmberSeconds = LaunchSeconds - 0.6f;
void AddSignalTracks(std::vector<UiAnimationTrack>& tracks, bool green) {
    constexpr float Switch = 0.01f;  // s: a lamp goes on as the one before goes off
    for (const char* signal : {"Set/SignalRight", "Set/SignalLeft"}) {
        const std::string path(signal);
        if (green) {
            tracks.push_back(Hold(path + "/red", UiAnimatedProperty::Active, 0.0f));
            tracks.push_back(Hold(path + "/amber", UiAnimatedProperty::Active, 0.0f));
            tracks.push_back(Hold(path + "/green", UiAnimatedProperty::Active, 1.0f));
            continue;
        }
        tracks.push_back(Keys(path + "/red", UiAnimatedProperty::Active,
                              {{AmberSeconds, 1.0f}, {AmberSeconds + Switch, 0.0f}}));
        tracks.push_back(Keys(path + "/amber", UiAnimatedProperty::Active,
                              {{AmberSeconds, 0.0f},
                               {AmberSeconds + Switch, 1.0f},
                               {LaunchSeconds, 1.0f},
                               {LaunchSeconds + Switch, 0.0f}}));
        tracks.push_back(Keys(path + "/green", UiAnimatedProperty::Active,
                              {{LaunchSeconds, 0.0f}, {LaunchSeconds + Switch, 1.0f}}));
    }
}

void AddOpeningClip(engine::UiAnimation& anim, const std::string& bike) {
    std::vector<UiAnimationTrack> tracks;
    AddCameraTracks(tracks, "Set/Camera", OpeningSeconds, {OpeningEye, OpeningTarget});
    AddBikeTracks(tracks, bike, OpeningSeconds, OpeningRiderZ);
    AddSignalTracks(tracks, false);
    AddBarTracks(tracks, true);
    tracks.push_back(Hold("Screen/title", UiAnimatedProperty::GraphicAlpha, 0.0f));
    anim.AddClip("scenario_1", OpeningSeconds, std::move(tracks),
                 {{CutSeconds - 0.45f, "hideScreen", 0.4f},
                  {CutSeconds, "openScreen", 0.4f},
                  {OpeningSeconds - 0.6f, "hideScreen", 0.6f},
                  {OpeningSeconds, "endScenario", 0.0f}});
}

// The closing shot: the rider over the bridge at speed, the camera rising behind him to show
// the towers ahead, and the game's name.
constexpr float ClosingSeconds = 4.2f;

vec3 ClosingEye(float t) {
    const float rise = std::sin(std::min(1.0f, t / ClosingSeconds) * 1.4f);
    return {RiderLaneX - 2.5f + 1.5f * t / ClosingSeconds, 1.8f + 5.5f * rise,
            ClosingRiderZ(t) - 7.5f - 3.0f * rise};
}

vec3 ClosingTarget(float t) {
    return {RiderLaneX, 1.0f, ClosingRiderZ(t) + 12.0f};
}

void AddClosingClip(engine::UiAnimation& anim, const std::string& bike) {
    std::vector<UiAnimationTrack> tracks;
    AddCameraTracks(tracks, "Set/Camera", ClosingSeconds, {ClosingEye, ClosingTarget});
    AddBikeTracks(tracks, bike, ClosingSeconds, ClosingRiderZ);
    AddSignalTracks(tracks, true);
    AddBarTracks(tracks, false);
    tracks.push_back(Keys("Screen/title", UiAnimatedProperty::GraphicAlpha,
                          {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}}));
    anim.AddClip(
        "scenario_2", ClosingSeconds, std::move(tracks),
        {{ClosingSeconds - 1.1f, "hideScreen", 1.0f}, {ClosingSeconds - 0.05f, "goToMenu", 0.0f}});
}

// [Section] Story screen

void BuildStoryScreen(GameObject& root, game::ScenarioController& story) {
    ui::RegisterSprites();
    GameObject& screen = GameObject::Create("Screen", root);
    screen.AddComponent<engine::RectTransform>().Stretch();
    screen.AddComponent<engine::Canvas>();

    engine::Text& title = ui::Label(screen, "title", "LANESPLIT", 72.0f, Centre, {0.0f, 60.0f},
                                    {900.0f, 100.0f}, engine::TextAnchor::MiddleCenter, ui::Yellow);
    title.color.a = 0.0f;
    title.raycastTarget = false;

    const auto bar = [&screen](const char* name, float anchorY) -> GameObject& {
        engine::Image& image = ui::Picture(screen, name, "", {0.0f, 0.0f, 0.0f, 1.0f},
                                           {0.5f, anchorY}, {0.0f, 0.0f}, {0.0f, BarHeight});
        image.rectTransform().SetAnchors({0.0f, anchorY}, {1.0f, anchorY});
        image.raycastTarget = false;
        return image.gameObject();
    };
    story.cinematicTop = &bar("cinematicTop", 1.0f);
    story.cinematicBottom = &bar("cinematicBottom", 0.0f);

    ui::ButtonParts skip = ui::MakeButton(screen, "skipButton", " ", {1.0f, 1.0f, 1.0f, 0.16f},
                                          {1.0f, 0.0f}, {-36.0f, 20.0f}, {170.0f, 52.0f}, 24.0f);
    ui::BindTerm(*skip.label, "story_skip", true);
    (void)skip.button->onClick.Add([&story] { story.ButtonSkip(); });
    story.skipButton = &skip.background->gameObject();
    FocusWhileShown(skip);

    engine::Image& black =
        ui::Filler(screen, "blackScreen").gameObject().AddComponent<engine::Image>();
    black.color = {0.0f, 0.0f, 0.0f, 1.0f};
    black.raycastTarget = false;
    story.blackScreen = &black;

    GameObject& loading = ui::Label(screen, "loading", "", 24.0f, {1.0f, 0.0f}, {-40.0f, 30.0f},
                                    {300.0f, 36.0f}, engine::TextAnchor::MiddleRight, SoftWhite)
                              .gameObject();
    ui::BindTerm(*loading.GetComponent<engine::Text>(), "loading", true);
    loading.SetActive(false);
    story.loadingGO = &loading;
}

void BuildStoryScene(engine::Scene& scene) {
    const LightingPreset lighting = LightingFor(game::MapType::City, game::TimeOfDay::Night);
    ApplyLighting(lighting);
    scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();

    GameObject& root = scene.CreateObject("Story");
    auto& story = root.AddComponent<game::ScenarioController>();
    auto& anim = root.AddComponent<engine::UiAnimation>();
    story.anim = &anim;

    GameObject& set = GameObject::Create("Set", root);
    set.SetActive(false);
    story.sceneContainer = &set;
    BuildRoad(set);
    BuildSignal(set, "SignalRight", {8.3f, 0.15f, StopLineZ + 2.0f}, 1.0f);
    BuildSignal(set, "SignalLeft", {-8.3f, 0.15f, StopLineZ + 2.0f}, -1.0f);
    std::string model;
    GameObject* bike = BuildBike(set, model);

    GameObject& cameraObject = GameObject::Create("Camera", set);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 52.0f;
    camera.nearClipPlane = 0.2f;
    camera.farClipPlane = 900.0f;
    camera.clearColor = vec4(lighting.skyColor, 1.0f);

    // The bike's engine and the music, from the player's motorbike and the race tracks.
    auto& engineSound = cameraObject.AddComponent<engine::AudioSource>();
    std::string soundId = "default";
    if (const auto* app = game::ApplicationController::Instance();
        app != nullptr && !app->cars.empty())
        soundId = game::ApplicationController::GetCarWithModel(model).engineSoundID;
    engineSound.SetClip(engine::AudioClips::Load("Sounds/Car/" + soundId + "_on"));
    engineSound.SetLoop(true);
    engineSound.SetVolume(0.0f);
    engineSound.Play();
    story.carAudio = &engineSound;
    GameObject& musicObject = GameObject::Create("Music", root);
    auto& music = musicObject.AddComponent<engine::AudioSource>();
    const std::vector<std::string> tracks = RaceMusicPaths();
    if (!tracks.empty())
        music.SetClip(engine::AudioClips::Load(tracks.back()));
    music.SetLoop(true);
    music.SetVolume(0.7f);
    story.music = &music;

    BuildStoryScreen(root, story);
    const std::string bikePath = bike != nullptr ? "Set/Bike/" + bike->Name() : "";
    AddOpeningClip(anim, bikePath);
    AddClosingClip(anim, bikePath);
}

}  // namespace

// [Section] Registration

void RegisterStartupScenes(const StartupSceneOptions& options) {
    engine::SceneManager::RegisterScene(
        std::string(game::StartupSceneName),
        [options](engine::Scene& scene) { BuildStartupScene(scene, options); });
    engine::SceneManager::RegisterScene(std::string(game::ScenarioSceneName), BuildStoryScene);
}

}  // namespace content
