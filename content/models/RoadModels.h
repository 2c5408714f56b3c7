// The road pieces: the asphalt with its four lanes' markings (the ground the level measures a
// tile by) and what runs beside it on each kind of stretch: kerbs, barriers, bridge decks and
// railings, tunnel walls and roof, town pavements.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Mesh.h"
#include "game/run/Enums.h"

namespace content {

class MeshKit;

// What kind of stretch a road piece is, read from its name in content/data/roads.json.
enum class RoadPieceKind { Open, Town, Bridge, Tunnel };

RoadPieceKind RoadPieceKindOf(std::string_view tileName);

// The lane geometry the markings follow (the traffic's lanes: centres at -4.5, -1.45, 1.45, 4.5,
// 2.9 m wide; the bike may ride to 6 m either side of the middle).
struct RoadLayout {
    static constexpr float LaneHalfWidth = 1.45f;
    static constexpr float RideableHalfWidth = 6.0f;
    static constexpr float AsphaltHalfWidth = 7.0f;  // a 1 m shoulder past the edge line
    static constexpr float KerbOuterX = 7.4f;        // scenery stands beyond this
    static constexpr float TunnelHeight = 6.5f;
    static constexpr float BridgeDeckDepth = 1.2f;
    static constexpr float WaterY = -9.0f;  // rivers and lakes under the bridges
};

// The road surface of a piece `lengthMetres` long: flat at y = 0, from z = 0 to z = length
// exactly (a tile's length is its ground mesh's size along z), markings in the vertex colours.
engine::MeshPtr BuildRoadSurface(game::MapType map, float lengthMetres, const std::string& name);

// Adds the kerbs, barriers, decks, railings, walls and roof of `kind` along z = 0 .. length.
void AddRoadStructure(MeshKit& kit, game::MapType map, RoadPieceKind kind, float lengthMetres);

}  // namespace content
