// The rider template (the articulated figure of the rider model with its RiderController) and
// the dashboard's instruments.
#include "content/prefabs/RiderPrefab.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/models/MeshKit.h"
#include "content/models/RiderModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Dashboard.h"
#include "game/vehicle/DashboardDisplay.h"
#include "game/vehicle/RiderController.h"

namespace content {
namespace {

constexpr const char* RiderPath = "Driver/Rider";

// The dashboard model's face (its box 50 mm deep, turned −30° about x): read-outs stand 6 mm
// before the box, 2 mm before the dial and the panel on it, so nothing flickers through them.
constexpr float FaceTiltDegrees = -30.0f;
constexpr float FaceZ = -0.031f;
constexpr float NarrowFaceWidth = 0.12f;  // m, the naked bikes' dashboard
constexpr float WideFaceAbove = 0.16f;    // m; the faired bikes' and scooters' is 0.22
constexpr float MaxBarWidth = 0.18f;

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

// A joint lying on the dashboard's tilted face at `onFace` (face metres: x right, y up, −z toward
// the rider).
engine::GameObject& FaceJoint(std::string name, engine::GameObject& dashboard, glm::vec3 onFace) {
    const glm::quat tilt = engine::Euler(FaceTiltDegrees, 0.0f, 0.0f);
    engine::GameObject& joint = Joint(std::move(name), dashboard, tilt * onFace);
    joint.transform().SetLocalRotation(tilt);
    return joint;
}

// A digital read-out: the instrument and, on a child at `at` on the face, the text it writes
// and the LCD that shows it, `cells` digits wide and `heightMetres` tall.
void Readout(engine::GameObject& dashboard, const char* name, game::DashboardType type,
             glm::vec2 at, int cells, float heightMetres) {
    engine::GameObject& instrument = FaceJoint(name, dashboard, glm::vec3(at, FaceZ));
    engine::GameObject& text = Joint(std::string(name) + "_text", instrument, glm::vec3(0.0f));
    text.AddComponent<game::DashboardText>();
    auto& lcd = text.AddComponent<game::DashboardDisplay>();
    lcd.cells = cells;
    lcd.heightMetres = heightMetres;
    auto& readout = instrument.AddComponent<game::Dashboard>();
    readout.dashboardType = type;
    readout.indicatorType = game::IndicatorType::Digital;
    readout.indicatorObj = &text;
}

}  // namespace

void AddDashboardInstruments(engine::GameObject& dashboard) {
    // The face the model builds: a narrow dial, or (fairings, scooters) a dial on the left and
    // an LCD panel on the right. Its width tells them apart.
    const auto* body = dashboard.GetComponent<engine::MeshRenderer>();
    const float faceWidth =
        body != nullptr && body->mesh ? body->mesh->GetBounds().Size().x : NarrowFaceWidth;
    const bool wide = faceWidth > WideFaceAbove;

    // Metres on the face seen from the rider (x right, y up). Narrow: speed in the dial's middle,
    // distance below it, gear to its right. Wide: the three on the panel, gear right of speed.
    const glm::vec2 speedAt = wide ? glm::vec2(0.045f, 0.007f) : glm::vec2(0.0f, 0.01f);
    const glm::vec2 gearAt = wide ? glm::vec2(0.081f, 0.007f) : glm::vec2(0.042f, 0.01f);
    const glm::vec2 distanceAt = wide ? glm::vec2(0.055f, -0.016f) : glm::vec2(0.0f, -0.016f);
    const float digitsHigh = wide ? 0.022f : 0.02f;
    constexpr float DistanceHigh = 0.011f;
    // Cells: speed to 999, gear 1-9, distance to 999.99 (wider ones narrow to fit).
    Readout(dashboard, "speedometer", game::DashboardType::Speed, speedAt, 3, digitsHigh);
    Readout(dashboard, "gear_display", game::DashboardType::Gear, gearAt, 1, digitsHigh);
    Readout(dashboard, "distance_display", game::DashboardType::Distance, distanceAt, 5,
            DistanceHigh);

    // Across the top of the face, 1 cm in from each side.
    const float barWidth = std::min(MaxBarWidth, faceWidth - 0.02f);
    engine::GameObject& rpm = FaceJoint("rpm_bar", dashboard, {-barWidth * 0.5f, 0.038f, FaceZ});
    // The fill grows rightward from the bar's left end as its x scale goes 0..1.
    engine::GameObject& fill = Joint("rpm_fill", rpm, glm::vec3(0.0f));
    MeshKit kit;
    kit.Box({barWidth * 0.5f, 0.0f, 0.0f}, {barWidth, 0.012f, 0.004f});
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
