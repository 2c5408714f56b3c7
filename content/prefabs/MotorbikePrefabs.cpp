// The motorbike templates: one hierarchy per catalogue bike with the parts the motorbike moves
// (pitch pivot, body, handlebar, dashboard, shadow, wheels, exhaust outlets, lights, mirrors,
// camera and rider anchors), dressed in the bike's low-poly model.
#include "content/prefabs/MotorbikePrefabs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/models/DecalPictures.h"
#include "content/models/GroundPictures.h"
#include "content/models/MeshKit.h"
#include "content/models/MotorbikeModels.h"
#include "content/models/RiderModel.h"
#include "content/prefabs/RiderPrefab.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/MirrorView.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

constexpr const char* MuzzlePath = "Effects/muzzle";
constexpr const char* ExhaustPath = "Effects/exhaust";
// The pool of light the headlight throws on the road, headlight-local: metres ahead and across.
constexpr float GroundLightAhead = 3.0f;
constexpr glm::vec2 GroundLightSize{1.5f, 5.0f};

engine::GameObject& Part(std::string name, engine::GameObject& parent, glm::vec3 localPosition) {
    engine::GameObject& part = engine::GameObject::Create(std::move(name), parent);
    part.transform().SetLocalPosition(localPosition);
    return part;
}

engine::GameObject& MeshPart(std::string name, engine::GameObject& parent, glm::vec3 localPosition,
                             engine::MeshPtr mesh, const engine::MaterialPtr& material) {
    engine::GameObject& part = Part(std::move(name), parent, localPosition);
    part.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
    return part;
}

engine::MaterialPtr Colour(std::string name, glm::vec4 colour) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = colour;
    return material;
}

engine::MaterialPtr Lamp(std::string name, glm::vec4 colour) {
    engine::MaterialPtr material = Colour(std::move(name), colour);
    material->SetFloat("_IsBright", 1.0f);  // lit whenever its part is shown
    return material;
}

// A flat quad on the road, facing up.
engine::MeshPtr GroundQuad(std::string name, glm::vec2 size) {
    MeshKit kit;
    const glm::vec2 h = size * 0.5f;
    kit.Quad({-h.x, 0.0f, -h.y}, {-h.x, 0.0f, h.y}, {h.x, 0.0f, h.y}, {h.x, 0.0f, -h.y});
    return kit.Build(std::move(name));
}

// The lift rises fast and settles at the top; it comes down slowly at first, then drops.
engine::Curve FrontLiftCurve() {
    return engine::Curve::Smooth({{0.0f, 0.0f}, {0.35f, 0.6f}, {1.0f, 1.0f}});
}
engine::Curve FrontLiftDownCurve() {
    return engine::Curve::Smooth({{0.0f, 0.0f}, {0.5f, 0.55f}, {1.0f, 1.0f}});
}

engine::GameObject& BuildMotorbike(engine::Scene& scene, const game::CarData& data,
                                   const MotorbikeModel& model) {
    engine::GameObject& root = scene.CreateObject(data.model);
    auto& car = root.AddComponent<game::CarController>();
    car.model = data.model;
    car.frontLiftCurve = FrontLiftCurve();
    car.frontLiftDownCurve = FrontLiftDownCurve();
    // Painted per motorbike, so each instance holds its own paint and tire materials.
    car.bodyColorMat = Colour("body_paint", glm::vec4(1.0f));
    car.tireColorMat = Colour("tire", glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    // White: the parts' own vertex colours (black frame, chrome pipes, glass) show as built.
    const engine::MaterialPtr frame = Colour("frame", glm::vec4(1.0f));
    // The mirror glass shows its picture as the mirror camera lit it: unlit itself (a lamp's
    // 1.4 brightening times 0.72 gives the picture back as it is).
    const engine::MaterialPtr glass = Lamp("glass", glm::vec4(0.72f, 0.72f, 0.72f, 1.0f));
    const engine::MaterialPtr lamp = Lamp("lamp", glm::vec4(1.0f, 0.95f, 0.8f, 1.0f));
    // The pool the headlight throws on the road: warm, unlit by the scene, soft to its edges.
    RegisterGroundPictures();
    const engine::MaterialPtr ground = Lamp("light_ground", glm::vec4(1.0f, 0.93f, 0.75f, 0.3f));
    ground->SetTexture("_MainTex", HeadlightPoolTexturePath);
    const engine::MaterialPtr shadowMaterial = Colour("shadow", {0, 0, 0, 0.55f});
    shadowMaterial->SetTexture("_MainTex", SoftShadowTexturePath);
    const engine::MaterialPtr stopLamp = Lamp("stop_lamp", glm::vec4(1.0f, 0.1f, 0.05f, 1.0f));

    engine::GameObject& shadow =
        MeshPart("shadow", root, {0.0f, 0.01f, 0.0f}, model.shadow, shadowMaterial);
    car.shadowGameTransform = &shadow.transform();

    // The front lifts about the rear wheel's axle: the pivot and the body on it turn by two
    // angles about two points, which together make one turn about the point that weights them,
    // (pivot × pivot angle + body origin × body angle) ÷ (the two angles). The pivot stands
    // where that point is the rear axle, and both wheels ride on the body, so the whole bike
    // rises about its rear tire instead of pitching its front wheel into the road.
    const float pivotAngle = game::CarController::FrontLiftPitchDegrees;
    const float bodyAngle = game::CarController::FrontLiftBodyDegrees;
    const glm::vec3 pivotAt =
        ((pivotAngle + bodyAngle) * model.rearAxle - bodyAngle * model.bodyOrigin) / pivotAngle;
    engine::GameObject& pivot = Part("pivotOrbit", root, pivotAt);
    car.pivotOrbit = &pivot.transform();
    engine::GameObject& body =
        MeshPart("body", pivot, model.bodyOrigin - pivotAt, model.paint, car.bodyColorMat);
    car.bodyTransform = &body.transform();
    engine::GameObject& rearTire = MeshPart("tire_rear", body, model.rearAxle - model.bodyOrigin,
                                            model.rearWheel, car.tireColorMat);
    engine::GameObject& frontTire = MeshPart("tire_front", body, model.frontAxle - model.bodyOrigin,
                                             model.frontWheel, car.tireColorMat);
    car.tires = {&frontTire.transform(), &rearTire.transform()};
    MeshPart("frame", body, glm::vec3(0.0f), model.frame, frame);
    MeshPart("seat", body, model.seat, model.seatMesh, frame);
    Part("pelvisPos", body, model.seat);
    Part("rightFootIK", body, model.rightFootrest);
    Part("leftFootIK", body, model.rightFootrest * glm::vec3(-1.0f, 1.0f, 1.0f));

    engine::GameObject& steering =
        MeshPart("steering", body, model.steering, model.handlebar, frame);
    car.steeringTransform = &steering.transform();
    Part("rightHandIK", steering, model.rightGrip);
    Part("leftHandIK", steering, model.rightGrip * glm::vec3(-1.0f, 1.0f, 1.0f));
    // Seen only from the rider's eyes, when the rider is hidden.
    engine::GameObject& dashboard =
        MeshPart("dashboard", steering, model.dashboardAt, model.dashboard, frame);
    dashboard.SetActive(false);
    AddDashboardInstruments(dashboard);
    car.dashboardTransform = &dashboard.transform();

    engine::GameObject& headlight = Part("headlight", body, model.headlight);
    auto& light = headlight.AddComponent<engine::Light>();
    light.type = engine::LightType::Spot;
    light.range = 40.0f;
    light.spotAngle = 50.0f;
    light.color = {1.0f, 0.95f, 0.85f};
    light.SetEnabled(false);
    car.headlight = &headlight;
    MeshPart("far_lights", headlight, glm::vec3(0.0f), model.headlamp, lamp);
    const float roadBelow = -(model.bodyOrigin.y + model.headlight.y) + 0.01f;
    // Off until the lights switch it on at night: by day it would show as a pale slab.
    MeshPart("light_ground", headlight, {0.0f, roadBelow, GroundLightAhead},
             GroundQuad("light_ground", GroundLightSize), ground)
        .GetComponent<engine::MeshRenderer>()
        ->SetEnabled(false);

    engine::GameObject& stoplight = Part("stoplight", body, model.stoplight);
    MeshPart("stop_middle", stoplight, glm::vec3(0.0f), model.stopLamp, stopLamp);
    stoplight.SetActive(false);
    car.stoplight = &stoplight;

    engine::GameObject& mirrors = Part("mirrors", body, model.mirrors);
    engine::GameObject& leftMirror =
        MeshPart("mirror_left", mirrors, model.rightMirror * glm::vec3(-1.0f, 1.0f, 1.0f),
                 model.mirrorLeft, frame);
    MeshPart("mirror_glass", leftMirror, glm::vec3(0.0f), model.mirrorGlassLeft, glass);
    engine::GameObject& rightMirror =
        MeshPart("mirror_right", mirrors, model.rightMirror, model.mirrorRight, frame);
    MeshPart("mirror_glass", rightMirror, glm::vec3(0.0f), model.mirrorGlassRight, glass);
    car.mirrors = &mirrors;
    // The reflection: a camera looking back from over the tail (from the mirrors themselves it
    // would see only the rider's back), drawn into the glass's picture while the motorbike's
    // mirrors are on. Off until then, and never a screen camera.
    engine::GameObject& reflection = Part(
        "mirror_camera", mirrors, model.stoplight - model.mirrors + glm::vec3(0.0f, 0.35f, -0.1f));
    // Looking back and a little down, so the glass holds more road than sky.
    reflection.transform().SetLocalRotation(engine::Euler(6.0f, 180.0f, 0.0f));
    auto& mirrorCamera = reflection.AddComponent<engine::Camera>();
    mirrorCamera.depth = game::MirrorView::ReflectionDepth;
    mirrorCamera.farClipPlane = game::MirrorView::FarClipMetres;
    mirrorCamera.fieldOfView = 40.0f;  // degrees: a mirror's narrow look at the lanes behind
    mirrorCamera.SetEnabled(false);
    auto& mirrorView = mirrors.AddComponent<game::MirrorView>();
    mirrorView.cam = &mirrorCamera;
    mirrorView.reflectionMaterial = glass;

    for (std::size_t i = 0; i < model.exhaustOutlets.size(); ++i) {
        const glm::vec3 at = model.exhaustOutlets[i];
        engine::GameObject& outlet = Part(at.x < 0.0f ? "exhaust_left" : "exhaust_right", body, at);
        MeshPart("exhaust_pipe", outlet, glm::vec3(0.0f), model.exhaustPipes[i], frame);
        car.muzzleContainers.push_back(&outlet.transform());
    }

    Part("spineIK", root, model.spineTarget);
    Part("lookIK", root, {0.0f, model.headPivot.y - 0.15f, 10.0f});
    car.headPivot = &Part("headPivot", root, model.headPivot).transform();
    // On the body, not the root: a front lift swings the body (bars, mirrors, dashboard) about
    // the rear axle and a lean rolls it, and a camera left on the root would lose them below its
    // frame. The hood view's own roll is a counter-roll against the body's lean.
    car.camPivot = &Part("camPivot", body, model.camPivot).transform();
    car.camPivot->SetLocalRotation(engine::Euler(model.camPitchDegrees, 0.0f, 0.0f));
    car.eyePivot = &Part("eyePivot", body, model.eyePivot).transform();
    car.eyePivot->SetLocalRotation(engine::Euler(model.eyePitchDegrees, 0.0f, 0.0f));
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
    // Flames ride with the pipe and glow; they leave it backward (the outlet faces forward,
    // so the speed is negative), shrinking and fading as they cool.
    auto& shape = root.AddComponent<engine::ParticleShape>();
    shape.localSpace = true;
    shape.additive = true;
    shape.spreadDegrees = 12.0f;
    shape.endSizeFactor = 0.4f;
    shape.endAlpha = 0.0f;
    return root;
}

void RegisterIfMissing(std::string path, engine::Resources::Builder builder) {
    if (!engine::Resources::Contains(path)) {
        engine::Resources::Register(std::move(path), std::move(builder));
    }
}

}  // namespace

void RegisterMotorbikePrefabs(const std::vector<game::CarData>& cars) {
    // The pictures the bikes' riders and paint name by path.
    RegisterRiderPictures(cars);
    RegisterDecalPictures(cars);
    for (const game::CarData& data : cars) {
        // The builder keeps its own copy: the catalogue it came from may be reloaded.
        if (engine::Resources::Contains("Cars/" + data.model)) {
            continue;
        }
        // The meshes are built once and shared by every copy of the bike.
        auto model = std::make_shared<const MotorbikeModel>(BuildMotorbikeModel(data));
        engine::Resources::Register("Cars/" + data.model,
                                    [data, model](engine::Scene& scene) -> engine::GameObject& {
                                        return BuildMotorbike(scene, data, *model);
                                    });
    }
    // A short flash at each gear change, and the flame that burns while nitro does.
    RegisterIfMissing(MuzzlePath, [](engine::Scene& scene) -> engine::GameObject& {
        return BuildEffect(scene, MuzzlePath, false, 120.0f, 0.08f, -2.0f,
                           {1.0f, 0.6f, 0.2f, 1.0f});
    });
    RegisterIfMissing(ExhaustPath, [](engine::Scene& scene) -> engine::GameObject& {
        return BuildEffect(scene, ExhaustPath, true, 80.0f, 0.2f, -3.0f, {0.4f, 0.6f, 1.0f, 1.0f});
    });
    // Every path that makes the motorbikes also gets the rider that sits on them.
    RegisterRiderPrefab();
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
