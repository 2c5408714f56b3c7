// The garage set: floor, turntable, lamps and the orbit camera.
#include "content/scenes/GarageSet.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>

#include "content/models/MeshKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/garage/GarageCameraController.h"

namespace content {
namespace {

// Well away from the menu's stage (which stands near the origin and looks down +z).
constexpr glm::vec3 SetAt{400.0f, 0.0f, 0.0f};
constexpr float FloorRadius = 14.0f;    // metres
constexpr float TableRadius = 1.9f;     // metres
constexpr float TableHeight = 0.18f;    // metres
constexpr float LampRingRadius = 5.5f;  // metres
constexpr float LampHeight = 4.2f;
constexpr int LampCount = 10;
// The point the camera orbits: about the height of a bike's tank.
constexpr float LookHeight = 0.65f;
constexpr glm::vec4 Backdrop{0.06f, 0.07f, 0.09f, 1.0f};
constexpr float RoomRadius = 16.0f;  // metres, the walls
constexpr float RoomHeight = 7.0f;
constexpr float BandHeight = 1.6f;
constexpr int RoomSides = 32;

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

engine::MeshPtr BuildFloor() {
    MeshKit kit;
    // Concentric bands darkening outward: the pool of light the lamps throw on the floor.
    kit.SetColor(glm::vec4(0.11f, 0.12f, 0.14f, 1.0f));
    kit.Cylinder({0.0f, -0.05f, 0.0f}, FloorRadius, 0.1f, 40);
    kit.SetColor(glm::vec4(0.2f, 0.21f, 0.24f, 1.0f));
    kit.Cylinder({0.0f, -0.045f, 0.0f}, FloorRadius * 0.55f, 0.1f, 40);
    kit.SetColor(glm::vec4(0.3f, 0.31f, 0.34f, 1.0f));
    kit.Cylinder({0.0f, -0.04f, 0.0f}, TableRadius + 1.2f, 0.1f, 40);
    return kit.Build("garage_floor");
}

engine::MeshPtr BuildTable() {
    MeshKit kit;
    kit.SetColor(glm::vec4(0.16f, 0.17f, 0.2f, 1.0f));
    kit.Cylinder({0.0f, TableHeight * 0.5f, 0.0f}, TableRadius, TableHeight, 36);
    kit.SetColor(glm::vec4(0.42f, 0.43f, 0.48f, 1.0f));
    kit.Cylinder({0.0f, TableHeight + 0.01f, 0.0f}, TableRadius - 0.12f, 0.02f, 36);
    return kit.Build("garage_table");
}

// The room round the floor: walls facing in and a ceiling facing down, so the set is all the
// garage camera sees whichever way it turns (the menu's street beneath it stays hidden).
engine::MeshPtr BuildRoom() {
    MeshKit kit;
    const auto at = [](int i, float y) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / RoomSides;
        return glm::vec3(RoomRadius * std::cos(a), y, RoomRadius * std::sin(a));
    };
    kit.SetColor(glm::vec4(0.08f, 0.085f, 0.1f, 1.0f));
    for (int i = 0; i < RoomSides; ++i) {
        kit.Quad(at(i + 1, -0.1f), at(i + 1, RoomHeight), at(i, RoomHeight), at(i, -0.1f));
    }
    kit.SetColor(glm::vec4(0.05f, 0.055f, 0.065f, 1.0f));
    const glm::vec3 top{0.0f, RoomHeight, 0.0f};
    for (int i = 0; i < RoomSides; ++i) {
        // A fan of triangles turned down (the second of each quad has no area).
        kit.Quad(top, at(i, RoomHeight), at(i + 1, RoomHeight), at(i + 1, RoomHeight));
    }
    return kit.Build("garage_room");
}

engine::MeshPtr BuildGlows() {
    MeshKit kit;
    kit.SetColor(glm::vec4(1.0f, 0.7f, 0.15f, 1.0f));
    // The lit rim round the turntable's foot.
    kit.Cylinder({0.0f, 0.02f, 0.0f}, TableRadius + 0.06f, 0.04f, 36);
    // A lit band round the walls at shoulder height.
    kit.SetColor(glm::vec4(0.25f, 0.6f, 1.0f, 1.0f));
    for (int i = 0; i < RoomSides; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / RoomSides;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / RoomSides;
        const float r = RoomRadius - 0.05f;
        const auto p = [r](float a, float y) {
            return glm::vec3(r * std::cos(a), y, r * std::sin(a));
        };
        kit.Quad(p(a1, BandHeight), p(a1, BandHeight + 0.12f), p(a0, BandHeight + 0.12f),
                 p(a0, BandHeight));
    }
    // The lamps hanging in a ring overhead.
    kit.SetColor(glm::vec4(1.0f, 0.97f, 0.9f, 1.0f));
    for (int i = 0; i < LampCount; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / LampCount;
        kit.Box({LampRingRadius * std::cos(a), LampHeight, LampRingRadius * std::sin(a)},
                {0.5f, 0.08f, 0.5f});
    }
    return kit.Build("garage_lamps");
}

}  // namespace

GarageSet BuildGarageSet(engine::Scene& scene) {
    GarageSet built;
    engine::GameObject& set = scene.CreateObject("GarageSet");
    set.transform().SetPosition(SetAt);
    built.set = &set;

    const engine::MaterialPtr world = Plain("garage_world");
    const engine::MaterialPtr glow = Plain("garage_glow");
    glow->SetFloat("_IsBright", 1.0f);
    glow->SetFloat("_Emission", 1.0f);
    Renderer(set, "floor", BuildFloor(), world);
    Renderer(set, "turntable", BuildTable(), world);
    Renderer(set, "room", BuildRoom(), world);
    Renderer(set, "lamps", BuildGlows(), glow);

    // A light over the table so the paint reads in its own colour whatever the menu's sky.
    engine::GameObject& lamp = engine::GameObject::Create("keyLight", set);
    lamp.transform().SetLocalPosition({0.0f, LampHeight, -1.5f});
    lamp.transform().LookAt(set.transform().Position());
    auto& light = lamp.AddComponent<engine::Light>();
    light.type = engine::LightType::Spot;
    light.range = 12.0f;
    light.spotAngle = 70.0f;
    light.color = {1.0f, 0.97f, 0.92f};

    engine::GameObject& table = engine::GameObject::Create("carContainer", set);
    table.transform().SetLocalPosition({0.0f, TableHeight + 0.02f, 0.0f});
    built.carContainer = &table;
    engine::GameObject& look = engine::GameObject::Create("lookAt", set);
    look.transform().SetLocalPosition({0.0f, LookHeight, 0.0f});

    engine::GameObject& rig = engine::GameObject::Create("GarageCamera", set);
    // Front three-quarters, a little above the tank.
    rig.transform().SetLocalEulerAngles({14.0f, 215.0f, 0.0f});
    auto& camera = rig.AddComponent<engine::Camera>();
    camera.fieldOfView = 45.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 80.0f;
    // Drawn after the menu's camera, over the whole screen.
    camera.depth = 5.0f;
    camera.clearColor = Backdrop;
    auto& orbit = rig.AddComponent<game::GarageCameraController>();
    orbit.target = &look.transform();
    return built;
}

}  // namespace content
