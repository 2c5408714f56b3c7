// Builds the weather templates, the lens pictures and the race camera.
//
// Index: [Section] Lens pictures · Rain and snow · Lightning · Race camera
#include "content/prefabs/EffectPrefabs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/models/MeshKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LensOverlay.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/controls/CameraController.h"
#include "game/effects/LightningController.h"
#include "game/effects/RainController.h"
#include "game/effects/SnowController.h"

namespace content {
namespace {

constexpr const char* RainPath = "Effects/Rain";
constexpr const char* SnowPath = "Effects/Snow";
constexpr const char* RainClipPath = "Sounds/Weather/rain";
constexpr const char* ThunderClipPaths[] = {"Sounds/Weather/thunder_1", "Sounds/Weather/thunder_2",
                                            "Sounds/Weather/thunder_3"};

// Lens pictures are 512 px a side: round, soft drops even stretched over a wide window.
constexpr int LensTextureSize = 512;

// Where the camera waits before the run places it: behind the start lane (x 1.45 m).
constexpr glm::vec3 CameraStartPosition{1.45f, 2.0f, -3.0f};

// [Section] Lens pictures

// Soft round spots of light on a clear picture: water drops (small, bluish, bright rims) or
// snow flakes (white, fuzzy). Seeded, so every run draws the same lens.
std::vector<std::uint8_t> LensSpots(std::uint32_t seed, int count, float minRadius, float maxRadius,
                                    glm::vec3 tint, bool rim) {
    const int size = LensTextureSize;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    engine::Random random(seed);
    for (int spot = 0; spot < count; ++spot) {
        const float cx = random.Range(0.0f, static_cast<float>(size));
        const float cy = random.Range(0.0f, static_cast<float>(size));
        const float radius = random.Range(minRadius, maxRadius);
        const int x0 = std::max(0, static_cast<int>(cx - radius) - 1);
        const int x1 = std::min(size - 1, static_cast<int>(cx + radius) + 1);
        const int y0 = std::max(0, static_cast<int>(cy - radius) - 1);
        const int y1 = std::min(size - 1, static_cast<int>(cy + radius) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / radius;
                if (d >= 1.0f) {
                    continue;
                }
                // A drop is clear in the middle with a faint rim fading out at its very edge; a
                // flake fades from its centre.
                const float edge = std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f);
                const float alpha =
                    rim ? (0.05f + 0.3f * d * d * d) * edge : 0.8f * (1.0f - d * d) * (1.0f - d);
                const std::size_t at = static_cast<std::size_t>((y * size + x) * 4);
                const auto old = static_cast<float>(rgba[at + 3]) / 255.0f;
                const float a = std::max(old, alpha);
                rgba[at + 0] = static_cast<std::uint8_t>(255.0f * tint.r);
                rgba[at + 1] = static_cast<std::uint8_t>(255.0f * tint.g);
                rgba[at + 2] = static_cast<std::uint8_t>(255.0f * tint.b);
                rgba[at + 3] = static_cast<std::uint8_t>(255.0f * a);
            }
        }
    }
    return rgba;
}

void RegisterLensPictures() {
    if (!engine::Textures::Contains(WaterDropsTexturePath)) {
        auto drops = std::make_shared<engine::Texture>(
            LensTextureSize, LensTextureSize,
            LensSpots(0xD209u, 30, 3.0f, 9.0f, {0.85f, 0.92f, 1.0f}, true));
        drops->repeat = false;
        engine::Textures::Register(WaterDropsTexturePath, drops);
    }
    if (!engine::Textures::Contains(SnowDropsTexturePath)) {
        auto flakes = std::make_shared<engine::Texture>(
            LensTextureSize, LensTextureSize,
            LensSpots(0x5F0Au, 30, 3.0f, 9.0f, {1.0f, 1.0f, 1.0f}, false));
        flakes->repeat = false;
        engine::Textures::Register(SnowDropsTexturePath, flakes);
    }
}

// [Section] Rain and snow

engine::GameObject& BuildRain(engine::Scene& scene) {
    engine::GameObject& root = scene.CreateObject("Rain");
    // The streaks fall through a volume of their own from 7 m down to the road ahead of the
    // rider: from the effect's spot 10 m up they would sheet across the whole sky.
    engine::GameObject& drops = engine::GameObject::Create("Drops", root);
    drops.transform().SetLocalPosition({0.0f, -6.5f, -4.0f});
    auto& rain = drops.AddComponent<engine::ParticleSystem>();
    rain.startLifetime = 1.0f;  // s: a streak crosses the fall in about a second
    rain.startSize = 0.02f;     // m across: thin lines, not ribbons
    // Grey-blue and faint: the scene's light sets how bright the streaks are (WeatherEffect).
    rain.startColor = {0.72f, 0.78f, 0.88f, 0.4f};
    rain.maxParticles = 3200;  // the top rate, 3000/s, for a second
    rain.playOnAwake = true;
    auto& rainShape = drops.AddComponent<engine::ParticleShape>();
    rainShape.boxSize = {16.0f, 7.0f, 40.0f};  // over the road and a little beyond it
    rainShape.spreadDegrees = 4.0f;
    rainShape.gravity = {0.0f, -20.0f, 0.0f};
    rainShape.stretchSeconds = 0.025f;
    rain.Play();

    engine::GameObject& sprayObject = engine::GameObject::Create("Spray", root);
    sprayObject.transform().SetLocalPosition({0.0f, -9.8f, -6.0f});  // just above the road
    auto& spray = sprayObject.AddComponent<engine::ParticleSystem>();
    // Fine mist thrown up off the wet road: small and faint, so it never reads as blots.
    spray.startLifetime = 0.5f;
    spray.startSize = 0.1f;
    spray.startColor = {0.8f, 0.82f, 0.86f, 0.14f};
    spray.maxParticles = 700;
    spray.startSpeed = 1.0f;
    spray.playOnAwake = true;
    auto& sprayShape = sprayObject.AddComponent<engine::ParticleShape>();
    sprayShape.boxSize = {10.0f, 0.1f, 30.0f};
    sprayShape.spreadDegrees = 60.0f;
    sprayShape.gravity = {0.0f, -1.0f, 0.0f};
    sprayShape.endSizeFactor = 1.6f;
    sprayShape.endAlpha = 0.0f;
    spray.Play();

    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.SetClip(engine::AudioClips::Load(RainClipPath));
    sound.SetLoop(true);

    auto& controller = root.AddComponent<game::RainController>();
    controller.spitParticleSystem = &spray;
    controller.rainSound = &sound;
    return root;
}

engine::GameObject& BuildSnow(engine::Scene& scene) {
    engine::GameObject& root = scene.CreateObject("Snow");
    // The flakes fall from a volume of their own, below and a little behind the effect's spot:
    // from half a metre to 4.5 m over the road ahead of the rider, so they drift and streak past
    // in front of the camera, not across the sky.
    engine::GameObject& flakes = engine::GameObject::Create("Flakes", root);
    flakes.transform().SetLocalPosition({0.0f, -7.5f, -4.0f});
    auto& snow = flakes.AddComponent<engine::ParticleSystem>();
    snow.startLifetime = 2.0f;  // s: flakes drift down slowly
    snow.startSize = 0.04f;     // m: small soft flakes
    // White, dimmed by the scene's light (WeatherEffect): pale blue under the moon.
    snow.startColor = {1.0f, 1.0f, 1.0f, 0.75f};
    snow.maxParticles = 6200;  // the top rate, 3000/s, for two seconds
    snow.playOnAwake = true;
    auto& shape = flakes.AddComponent<engine::ParticleShape>();
    shape.boxSize = {14.0f, 4.0f, 36.0f};
    shape.spreadDegrees = 20.0f;
    shape.gravity = {0.0f, -3.0f, 0.0f};
    // Drawn along their flight for 8 ms: a flake is a dot at a walk and a short streak at speed.
    shape.stretchSeconds = 0.008f;
    snow.Play();
    root.AddComponent<game::SnowController>();
    return root;
}

// [Section] Lightning

engine::MeshPtr BoltMesh(std::uint32_t seed) {
    MeshKit kit;
    engine::Random random(seed);
    glm::vec3 from{0.0f, 0.0f, 0.0f};
    // A jagged bolt of eight segments, 60 m from the cloud to the horizon.
    for (int segment = 0; segment < 8; ++segment) {
        const glm::vec3 to =
            from + glm::vec3(random.Range(-4.0f, 4.0f), -7.5f, random.Range(-2.0f, 2.0f));
        kit.Strut(from, to, 0.35f, 4);
        from = to;
    }
    return kit.Build("lightning_bolt");
}

void BuildLightning(engine::GameObject& camera) {
    engine::GameObject& root = engine::GameObject::Create("Lightning", camera);
    auto& controller = root.AddComponent<game::LightningController>();
    auto material = std::make_shared<engine::Material>("lightning_bolt");
    material->color = {0.9f, 0.93f, 1.0f, 1.0f};
    material->SetFloat("_Emission", 1.0f);
    // Far ahead and high, off to either side of the road, so the bolts stand over the horizon.
    const glm::vec3 spots[] = {
        {-45.0f, 60.0f, 160.0f}, {10.0f, 70.0f, 190.0f}, {50.0f, 62.0f, 170.0f}};
    std::uint32_t seed = 0xB017u;
    for (const glm::vec3& spot : spots) {
        engine::GameObject& bolt = engine::GameObject::Create("bolt", root);
        bolt.transform().SetLocalPosition(spot);
        bolt.AddComponent<engine::MeshRenderer>(BoltMesh(seed++), material);
        bolt.SetActive(false);
        controller.lightnings.push_back(&bolt);
    }
    for (const char* path : ThunderClipPaths) {
        controller.lightningSounds.emplace_back(path);
    }
    controller.myAudio = &root.AddComponent<engine::AudioSource>();
}

// [Section] Race camera

engine::GameObject& AddOverlay(engine::GameObject& camera, const char* name, const char* texture,
                               glm::vec4 color, int order, bool additive) {
    engine::GameObject& object = engine::GameObject::Create(name, camera);
    auto& overlay = object.AddComponent<engine::LensOverlay>();
    overlay.texture = texture;
    overlay.color = color;
    overlay.order = order;
    overlay.additive = additive;
    object.SetActive(false);
    return object;
}

}  // namespace

void RegisterEffectPrefabs() {
    RegisterLensPictures();
    if (!engine::Resources::Contains(RainPath)) {
        engine::Resources::Register(RainPath, &BuildRain);
    }
    if (!engine::Resources::Contains(SnowPath)) {
        engine::Resources::Register(SnowPath, &BuildSnow);
    }
}

bool HasLightning(game::MapType map, game::TimeOfDay timeOfDay) {
    return timeOfDay == game::TimeOfDay::Night && game::BaseMap(map) == game::MapType::Winter;
}

engine::GameObject& BuildRaceCamera(engine::Scene& scene, game::MapType map,
                                    game::TimeOfDay timeOfDay) {
    RegisterEffectPrefabs();
    engine::GameObject& object = scene.CreateObject("Camera");
    object.transform().SetPosition(CameraStartPosition);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = game::CameraController::NearClip;
    camera.farClipPlane = game::CameraController::FarClipHighQuality;

    auto& controller = object.AddComponent<game::CameraController>();
    controller.SetEnabled(false);
    controller.cam = &camera;
    // Fields of view in degrees: the high chase sees the most road, the rider's eyes the most
    // speed.
    controller.cameraSettings = {{"Top", game::CameraMode::Top, 60.0f},
                                 {"Back", game::CameraMode::Back, 62.0f},
                                 {"Front", game::CameraMode::Front, 70.0f},
                                 {"Hood", game::CameraMode::Hood, 66.0f}};
    // Eases in and out: the camera leaves slowly, sweeps back and settles gently.
    controller.starterAnimationCurve =
        engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    controller.waterDrops = &AddOverlay(object, "WaterDrops", WaterDropsTexturePath,
                                        {1.0f, 1.0f, 1.0f, 0.7f}, 0, false);
    controller.snowDrops =
        &AddOverlay(object, "SnowDrops", SnowDropsTexturePath, {1.0f, 1.0f, 1.0f, 0.9f}, 1, false);
    controller.lightning =
        &AddOverlay(object, "LightningFlash", "", {0.8f, 0.85f, 1.0f, 0.55f}, 2, true);
    if (HasLightning(map, timeOfDay)) {
        BuildLightning(object);
    }
    return object;
}

}  // namespace content
