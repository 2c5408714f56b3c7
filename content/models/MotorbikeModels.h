// The low-poly motorbikes: one look per catalogue bike (scooter, naked, scrambler, adventure,
// cruiser, supermoto, sport tourer, streetfighter, supersport, hypersport, hyper), built from
// the mesh kit with the points the motorbike template hangs its parts and the rider on.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "game/vehicle/CarData.h"

namespace content {

enum class BikeStyle {
    Scooter,
    Naked,
    Scrambler,
    Adventure,
    Cruiser,
    Supermoto,
    SportTourer,
    Streetfighter,
    Supersport,
    Hypersport,
    Hyper,
};

// Meshes and points of one motorbike, in template units (the motorbike is shown 1.1 times
// larger). Points are in the motorbike root's space (x right, y up from the road, z forward
// from the middle of the footprint) unless said otherwise; each mesh is centred on the object
// that carries it.
struct MotorbikeModel {
    BikeStyle style = BikeStyle::Naked;
    float wheelRadius = 0.0f;   // m
    glm::vec3 frontAxle{0.0f};  // the wheels turn about their object's x axis
    glm::vec3 rearAxle{0.0f};
    glm::vec3 bodyOrigin{0.0f};  // where the body object sits; it leans about this point

    // On the body object (body-local): paint (white, for the paint colour), and the
    // vertex-coloured frame, engine, forks, pegs, screen and luggage.
    engine::MeshPtr paint;
    engine::MeshPtr frame;
    // On each wheel object: tyre and rim, vertex-coloured, under the tire material.
    engine::MeshPtr frontWheel;
    engine::MeshPtr rearWheel;
    engine::MeshPtr shadow;  // a flat footprint on the road, root-centred

    glm::vec3 steering{0.0f};   // body-local: where the handlebar turns
    engine::MeshPtr handlebar;  // steering-local
    glm::vec3 rightGrip{0.0f};  // steering-local; the left one mirrors it in x
    engine::MeshPtr dashboard;  // steering-local at `dashboardAt`
    glm::vec3 dashboardAt{0.0f};
    glm::vec3 seat{0.0f};           // body-local: the rider's hip centre, on the seat's top
    engine::MeshPtr seatMesh;       // seat-local
    glm::vec3 rightFootrest{0.0f};  // body-local; the left one mirrors it in x
    glm::vec3 headlight{0.0f};      // body-local
    engine::MeshPtr headlamp;       // headlight-local lens
    glm::vec3 stoplight{0.0f};      // body-local
    engine::MeshPtr stopLamp;       // stoplight-local
    glm::vec3 mirrors{0.0f};        // body-local
    glm::vec3 rightMirror{0.0f};    // mirrors-local; the left one mirrors it in x
    engine::MeshPtr mirrorRight;    // housing and stalk, mirror-local
    engine::MeshPtr mirrorLeft;
    // The glass, mirror-local, set into the housing's back face: its texture coordinates span
    // the glass alone, turned left for right as a mirror shows the road behind.
    engine::MeshPtr mirrorGlassRight;
    engine::MeshPtr mirrorGlassLeft;
    glm::vec3 camPivot{0.0f};      // body-local: the hood camera rides with the bars it shows
    float camPitchDegrees = 0.0f;  // how far the hood view looks down
    glm::vec3 eyePivot{0.0f};      // body-local: the front view, from the rider's eyes
    float eyePitchDegrees = 0.0f;
    // Body-local exhaust outlets (where the flames come out), right side first, and the pipe
    // of each, outlet-local, running forward from the outlet to the engine.
    std::vector<glm::vec3> exhaustOutlets;
    std::vector<engine::MeshPtr> exhaustPipes;

    // Root-space points the rider's spine and head aim at.
    glm::vec3 spineTarget{0.0f};
    glm::vec3 headPivot{0.0f};
};

// The look of a catalogue model; models the table does not know get a look picked from their
// name, so a new bike in the catalogue still gets a model.
BikeStyle MotorbikeStyle(const std::string& model);

// Builds the model of `data` sized from its footprint (`data.size`: width, length in metres).
MotorbikeModel BuildMotorbikeModel(const game::CarData& data);

}  // namespace content
