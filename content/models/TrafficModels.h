// The low-poly traffic: hatchbacks, saloons, estates, SUVs, vans, box trucks, tankers, coaches,
// sports cars, roadsters and police cars, each from its catalogue footprint, with the points the
// traffic template hangs its wheels, lamps and sirens on. Rival riders ride motorbike models.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "content/catalogue/TrafficCatalogue.h"
#include "content/models/MotorbikeModels.h"
#include "engine/render/Mesh.h"

namespace content {

enum class TrafficShape {
    Hatch,
    Saloon,
    Estate,
    Suv,
    Van,
    PanelVan,
    BoxTruck,
    Tanker,
    Coach,
    Coupe,
    Roadster,
    Motorbike,
};

// Meshes and points of one traffic kind, in metres. Points are in the vehicle root's space
// (x right, y up from the road, z forward from the middle of the footprint); each mesh is
// centred on the object that carries it.
struct TrafficModel {
    TrafficShape shape = TrafficShape::Saloon;
    // True for liveries painted into the vertex colours (police): the paint stays white.
    bool livery = false;

    glm::vec3 bodyAt{0.0f};         // the body object; it leans and skids about this point
    engine::MeshPtr body;           // body-local; white parts take the kind's paint
    engine::MeshPtr wheel;          // round about its object's x axis
    std::vector<glm::vec3> wheels;  // front first
    engine::MeshPtr shadow;         // flat on the road, root-centred

    engine::MeshPtr stopLamp;          // one brake light, lamp-local
    std::vector<glm::vec3> stopLamps;  // left, right
    engine::MeshPtr stopGlow;          // the night glow behind them, facing back
    glm::vec3 stopGlowAt{0.0f};
    engine::MeshPtr blinkerLeft;  // front and rear lamps of one side, root-local
    engine::MeshPtr blinkerRight;
    glm::vec3 headlights{0.0f};  // where the beam starts
    engine::MeshPtr flare;       // the headlights' glow, facing forward
    glm::vec3 flareAt{0.0f};
    glm::vec3 siren{0.0f};      // on the roof, for police kinds
    engine::MeshPtr sirenLamp;  // siren-local, one of the two
    float sirenSpacing = 0.0f;  // m from the bar's middle to each lamp

    // Rival riders: the motorbike the rider sits on (null for cars), and the rider on it, one
    // body-local mesh posed on the seat, grips and footrests.
    std::shared_ptr<const MotorbikeModel> bike;
    engine::MeshPtr rider;
};

// The shape of a kind: from its name ("hatch", "van", "tanker", ...) where it says, else from
// its type (ordinary → saloon, long → box truck, sport → coupe, police → saloon, racer →
// motorbike).
TrafficShape TrafficShapeFor(const TrafficKind& kind);

TrafficModel BuildTrafficModel(const TrafficKind& kind);

}  // namespace content
