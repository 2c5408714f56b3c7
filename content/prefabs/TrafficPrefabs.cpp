// Builds the traffic templates from the catalogue: the parts a traffic vehicle's rules switch and
// move (body, shadow, wheels, brake lights with a night glow named "shine", turn signals,
// headlights, flares, police sirens), dressed in the kind's low-poly model.
#include "content/prefabs/TrafficPrefabs.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/models/GroundPictures.h"
#include "content/models/MotorbikeModels.h"
#include "content/models/TrafficModels.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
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

// Makes a new material on every call, so parts share a look only where the same pointer is passed
// on. BuildVehicle relies on this: what must light up on one vehicle alone gets its own call, the
// rest comes from KindParts.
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
constexpr glm::vec4 StopColor{0.9f, 0.05f, 0.05f, 1.0f};
constexpr glm::vec4 SignalColor{1.0f, 0.6f, 0.0f, 1.0f};
// Colours both the flare's material and the spot light's beam, so the two match.
constexpr glm::vec4 HeadlightColor{1.0f, 0.97f, 0.85f, 1.0f};
constexpr glm::vec4 White{1.0f};

// The parts shared by every copy of one kind: meshes and the body paint.
struct KindParts {
    // A copy, not a reference: the registered builder reads it long after the caller's list may be
    // gone.
    TrafficKind kind;
    TrafficModel model;
    engine::MaterialPtr paint;
    engine::MaterialPtr shadow;
    engine::MaterialPtr plain;  // white under vertex-coloured parts (wheels, frames)
    // This and the headlight material are set bright once and shared by every copy of the kind, so
    // a single vehicle's lamps have to be switched by renderer or object; changing the material
    // would change all of them.
    engine::MaterialPtr signal;
    engine::MaterialPtr headlight;
};

// The position is local to `parent`. The mesh and material are held by shared pointer, so many
// parts can point at one of each.
engine::GameObject& AddPart(engine::GameObject& parent, std::string name,
                            const engine::MeshPtr& mesh, engine::MaterialPtr material,
                            glm::vec3 position) {
    engine::GameObject& part = engine::GameObject::Create(std::move(name), parent);
    part.transform().SetLocalPosition(position);
    part.AddComponent<engine::MeshRenderer>(mesh, std::move(material));
    return part;
}

// A rival's motorbike under its body: frame, seat, handlebar and pipes, as on the player's.
void AddBikeParts(engine::GameObject& body, const MotorbikeModel& bike,
                  const engine::MaterialPtr& plain) {
    // Offsets here are measured from the body's origin, and the parts hang from the body, so they
    // follow when it moves.
    AddPart(body, "frame", bike.frame, plain, glm::vec3(0.0f));
    AddPart(body, "seat", bike.seatMesh, plain, bike.seat);
    AddPart(body, "steering", bike.handlebar, plain, bike.steering);
    // Pipes and outlets are paired by index: exhaustPipes needs at least as many entries as
    // exhaustOutlets.
    for (std::size_t i = 0; i < bike.exhaustOutlets.size(); ++i) {
        AddPart(body, "exhaust_pipe", bike.exhaustPipes[i], plain, bike.exhaustOutlets[i]);
    }
}

// Runs once for each vehicle made from the template and hands the AIController pointers to the
// parts it drives. Wheels, lamps and shadow are children of the root and placed in its space; only
// a motorbike's fittings and rider hang from the body, so moving the body leaves the others where
// they are.
engine::GameObject& BuildVehicle(engine::Scene& scene, const KindParts& parts) {
    const TrafficKind& kind = parts.kind;
    const TrafficModel& model = parts.model;
    // The catalogue gives full sizes, the controller takes halves: a width of 1.8 becomes 0.9.
    const float halfWidth = kind.width * 0.5f;
    const float halfLength = kind.length * 0.5f;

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

    const engine::MeshPtr& bodyMesh = model.bike ? model.bike->paint : model.body;
    engine::GameObject& body = AddPart(root, "body", bodyMesh, parts.paint, model.bodyAt);
    ai.bodyObjs.push_back(&body.transform());
    if (model.bike) {
        AddBikeParts(body, *model.bike, parts.plain);
        if (model.rider) {
            AddPart(body, "rider", model.rider, parts.plain, glm::vec3(0.0f));
        }
    }
    // Raised 1 cm so that it does not lie in the same plane as a road at the root's height.
    engine::GameObject& shadow =
        AddPart(root, "shadow", model.shadow, parts.shadow, {0.0f, 0.01f, 0.0f});
    ai.shadowTransform = &shadow.transform();

    for (std::size_t i = 0; i < model.wheels.size(); ++i) {
        // A motorbike's first wheel takes model.wheel and any later one the rear wheel's mesh, so
        // the front must come first in model.wheels. Other vehicles use one mesh throughout.
        const engine::MeshPtr& mesh = model.bike && i > 0 ? model.bike->rearWheel : model.wheel;
        engine::GameObject& wheel =
            AddPart(root, "wheel_" + std::to_string(i), mesh, parts.plain, model.wheels[i]);
        ai.tireTransforms.push_back(&wheel.transform());
    }

    // Brake lights have a material of their own per copy: "_IsBright" lights this car only.
    for (std::size_t i = 0; i < model.stopLamps.size(); ++i) {
        auto material = MakeMaterial("stop", StopColor);
        // Starts dark; the controller reaches the lamp through stopLights.
        material->SetFloat("_IsBright", 0.0f);
        // Entry 0 is named left and any later one right, so the model has to list the left lamp
        // first.
        engine::GameObject& lamp = AddPart(root, i == 0 ? "stop_left" : "stop_right",
                                           model.stopLamp, material, model.stopLamps[i]);
        ai.stopLights.push_back(&lamp);
    }
    {
        // The night glow behind the brake lights, shown at night at high quality only.
        auto material = MakeMaterial("stop_glow", StopColor);
        material->SetFloat("_IsBright", 0.0f);
        engine::GameObject& glow =
            AddPart(root, "stop_shine", model.stopGlow, material, model.stopGlowAt);
        glow.SetActive(false);
        // Joins the same list after the lamps: with two lamps it is entry 2. Unlike them it starts
        // inactive, so brightening its material alone does not show it.
        ai.stopLights.push_back(&glow);
    }

    // Signals are built as a pair or not at all; without both meshes the controller's two blinker
    // pointers are not set here.
    if (model.blinkerLeft && model.blinkerRight) {
        // Each side's front and rear lamps blink as one renderer.
        ai.blinkerLeft =
            AddPart(root, "blinker_left", model.blinkerLeft, parts.signal, glm::vec3(0.0f))
                .GetComponent<engine::MeshRenderer>();
        ai.blinkerRight =
            AddPart(root, "blinker_right", model.blinkerRight, parts.signal, glm::vec3(0.0f))
                .GetComponent<engine::MeshRenderer>();
    }

    // One spot light at the headlights' position serves for the whole front. The flare is a
    // separate object under the root, so switching the beam's object does not hide it.
    engine::GameObject& farLights = engine::GameObject::Create("far_lights", root);
    farLights.transform().SetLocalPosition(model.headlights);
    auto& beam = farLights.AddComponent<engine::Light>();
    beam.type = engine::LightType::Spot;
    beam.color = glm::vec3(HeadlightColor);
    beam.range = 40.0f;
    beam.spotAngle = 50.0f;
    ai.farLights.push_back(&farLights);
    engine::GameObject& flare =
        AddPart(root, "far_flare", model.flare, parts.headlight, model.flareAt);
    ai.farFlares.push_back(&flare);

    // Both conditions are needed: a police kind whose model has no siren lamp gets neither lights
    // nor siren sound.
    if (kind.type == game::AIType::Police && model.sirenLamp) {
        engine::GameObject& siren = engine::GameObject::Create("siren", root);
        siren.transform().SetLocalPosition(model.siren);
        // The side is both the choice of colour and the sign of the offset: with a spacing of 0.4,
        // red sits at x = -0.4 and blue at x = 0.4.
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 color =
                side < 0.0f ? glm::vec3(1.0f, 0.1f, 0.1f) : glm::vec3(0.1f, 0.3f, 1.0f);
            auto material = MakeMaterial("siren", glm::vec4(color, 1.0f));
            material->SetFloat("_IsBright", 1.0f);
            engine::GameObject& lamp =
                AddPart(siren, side < 0.0f ? "siren_red" : "siren_blue", model.sirenLamp,
                        std::move(material), {side * model.sirenSpacing, 0.0f, 0.0f});
            auto& light = lamp.AddComponent<engine::Light>();
            light.color = color;
            light.range = 12.0f;
        }
        // The parent of both lamps, so switching this one object switches their meshes and lights
        // together. The sound sits on the root and is not affected by that.
        ai.sirenLights = &siren;
        ai.sirenSound = &root.AddComponent<engine::AudioSource>();
        ai.sirenSound->SetClip(engine::AudioClips::Load(SirenPath));
        ai.sirenSound->SetLoop(true);
    }
    // The engine: a rival's motorbike revs (its pitch follows its revolutions), a car hums.
    ai.engineSound = &root.AddComponent<engine::AudioSource>();
    // A police vehicle with a siren now has two audio sources on its root, so use the controller's
    // pointers to tell them apart, not a lookup by component type.
    ai.engineSound->SetClip(engine::AudioClips::Load(
        kind.type == game::AIType::Racer ? RivalEnginePath : TrafficEnginePath));
    ai.engineSound->SetLoop(true);
    return root;
}

}  // namespace

// Models and shared materials are made here, once per kind; the vehicles themselves are built
// later, when a template is used. A path that is already registered keeps its earlier builder.
void RegisterTrafficPrefabs(const std::vector<TrafficKind>& kinds) {
    RegisterGroundPictures();
    std::size_t index = 0;
    for (const TrafficKind& kind : kinds) {
        std::string path = "Traffic/" + kind.name;
        if (engine::Resources::Contains(path)) {
            // Skipped kinds still count, so a kind's colour depends on its place in the list and
            // not on what was registered before.
            ++index;
            continue;
        }
        auto parts = std::make_shared<KindParts>();
        parts->kind = kind;
        parts->model = BuildTrafficModel(kind);
        // A model with its own livery is painted white so the tint leaves its colours alone. The
        // others cycle through the six body colours: index 7 gives 7 % 6 = 1, the second one.
        glm::vec4 paint = parts->model.livery ? White : BodyColors[index % std::size(BodyColors)];
        parts->paint = MakeMaterial(kind.name + "_paint", paint);
        parts->shadow = MakeMaterial("traffic_shadow", {0.0f, 0.0f, 0.0f, 0.6f});
        parts->shadow->SetTexture("_MainTex", SoftShadowTexturePath);
        parts->plain = MakeMaterial("traffic_parts", White);
        parts->signal = MakeMaterial("traffic_signal", SignalColor);
        parts->signal->SetFloat("_IsBright", 1.0f);
        parts->headlight = MakeMaterial("traffic_headlight", HeadlightColor);
        parts->headlight->SetFloat("_IsBright", 1.0f);
        // The builder shares ownership of `parts`, which keeps the meshes and materials alive for
        // as long as the template stays registered.
        engine::Resources::Register(std::move(path),
                                    [parts](engine::Scene& scene) -> engine::GameObject& {
                                        return BuildVehicle(scene, *parts);
                                    });
        ++index;
    }
}

// False means the catalogue failed to load and nothing was registered; true is also returned when
// every path was there already.
bool RegisterTrafficPrefabs() {
    auto loaded = TrafficCatalogue::Load();
    if (!loaded) {
        engine::Log::Error("traffic: {}", loaded.Error());
        return false;
    }
    RegisterTrafficPrefabs(loaded.Value());
    return true;
}

// Reads the catalogue again and registers no templates. A failed load is logged and gives an empty
// list, so callers must cope with having no rows.
std::vector<game::TrafficCar> ShippedTrafficCars() {
    auto loaded = TrafficCatalogue::Load();
    if (!loaded) {
        engine::Log::Error("traffic: {}", loaded.Error());
        return {};
    }
    return TrafficCatalogue::SpawnerRows(loaded.Value());
}

}  // namespace content
