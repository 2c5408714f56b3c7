// The motorbike templates: one hierarchy per catalogue bike with the parts the motorbike moves
// (pitch pivot, body, handlebar, dashboard, shadow, wheels, exhaust outlets, lights, mirrors,
// camera and rider anchors), each a box until the renderer brings the real models.
#include "content/prefabs/MotorbikePrefabs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

constexpr const char* MuzzlePath = "Effects/muzzle";
constexpr const char* ExhaustPath = "Effects/exhaust";
// Metres, in template units (the motorbike is shown 1.1 times larger, so every size below is
// divided by that to make the shown motorbike match its catalogue footprint).
constexpr float WheelRadius = game::CarController::OriginalTireHeight;
constexpr float WheelWidth = 0.12f;
constexpr float BodyHeight = 0.45f;
constexpr float BodyLift = 0.55f;         // body centre above the road
constexpr float TwinExhaustWidth = 0.8f;  // footprints at least this wide get two outlets

// An axis-aligned box centred on its object, with one normal per face.
engine::MeshPtr MakeBox(std::string name, glm::vec3 size) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face, chosen so the corners wind counter-clockwise seen from outside.
        const glm::vec3 a = n.x != 0.0f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 b = glm::cross(n, a);
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            mesh->positions.push_back((n + a * c.x + b * c.y) * h);
            mesh->normals.push_back(n);
            mesh->uvs.push_back((c + 1.0f) * 0.5f);
            mesh->colors.emplace_back(1.0f);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            mesh->indices.push_back(base + i);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

engine::GameObject& Part(std::string name, engine::GameObject& parent, glm::vec3 localPosition) {
    engine::GameObject& part = engine::GameObject::Create(std::move(name), parent);
    part.transform().SetLocalPosition(localPosition);
    return part;
}

engine::GameObject& BoxPart(std::string name, engine::GameObject& parent, glm::vec3 localPosition,
                            glm::vec3 size, const engine::MaterialPtr& material) {
    engine::GameObject& part = Part(name, parent, localPosition);
    part.AddComponent<engine::MeshRenderer>(MakeBox(std::move(name), size), material);
    return part;
}

engine::MaterialPtr Colour(std::string name, glm::vec4 colour) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = colour;
    return material;
}

// The lift rises fast and settles at the top; it comes down slowly at first, then drops.
engine::Curve FrontLiftCurve() {
    return engine::Curve::Smooth({{0.0f, 0.0f}, {0.35f, 0.6f}, {1.0f, 1.0f}});
}
engine::Curve FrontLiftDownCurve() {
    return engine::Curve::Smooth({{0.0f, 0.0f}, {0.5f, 0.55f}, {1.0f, 1.0f}});
}

engine::GameObject& BuildMotorbike(engine::Scene& scene, const game::CarData& data) {
    const float scale = 1.0f / game::CarController::InstantiateScale;
    const float width = data.size.x * scale;
    const float length = data.size.y * scale;
    const float wheelBase = length - 2.0f * WheelRadius;

    engine::GameObject& root = scene.CreateObject(data.model);
    auto& car = root.AddComponent<game::CarController>();
    car.model = data.model;
    car.frontLiftCurve = FrontLiftCurve();
    car.frontLiftDownCurve = FrontLiftDownCurve();
    // Painted per motorbike, so each instance holds its own paint and tire materials.
    car.bodyColorMat = Colour("body_paint", glm::vec4(1.0f));
    car.tireColorMat = Colour("tire", glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    const engine::MaterialPtr frame = Colour("frame", glm::vec4(0.15f, 0.15f, 0.17f, 1.0f));
    const engine::MaterialPtr glass = Colour("glass", glm::vec4(0.6f, 0.7f, 0.8f, 1.0f));
    const engine::MaterialPtr lamp = Colour("lamp", glm::vec4(1.0f, 0.95f, 0.8f, 1.0f));
    const engine::MaterialPtr stopLamp = Colour("stop_lamp", glm::vec4(1.0f, 0.1f, 0.05f, 1.0f));

    engine::GameObject& shadow =
        BoxPart("shadow", root, {0.0f, 0.01f, 0.0f}, {width * 1.1f, 0.01f, length},
                Colour("shadow", {0, 0, 0, 0.5f}));
    car.shadowGameTransform = &shadow.transform();

    // The front lifts about the rear wheel's axle.
    engine::GameObject& pivot = Part("pivotOrbit", root, {0.0f, WheelRadius, -wheelBase * 0.5f});
    car.pivotOrbit = &pivot.transform();
    engine::GameObject& rearTire =
        BoxPart("tire_rear", pivot, {0.0f, 0.0f, 0.0f},
                {WheelWidth, 2.0f * WheelRadius, 2.0f * WheelRadius}, car.tireColorMat);
    engine::GameObject& frontTire =
        BoxPart("tire_front", pivot, {0.0f, 0.0f, wheelBase},
                {WheelWidth, 2.0f * WheelRadius, 2.0f * WheelRadius}, car.tireColorMat);
    car.tires = {&frontTire.transform(), &rearTire.transform()};

    engine::GameObject& body =
        BoxPart("body", pivot, {0.0f, BodyLift - WheelRadius, wheelBase * 0.5f},
                {width * 0.6f, BodyHeight, length * 0.7f}, car.bodyColorMat);
    car.bodyTransform = &body.transform();
    BoxPart("seat", body, {0.0f, BodyHeight * 0.55f, -length * 0.15f},
            {width * 0.45f, 0.08f, length * 0.3f}, frame);
    Part("pelvisPos", body, {0.0f, BodyHeight * 0.7f, -length * 0.15f});
    Part("rightFootIK", body, {width * 0.3f, -BodyHeight * 0.3f, -length * 0.05f});
    Part("leftFootIK", body, {-width * 0.3f, -BodyHeight * 0.3f, -length * 0.05f});

    engine::GameObject& steering = BoxPart(
        "steering", body, {0.0f, BodyHeight * 0.9f, length * 0.28f}, {width, 0.05f, 0.08f}, frame);
    car.steeringTransform = &steering.transform();
    Part("rightHandIK", steering, {width * 0.45f, 0.03f, 0.0f});
    Part("leftHandIK", steering, {-width * 0.45f, 0.03f, 0.0f});
    // Seen only from the rider's eyes, when the rider is hidden.
    engine::GameObject& dashboard =
        BoxPart("dashboard", steering, {0.0f, 0.08f, 0.02f}, {0.25f, 0.12f, 0.05f}, frame);
    dashboard.SetActive(false);
    car.dashboardTransform = &dashboard.transform();

    engine::GameObject& headlight =
        Part("headlight", body, {0.0f, BodyHeight * 0.3f, length * 0.36f});
    auto& light = headlight.AddComponent<engine::Light>();
    light.type = engine::LightType::Spot;
    light.range = 40.0f;
    light.spotAngle = 50.0f;
    light.color = {1.0f, 0.95f, 0.85f};
    light.SetEnabled(false);
    car.headlight = &headlight;
    BoxPart("far_lights", headlight, {0.0f, 0.0f, 0.0f}, {0.16f, 0.1f, 0.04f}, lamp);
    BoxPart("light_ground", headlight, {0.0f, -BodyLift, 3.0f}, {1.5f, 0.01f, 5.0f}, lamp);

    engine::GameObject& stoplight =
        Part("stoplight", body, {0.0f, BodyHeight * 0.35f, -length * 0.36f});
    BoxPart("stop_middle", stoplight, {0.0f, 0.0f, 0.0f}, {0.14f, 0.06f, 0.03f}, stopLamp);
    stoplight.SetActive(false);
    car.stoplight = &stoplight;

    engine::GameObject& mirrors = Part("mirrors", body, {0.0f, BodyHeight * 1.2f, length * 0.24f});
    BoxPart("mirror_left", mirrors, {-width * 0.4f, 0.0f, 0.0f}, {0.08f, 0.05f, 0.02f}, glass);
    BoxPart("mirror_right", mirrors, {width * 0.4f, 0.0f, 0.0f}, {0.08f, 0.05f, 0.02f}, glass);
    car.mirrors = &mirrors;

    // Right outlet always; a wide motorbike also gets one on the left.
    const std::array<float, 2> sides{1.0f, -1.0f};
    const std::size_t outlets = data.size.x >= TwinExhaustWidth ? 2 : 1;
    for (std::size_t i = 0; i < outlets; ++i) {
        const float side = sides[i];
        engine::GameObject& outlet =
            Part(side < 0.0f ? "exhaust_left" : "exhaust_right", body,
                 {side * width * 0.3f, -BodyHeight * 0.25f, -length * 0.38f});
        BoxPart("exhaust_pipe", outlet, {0.0f, 0.0f, 0.1f}, {0.08f, 0.08f, 0.3f}, frame);
        car.muzzleContainers.push_back(&outlet.transform());
    }

    Part("spineIK", root, {0.0f, 1.05f, -length * 0.05f});
    Part("lookIK", root, {0.0f, 1.2f, 10.0f});
    car.headPivot = &Part("headPivot", root, {0.0f, 1.35f, 0.0f}).transform();
    car.camPivot = &Part("camPivot", root, {0.0f, 1.0f, 0.0f}).transform();
    return root;
}

engine::GameObject& BuildEffect(engine::Scene& scene, const char* name, bool loop, float rate,
                                float lifetime, float speed, glm::vec4 colour) {
    engine::GameObject& root = scene.CreateObject(name);
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    particles.loop = loop;
    particles.playOnAwake = false;
    particles.emissionRate = rate;
    particles.startLifetime = lifetime;
    particles.startSpeed = speed;
    particles.startSize = 0.12f;
    particles.startColor = colour;
    particles.maxParticles = 64;
    return root;
}

void RegisterIfMissing(std::string path, engine::Resources::Builder builder) {
    if (!engine::Resources::Contains(path)) {
        engine::Resources::Register(std::move(path), std::move(builder));
    }
}

}  // namespace

void RegisterMotorbikePrefabs(const std::vector<game::CarData>& cars) {
    for (const game::CarData& data : cars) {
        // The builder keeps its own copy: the catalogue it came from may be reloaded.
        RegisterIfMissing("Cars/" + data.model,
                          [data](engine::Scene& scene) -> engine::GameObject& {
                              return BuildMotorbike(scene, data);
                          });
    }
    // A short flash at each gear change, and the flame that burns while nitro does.
    RegisterIfMissing(MuzzlePath, [](engine::Scene& scene) -> engine::GameObject& {
        return BuildEffect(scene, MuzzlePath, false, 120.0f, 0.08f, 2.0f, {1.0f, 0.6f, 0.2f, 1.0f});
    });
    RegisterIfMissing(ExhaustPath, [](engine::Scene& scene) -> engine::GameObject& {
        return BuildEffect(scene, ExhaustPath, true, 80.0f, 0.2f, 3.0f, {0.4f, 0.6f, 1.0f, 1.0f});
    });
}

void RegisterMotorbikePrefabs() {
    if (const game::ApplicationController* app = game::ApplicationController::Instance()) {
        RegisterMotorbikePrefabs(app->cars);
        return;
    }
    const MotorbikeCatalogue::Result catalogue = MotorbikeCatalogue::Load();
    if (!catalogue) {
        engine::Log::Error("prefabs: no motorbike templates: {}", catalogue.Error());
        return;
    }
    RegisterMotorbikePrefabs(catalogue.Value());
}

}  // namespace content
