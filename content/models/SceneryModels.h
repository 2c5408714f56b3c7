// The roadside of every road piece, per map: fields, farms and trees; dunes, rocks, cacti and
// mesas; towers, street lamps, bridges and signals; snow, pines and mountains. Each piece's
// static scenery is merged into one mesh so a tile costs a few draws, and its night lights are
// one mesh per decoration name (the level switches objects named "halo"/"glow").
#pragma once

#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "game/run/Enums.h"

namespace content {

struct RoadTile;

struct SceneryModel {
    // The terrain, the road's kerbs, barriers, deck or tunnel, and every prop: vertex-coloured,
    // drawn with the map's one world material.
    engine::MeshPtr scenery;
    // Extra detail dropped on weak devices; null when the piece has none.
    engine::MeshPtr highQuality;
    // One emissive mesh per night decoration of the piece, named as the decoration.
    struct Glow {
        std::string name;
        engine::MeshPtr mesh;
    };
    std::vector<Glow> glows;
    // Road signal lamps, lit by the night-only "_TrafficLights"; null when the piece has none.
    engine::MeshPtr signals;
};

// Whether this map dresses its base map's road in scenery of its own (Winter2): its road pieces
// are then templates of their own too. Other second versions show their base map's scenery.
[[nodiscard]] bool HasSceneryOfItsOwn(game::MapType map);

// The same piece always gets the same scenery (seeded from its base map and name).
SceneryModel BuildScenery(game::MapType map, const RoadTile& tile);

// A train of `wagons` cars behind its locomotive, facing +z, the front at z = 0.
engine::MeshPtr BuildTrain(game::MapType map, int wagons);
// The lit windows and headlight of that train (switched with the night decorations).
engine::MeshPtr BuildTrainLights(game::MapType map, int wagons);

// The finish gantry over the road with its chequered banner and the chequered line on the road
// at z = 0.
engine::MeshPtr BuildFinishLine();

}  // namespace content
