// Builds the traffic templates from the catalogue: the parts a traffic vehicle's rules switch and
// move (body, shadow, wheels, brake lights with a night glow named "spec", turn signals,
// headlights, flares, police sirens), sized from the kind's footprint.
#include "content/prefabs/TrafficPrefabs.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/AIController.h"

namespace content {
namespace {

// Metres.
constexpr float GroundClearance = 0.3f;
constexpr float WheelRadius = 0.33f;
constexpr float WheelWidth = 0.25f;
constexpr float WheelInset = 0.8f;  // from each end of the body along z
constexpr float LampHeight = 0.8f;
constexpr float LampSize = 0.12f;

// An axis-aligned box centred on its object: 8 corners, 12 triangles. Enough for the footprint
// and bounds the headless game reads; the renderer brings real models.
engine::MeshPtr MakeBox(std::string name, glm::vec3 size) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    const glm::vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        mesh->positions.emplace_back((i & 1) != 0 ? h.x : -h.x, (i & 2) != 0 ? h.y : -h.y,
                                     (i & 4) != 0 ? h.z : -h.z);
    }
    static constexpr std::uint32_t Faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                              2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    mesh->indices.assign(std::begin(Faces), std::end(Faces));
    mesh->RecalculateBounds();
    return mesh;
}

engine::MaterialPtr MakeMaterial(std::string name, glm::vec4 color) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = color;
    return material;
}

// Body colours by kind, so neighbouring kinds read apart in a screenshot.
constexpr glm::vec4 BodyColors[] = {
    {0.80f, 0.82f, 0.86f, 1.0f}, {0.20f, 0.32f, 0.55f, 1.0f}, {0.55f, 0.12f, 0.10f, 1.0f},
    {0.15f, 0.15f, 0.17f, 1.0f}, {0.93f, 0.93f, 0.90f, 1.0f}, {0.35f, 0.45f, 0.30f, 1.0f},
};
constexpr glm::vec4 PoliceColor{0.08f, 0.10f, 0.22f, 1.0f};
constexpr glm::vec4 StopColor{0.9f, 0.05f, 0.05f, 1.0f};
constexpr glm::vec4 SignalColor{1.0f, 0.6f, 0.0f, 1.0f};
constexpr glm::vec4 HeadlightColor{1.0f, 0.97f, 0.85f, 1.0f};

// The parts shared by every copy of one kind: meshes and the body paint.
struct KindParts {
    TrafficKind kind;
    engine::MeshPtr body;
    engine::MeshPtr shadow;
    engine::MeshPtr wheel;
    engine::MeshPtr lamp;
    engine::MeshPtr glow;
    engine::MaterialPtr paint;
    engine::MaterialPtr dark;
    engine::MaterialPtr signal;
    engine::MaterialPtr headlight;
};

engine::GameObject& AddBox(engine::GameObject& parent, std::string name,
                           const engine::MeshPtr& mesh, engine::MaterialPtr material,
                           glm::vec3 position) {
    engine::GameObject& part = engine::GameObject::Create(std::move(name), parent);
    part.transform().SetLocalPosition(position);
    part.AddComponent<engine::MeshRenderer>(mesh, std::move(material));
    return part;
}

engine::GameObject& BuildVehicle(engine::Scene& scene, const KindParts& parts) {
    const TrafficKind& kind = parts.kind;
    const bool isRider = kind.type == game::AIType::Racer;
    const float halfWidth = kind.width * 0.5f;
    const float halfLength = kind.length * 0.5f;
    const float bodyHeight = kind.height - GroundClearance;

    engine::GameObject& root = scene.CreateObject(kind.name);
    auto& ai = root.AddComponent<game::AIController>();
    ai.type = kind.type;
    ai.hornType = kind.hornType;
    ai.level = kind.level;
    ai.minSpeed = kind.minSpeed;
    ai.maxSpeed = kind.maxSpeed;
    ai.skidAngle = kind.skidAngle;
    ai.accelerationRate = kind.accelerationRate;
    ai.brakeRate = kind.brakeRate;
    ai.halfLength = halfLength;
    ai.halfWidth = halfWidth;

    engine::GameObject& body = AddBox(root, "body", parts.body, parts.paint,
                                      {0.0f, GroundClearance + bodyHeight * 0.5f, 0.0f});
    ai.bodyObjs.push_back(&body.transform());
    engine::GameObject& shadow =
        AddBox(root, "shadow", parts.shadow, parts.dark, {0.0f, 0.01f, 0.0f});
    ai.shadowTransform = &shadow.transform();

    // Wheels: four at the corners, or two in line for a rival's motorbike.
    const float wheelZ = std::max(0.0f, halfLength - WheelInset);
    const int wheelCount = isRider ? 2 : 4;
    for (int i = 0; i < wheelCount; ++i) {
        float x = isRider ? 0.0f : ((i & 1) != 0 ? 1.0f : -1.0f) * (halfWidth - WheelWidth * 0.5f);
        float z = (i < (isRider ? 1 : 2) ? 1.0f : -1.0f) * wheelZ;
        engine::GameObject& wheel = AddBox(root, "wheel_" + std::to_string(i), parts.wheel,
                                           parts.dark, {x, WheelRadius, z});
        ai.tireTransforms.push_back(&wheel.transform());
    }

    // Brake lights have a material of their own per copy: "_IsBright" lights this car only.
    const float lampX = std::max(0.0f, halfWidth - 0.25f);
    for (float side : {-1.0f, 1.0f}) {
        auto material = MakeMaterial("stop", StopColor);
        material->SetFloat("_IsBright", 0.0f);
        engine::GameObject& lamp =
            AddBox(root, side < 0.0f ? "stop_left" : "stop_right", parts.lamp, material,
                   {side * lampX, LampHeight, -halfLength});
        ai.stopLights.push_back(&lamp);
    }
    {
        // The night glow behind the brake lights, shown at night at high quality only.
        auto material = MakeMaterial("stop_glow", StopColor);
        material->SetFloat("_IsBright", 0.0f);
        engine::GameObject& glow = AddBox(root, "stop_spec", parts.glow, material,
                                          {0.0f, LampHeight, -halfLength - 0.05f});
        glow.SetActive(false);
        ai.stopLights.push_back(&glow);
    }

    if (!isRider) {
        for (float side : {-1.0f, 1.0f}) {
            engine::GameObject& signal =
                AddBox(root, side < 0.0f ? "blinker_left" : "blinker_right", parts.lamp,
                       parts.signal, {side * halfWidth, LampHeight, -halfLength + 0.1f});
            (side < 0.0f ? ai.blinkerLeft : ai.blinkerRight) =
                signal.GetComponent<engine::MeshRenderer>();
        }
    }

    engine::GameObject& farLights = engine::GameObject::Create("far_lights", root);
    farLights.transform().SetLocalPosition({0.0f, LampHeight, halfLength});
    auto& beam = farLights.AddComponent<engine::Light>();
    beam.type = engine::LightType::Spot;
    beam.color = glm::vec3(HeadlightColor);
    beam.range = 40.0f;
    beam.spotAngle = 50.0f;
    ai.farLights.push_back(&farLights);
    engine::GameObject& flare = AddBox(root, "far_flare", parts.glow, parts.headlight,
                                       {0.0f, LampHeight, halfLength + 0.05f});
    ai.farFlares.push_back(&flare);

    if (kind.type == game::AIType::Police) {
        engine::GameObject& siren = engine::GameObject::Create("siren", root);
        siren.transform().SetLocalPosition({0.0f, kind.height + 0.1f, 0.0f});
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 color =
                side < 0.0f ? glm::vec3(1.0f, 0.1f, 0.1f) : glm::vec3(0.1f, 0.3f, 1.0f);
            engine::GameObject& lamp =
                AddBox(siren, side < 0.0f ? "siren_red" : "siren_blue", parts.lamp,
                       MakeMaterial("siren", glm::vec4(color, 1.0f)), {side * 0.35f, 0.0f, 0.0f});
            auto& light = lamp.AddComponent<engine::Light>();
            light.color = color;
            light.range = 12.0f;
        }
        ai.sirenLights = &siren;
    }
    return root;
}

}  // namespace

void RegisterTrafficPrefabs(const std::vector<TrafficKind>& kinds) {
    std::size_t index = 0;
    for (const TrafficKind& kind : kinds) {
        std::string path = "Traffic/" + kind.name;
        if (engine::Resources::Contains(path)) {
            ++index;
            continue;
        }
        auto parts = std::make_shared<KindParts>();
        parts->kind = kind;
        const float bodyHeight = kind.height - GroundClearance;
        parts->body =
            MakeBox(kind.name + "_body", {kind.width, std::max(0.1f, bodyHeight), kind.length});
        parts->shadow = MakeBox(kind.name + "_shadow", {kind.width, 0.01f, kind.length});
        parts->wheel =
            MakeBox("traffic_wheel", {WheelWidth, WheelRadius * 2.0f, WheelRadius * 2.0f});
        parts->lamp = MakeBox("traffic_lamp", glm::vec3(LampSize));
        parts->glow = MakeBox("traffic_glow", {kind.width * 0.8f, LampSize * 2.0f, 0.02f});
        glm::vec4 paint = kind.type == game::AIType::Police
                              ? PoliceColor
                              : BodyColors[index % std::size(BodyColors)];
        parts->paint = MakeMaterial(kind.name + "_paint", paint);
        parts->dark = MakeMaterial("traffic_dark", {0.05f, 0.05f, 0.05f, 1.0f});
        parts->signal = MakeMaterial("traffic_signal", SignalColor);
        parts->headlight = MakeMaterial("traffic_headlight", HeadlightColor);
        engine::Resources::Register(std::move(path),
                                    [parts](engine::Scene& scene) -> engine::GameObject& {
                                        return BuildVehicle(scene, *parts);
                                    });
        ++index;
    }
}

bool RegisterTrafficPrefabs() {
    auto loaded = TrafficCatalogue::Load();
    if (!loaded) {
        engine::Log::Error("traffic: {}", loaded.Error());
        return false;
    }
    RegisterTrafficPrefabs(loaded.Value());
    return true;
}

std::vector<game::TrafficCar> ShippedTrafficCars() {
    auto loaded = TrafficCatalogue::Load();
    if (!loaded) {
        engine::Log::Error("traffic: {}", loaded.Error());
        return {};
    }
    return TrafficCatalogue::SpawnerRows(loaded.Value());
}

}  // namespace content
