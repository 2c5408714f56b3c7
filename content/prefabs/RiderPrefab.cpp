// The rider template (the articulated figure of the rider model with its RiderController) and
// the dashboard's instruments.
#include "content/prefabs/RiderPrefab.h"

#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/models/MeshKit.h"
#include "content/models/RiderModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Dashboard.h"
#include "game/vehicle/RiderController.h"

namespace content {
namespace {

constexpr const char* RiderPath = "Driver/Rider";

engine::MaterialPtr Colour(std::string name, glm::vec4 colour) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    material->color = colour;
    return material;
}

engine::GameObject& Joint(std::string name, engine::GameObject& parent, glm::vec3 localPosition) {
    engine::GameObject& joint = engine::GameObject::Create(std::move(name), parent);
    joint.transform().SetLocalPosition(localPosition);
    return joint;
}

engine::GameObject& BuildRider(engine::Scene& scene) {
    engine::GameObject& root = scene.CreateObject("Rider");
    // The component first: its Awake waits for the builder, then finds the joints and parts.
    auto& rider = root.AddComponent<game::RiderController>();
    const RiderParts parts = BuildRiderModel(root);
    rider.bodyMaterial = parts.suit;
    rider.helmetMaterial = parts.helmet;
    return root;
}

// A digital read-out: the instrument and, on a child, the text it writes.
void Readout(engine::GameObject& dashboard, const char* name, game::DashboardType type,
             glm::vec3 at) {
    engine::GameObject& instrument = Joint(name, dashboard, at);
    engine::GameObject& text = Joint(std::string(name) + "_text", instrument, glm::vec3(0.0f));
    text.AddComponent<game::DashboardText>();
    auto& readout = instrument.AddComponent<game::Dashboard>();
    readout.dashboardType = type;
    readout.indicatorType = game::IndicatorType::Digital;
    readout.indicatorObj = &text;
}

}  // namespace

void AddDashboardInstruments(engine::GameObject& dashboard) {
    // Metres on the dashboard's face, seen from the rider: speed in the middle, gear to its
    // right, distance to its left, the revolution bar across the top.
    constexpr float Face = -0.03f;  // just in front of the face, toward the rider
    Readout(dashboard, "speedometer", game::DashboardType::Speed, {0.0f, 0.0f, Face});
    Readout(dashboard, "gear_display", game::DashboardType::Gear, {0.07f, 0.0f, Face});
    Readout(dashboard, "distance_display", game::DashboardType::Distance, {-0.07f, -0.03f, Face});

    constexpr float BarWidth = 0.18f;
    engine::GameObject& rpm = Joint("rpm_bar", dashboard, {-BarWidth * 0.5f, 0.04f, Face});
    // The fill grows rightward from the bar's left end as its x scale goes 0..1.
    engine::GameObject& fill = Joint("rpm_fill", rpm, glm::vec3(0.0f));
    MeshKit kit;
    kit.Box({BarWidth * 0.5f, 0.0f, 0.0f}, {BarWidth, 0.015f, 0.004f});
    fill.AddComponent<engine::MeshRenderer>(kit.Build("rpm_fill"),
                                            Colour("dashboard_rpm", {1.0f, 0.45f, 0.1f, 1.0f}));
    auto& bar = rpm.AddComponent<game::Dashboard>();
    bar.dashboardType = game::DashboardType::Rpm;
    bar.indicatorType = game::IndicatorType::Bar;
    bar.indicatorObj = &fill;
    bar.minAngle = 0.0f;
    bar.maxAngle = 1.0f;
    bar.maxValue = game::CarController::MaxRpm;
}

void RegisterRiderPrefab() {
    if (!engine::Resources::Contains(RiderPath)) {
        engine::Resources::Register(RiderPath, BuildRider);
    }
}

}  // namespace content
