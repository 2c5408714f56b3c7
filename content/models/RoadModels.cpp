// Road pieces in the flat-shaded, vertex-coloured style of the game: the surface is laid in
// strips at y = 0 (asphalt, dashed lane lines, solid edge lines) so nothing z-fights, and each
// kind of stretch adds its kerbs, barriers, deck or tunnel around it.
//
// Index: [Section] Colours · Surface · Structure
#include "content/models/RoadModels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/models/MeshKit.h"

namespace content {
namespace {

// [Section] Colours

struct RoadColours {
    glm::vec3 asphalt;
    glm::vec3 shoulder;
    glm::vec3 line;
    glm::vec3 edgeLine;
    glm::vec3 kerb;
    glm::vec3 concrete;
    glm::vec3 rock;  // portals and the hill a tunnel runs through
};

RoadColours ColoursOf(game::MapType map) {
    switch (game::BaseMap(map)) {
        case game::MapType::Desert:
            return {{0.40f, 0.37f, 0.34f}, {0.55f, 0.49f, 0.40f}, {0.93f, 0.92f, 0.88f},
                    {0.95f, 0.78f, 0.25f}, {0.80f, 0.74f, 0.62f}, {0.78f, 0.70f, 0.58f},
                    {0.70f, 0.42f, 0.26f}};
        case game::MapType::City:
            return {{0.21f, 0.21f, 0.23f}, {0.30f, 0.30f, 0.32f}, {0.92f, 0.92f, 0.92f},
                    {0.92f, 0.92f, 0.92f}, {0.62f, 0.62f, 0.64f}, {0.66f, 0.66f, 0.68f},
                    {0.50f, 0.50f, 0.54f}};
        case game::MapType::Winter:
            return {{0.36f, 0.37f, 0.39f}, {0.60f, 0.63f, 0.67f}, {0.95f, 0.95f, 0.97f},
                    {0.95f, 0.95f, 0.97f}, {0.85f, 0.22f, 0.20f}, {0.70f, 0.72f, 0.76f},
                    {0.46f, 0.47f, 0.52f}};
        default:  // Village
            break;
    }
    return {{0.29f, 0.30f, 0.31f}, {0.42f, 0.40f, 0.36f}, {0.94f, 0.94f, 0.92f},
            {0.94f, 0.94f, 0.92f}, {0.78f, 0.78f, 0.76f}, {0.72f, 0.71f, 0.68f},
            {0.48f, 0.44f, 0.38f}};
}

// [Section] Surface

// A horizontal quad facing up, from x0..x1 and z0..z1 at height y.
void FlatQuad(MeshKit& kit, float x0, float x1, float z0, float z1, float y) {
    kit.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

// One band of the surface across x.
struct Strip {
    float x0;
    float x1;
    enum Kind { Asphalt, Shoulder, Dashed, Solid } kind;
};

// The bands between lanes 0|1 and 2|3 (2.9 to 3.05 m from the middle) belong to no lane:
// the dashed lines fill exactly them; the middle line straddles x = 0.
constexpr std::array<Strip, 11> Strips = {{
    {-RoadLayout::AsphaltHalfWidth, -6.15f, Strip::Shoulder},
    {-6.15f, -5.95f, Strip::Solid},
    {-5.95f, -3.05f, Strip::Asphalt},
    {-3.05f, -2.9f, Strip::Dashed},
    {-2.9f, -0.075f, Strip::Asphalt},
    {-0.075f, 0.075f, Strip::Dashed},
    {0.075f, 2.9f, Strip::Asphalt},
    {2.9f, 3.05f, Strip::Dashed},
    {3.05f, 5.95f, Strip::Asphalt},
    {5.95f, 6.15f, Strip::Solid},
    {6.15f, RoadLayout::AsphaltHalfWidth, Strip::Shoulder},
}};

// About 10 m from dash to dash, a whole number per piece so the pattern runs on across joints.
constexpr float DashPeriodMetres = 10.0f;
constexpr float DashFraction = 0.35f;

}  // namespace

RoadPieceKind RoadPieceKindOf(std::string_view tileName) {
    if (tileName.find("tunnel") != std::string_view::npos) {
        return RoadPieceKind::Tunnel;
    }
    if (tileName.find("bridge") != std::string_view::npos) {
        return RoadPieceKind::Bridge;
    }
    for (std::string_view town : {"houses", "block", "avenue", "plaza", "gas_station"}) {
        if (tileName.find(town) != std::string_view::npos) {
            return RoadPieceKind::Town;
        }
    }
    return RoadPieceKind::Open;
}

engine::MeshPtr BuildRoadSurface(game::MapType map, float lengthMetres, const std::string& name) {
    const RoadColours colours = ColoursOf(map);
    MeshKit kit;
    const int dashes = std::max(1, static_cast<int>(std::lround(lengthMetres / DashPeriodMetres)));
    const float period = lengthMetres / static_cast<float>(dashes);
    for (const Strip& strip : Strips) {
        switch (strip.kind) {
            case Strip::Asphalt:
                kit.SetColor(colours.asphalt);
                FlatQuad(kit, strip.x0, strip.x1, 0.0f, lengthMetres, 0.0f);
                break;
            case Strip::Shoulder:
                kit.SetColor(colours.shoulder);
                FlatQuad(kit, strip.x0, strip.x1, 0.0f, lengthMetres, 0.0f);
                break;
            case Strip::Solid:
                kit.SetColor(colours.edgeLine);
                FlatQuad(kit, strip.x0, strip.x1, 0.0f, lengthMetres, 0.0f);
                break;
            case Strip::Dashed:
                for (int i = 0; i < dashes; ++i) {
                    const float z0 = period * static_cast<float>(i);
                    const float zDash = z0 + period * DashFraction;
                    kit.SetColor(colours.line);
                    FlatQuad(kit, strip.x0, strip.x1, z0, zDash, 0.0f);
                    kit.SetColor(colours.asphalt);
                    // The last gap ends exactly at the piece's end: the bounds are the tile length.
                    const float z1 = i + 1 == dashes ? lengthMetres : z0 + period;
                    FlatQuad(kit, strip.x0, strip.x1, zDash, z1, 0.0f);
                }
                break;
        }
    }
    return kit.Build(name);
}

// [Section] Structure

void AddRoadStructure(MeshKit& kit, game::MapType map, RoadPieceKind kind, float lengthMetres) {
    const RoadColours colours = ColoursOf(map);
    const float length = lengthMetres;
    const float middle = length * 0.5f;
    const float kerbWidth = RoadLayout::KerbOuterX - RoadLayout::AsphaltHalfWidth;
    const float kerbX = RoadLayout::AsphaltHalfWidth + kerbWidth * 0.5f;

    // Kerb stones along both edges, in alternating blocks of 2 m (red and white in the snow).
    constexpr float KerbBlockMetres = 2.0f;
    const int blocks = std::max(1, static_cast<int>(length / KerbBlockMetres));
    const float block = length / static_cast<float>(blocks);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < blocks; ++i) {
            const bool light = i % 2 == 0;
            kit.SetColor(light ? colours.concrete : colours.kerb);
            kit.Box({side * kerbX, 0.08f, block * (static_cast<float>(i) + 0.5f)},
                    {kerbWidth, 0.16f, block});
        }
    }

    switch (kind) {
        case RoadPieceKind::Open: {
            const bool guardRail = map != game::MapType::Village;
            if (!guardRail) {
                break;
            }
            // Steel guard rail on posts every 4 m, 0.7 m high.
            constexpr float PostSpacing = 4.0f;
            const int posts = std::max(1, static_cast<int>(length / PostSpacing));
            for (float side : {-1.0f, 1.0f}) {
                kit.SetColor({0.72f, 0.74f, 0.78f});
                kit.Box({side * 7.8f, 0.7f, middle}, {0.08f, 0.3f, length});
                kit.SetColor({0.45f, 0.46f, 0.50f});
                for (int i = 0; i < posts; ++i) {
                    kit.Box({side * 7.9f, 0.35f, PostSpacing * (static_cast<float>(i) + 0.5f)},
                            {0.12f, 0.7f, 0.12f});
                }
            }
            break;
        }
        case RoadPieceKind::Town:
            // Pavements 4.6 m wide, 0.15 m above the road, behind the kerb.
            kit.SetColor(colours.concrete * 0.9f);
            for (float side : {-1.0f, 1.0f}) {
                kit.Box({side * 9.7f, 0.075f, middle}, {4.6f, 0.15f, length});
            }
            break;
        case RoadPieceKind::Bridge: {
            // The deck under the road, parapets, and a pier in the water at mid-span.
            kit.SetColor(colours.concrete);
            kit.Box({0.0f, -RoadLayout::BridgeDeckDepth * 0.5f - 0.01f, middle},
                    {16.4f, RoadLayout::BridgeDeckDepth, length});
            for (float side : {-1.0f, 1.0f}) {
                kit.SetColor(colours.concrete);
                kit.Box({side * 7.95f, 0.55f, middle}, {0.5f, 1.1f, length});
                kit.SetColor(colours.concrete * 0.8f);
                const float pierHeight = -RoadLayout::WaterY - RoadLayout::BridgeDeckDepth;
                kit.Box({side * 5.0f, RoadLayout::WaterY + pierHeight * 0.5f, middle},
                        {2.2f, pierHeight, 3.0f});
            }
            // Girders under the deck edge give the side its depth.
            kit.SetColor(colours.concrete * 0.7f);
            for (float side : {-1.0f, 1.0f}) {
                kit.Box({side * 7.0f, -RoadLayout::BridgeDeckDepth - 0.4f, middle},
                        {0.8f, 0.8f, length});
            }
            break;
        }
        case RoadPieceKind::Tunnel: {
            const float wallX = 8.6f;
            const float wallThickness = 0.8f;
            const float roofY = RoadLayout::TunnelHeight;
            kit.SetColor(colours.concrete * 0.85f);
            for (float side : {-1.0f, 1.0f}) {
                // Walkway, wall, and the hillside the tunnel runs through.
                kit.Box({side * 8.0f, 0.15f, middle}, {1.2f, 0.3f, length});
                kit.SetColor(colours.concrete * 0.85f);
                kit.Box({side * (wallX + wallThickness * 0.5f), roofY * 0.5f, middle},
                        {wallThickness, roofY, length});
                kit.SetColor(colours.rock);
                kit.Box({side * 26.0f, 5.0f, middle}, {34.0f, 10.0f, length});
                kit.SetColor(colours.concrete * 0.85f);
            }
            kit.SetColor(colours.concrete * 0.75f);
            kit.Box({0.0f, roofY + 0.4f, middle}, {2.0f * (wallX + wallThickness), 0.8f, length});
            kit.SetColor(colours.rock);
            kit.Box({0.0f, roofY + 2.7f, middle}, {86.0f, 3.8f, length});
            kit.SetColor(colours.rock * 0.9f);
            kit.Frustum({0.0f, roofY + 4.6f + 4.0f, middle}, {80.0f, length}, {28.0f, length},
                        8.0f);
            // A portal ring at the piece's start (the face of every copy hides inside the hill).
            kit.SetColor(colours.concrete);
            kit.Box({0.0f, roofY + 0.9f, 0.4f}, {2.0f * wallX + 2.0f, 1.8f, 0.8f});
            for (float side : {-1.0f, 1.0f}) {
                kit.Box({side * (wallX + 0.6f), roofY * 0.5f, 0.4f}, {1.2f, roofY, 0.8f});
            }
            break;
        }
    }
}

}  // namespace content
