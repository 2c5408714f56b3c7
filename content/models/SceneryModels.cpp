// The roadside of each map, the trains and the finish gantry, built with the mesh kit in one
// art direction: flat-shaded low-poly shapes in bold vertex colours on one world material, and
// lamps, windows and signs that light up as one emissive mesh per decoration.
//
// Index: [Section] Seeded choices · Palette · Props · Maps · Night lights · Piece · Trains ·
// Finish line
#include "content/models/SceneryModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "content/catalogue/RoadCatalogue.h"
#include "content/models/MeshKit.h"
#include "content/models/RoadModels.h"

namespace content {
namespace {

// [Section] Seeded choices

// The scenery's own generator (splitmix64), seeded per piece, so building content never moves
// the game's shared Random and a piece looks the same on every run.
class SceneryRandom {
public:
    explicit SceneryRandom(std::uint64_t seed) : _state(seed) {}

    std::uint64_t Next() {
        // The state moves on by a fixed odd step and the lines below mix a copy of it. A seed of 0
        // is therefore as good as any other, and the mixing never feeds back into the state.
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30u)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27u)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31u);
    }
    // Uniform in [min, max].
    float Range(float min, float max) {
        // Keeps the top 24 bits, the number a float can hold exactly, and divides by 2^24. The
        // largest result is 16777215/16777216, so unit stays below 1, though rounding in the next
        // line can still land on max.
        const float unit = static_cast<float>(Next() >> 40u) / static_cast<float>(1u << 24u);
        return min + (max - min) * unit;
    }
    // Strictly less than, with a draw below 1: a probability of 1 is certain to pass and 0 is
    // certain to fail. Each call uses up one number even when the outcome is fixed.
    bool Chance(float probability) { return Range(0.0f, 1.0f) < probability; }

private:
    std::uint64_t _state;
};

std::uint64_t SeedOf(game::MapType map, std::string_view name) {
    // Mixes the map into the starting value, so a tile name used on two base maps gives two
    // different layouts.
    std::uint64_t hash = 1469598103934665603ull ^ static_cast<std::uint64_t>(map);  // FNV-1a
    for (char c : name) {
        // The cast matters where char is signed: a byte above 127 would otherwise widen to a
        // negative number and set the upper 56 bits of the hash, giving other seeds than on a
        // platform with unsigned char.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// [Section] Palette

namespace colour {
constexpr glm::vec3 Grass{0.42f, 0.62f, 0.28f};
constexpr glm::vec3 Sand{0.88f, 0.73f, 0.50f};
constexpr glm::vec3 Paving{0.50f, 0.50f, 0.53f};
constexpr glm::vec3 Snow{0.92f, 0.94f, 0.98f};
constexpr glm::vec3 Water{0.20f, 0.42f, 0.62f};
constexpr glm::vec3 Ice{0.72f, 0.84f, 0.92f};
constexpr glm::vec3 Bark{0.42f, 0.28f, 0.18f};
constexpr glm::vec3 Leaves{0.24f, 0.52f, 0.20f};
constexpr glm::vec3 LeavesLight{0.45f, 0.66f, 0.24f};
constexpr glm::vec3 Pine{0.13f, 0.36f, 0.26f};
constexpr glm::vec3 Cactus{0.30f, 0.55f, 0.30f};
constexpr glm::vec3 Rock{0.62f, 0.40f, 0.28f};
constexpr glm::vec3 RockGrey{0.52f, 0.52f, 0.56f};
constexpr glm::vec3 Glass{0.16f, 0.22f, 0.30f};
constexpr glm::vec3 Steel{0.55f, 0.57f, 0.62f};
constexpr glm::vec3 DarkSteel{0.25f, 0.26f, 0.30f};
constexpr glm::vec3 Wood{0.60f, 0.44f, 0.28f};
constexpr glm::vec3 BarnRed{0.70f, 0.18f, 0.14f};
constexpr glm::vec3 White{0.94f, 0.94f, 0.92f};
constexpr glm::vec3 Hay{0.90f, 0.76f, 0.36f};
// Night lights.
constexpr glm::vec3 Lamp{1.0f, 0.86f, 0.55f};
constexpr glm::vec3 Window{1.0f, 0.80f, 0.42f};
constexpr glm::vec3 Shop{0.55f, 0.92f, 1.0f};
constexpr glm::vec3 Sign{1.0f, 0.32f, 0.22f};
constexpr glm::vec3 Cable{0.90f, 0.95f, 1.0f};
constexpr glm::vec3 Fountain{0.40f, 0.80f, 1.0f};
constexpr glm::vec3 Reflector{1.0f, 0.55f, 0.10f};
// Winter's second version: a birch and lake country under a low sun.
constexpr glm::vec3 BirchBark{0.90f, 0.89f, 0.84f};
constexpr glm::vec3 BirchBand{0.20f, 0.19f, 0.18f};
constexpr glm::vec3 BirchGold{0.93f, 0.70f, 0.26f};
constexpr glm::vec3 BirchRust{0.80f, 0.42f, 0.20f};
constexpr glm::vec3 Hoarfrost{0.84f, 0.88f, 0.92f};
constexpr glm::vec3 LakeIce{0.60f, 0.78f, 0.86f};
constexpr glm::vec3 CabinRed{0.62f, 0.16f, 0.14f};
constexpr glm::vec3 SnowBlue{0.86f, 0.90f, 0.98f};
}  // namespace colour

// Building walls, a few per map so streets read as streets, not as copies.
constexpr glm::vec3 VillageWalls[] = {
    {0.93f, 0.88f, 0.76f}, {0.86f, 0.72f, 0.56f}, {0.80f, 0.84f, 0.78f}, {0.95f, 0.93f, 0.90f}};
constexpr glm::vec3 VillageRoofs[] = {
    {0.64f, 0.25f, 0.18f}, {0.40f, 0.30f, 0.26f}, {0.30f, 0.34f, 0.40f}};
constexpr glm::vec3 CityFacades[] = {{0.62f, 0.66f, 0.72f},
                                     {0.78f, 0.74f, 0.66f},
                                     {0.45f, 0.50f, 0.58f},
                                     {0.85f, 0.85f, 0.86f},
                                     {0.58f, 0.44f, 0.38f}};

// Draws one number from the piece's generator. Adding or removing a Pick, Range or Chance call
// moves every later draw of that piece, so props far from the edited line change as well.
template <std::size_t N>
glm::vec3 Pick(const glm::vec3 (&choices)[N], SceneryRandom& random) {
    return choices[static_cast<std::size_t>(random.Next() % N)];
}

// [Section] Props

// A light that comes on at night: an emissive box, gathered under its decoration's keyword.
struct LightSpot {
    // A view, not a copy, so the text must outlive the piece. The callers in this file pass string
    // literals.
    std::string_view keyword;
    glm::vec3 center;
    glm::vec3 size;
    glm::vec3 color;
};

// The working state of one tile, passed through the prop and map functions: they add geometry to
// the three kits, note lights in the list and draw from one generator. The members are initialised
// in the order they are declared, and the generator's seed reads map, so map must stay declared
// before random. The tile is held by reference and must outlive the piece.
struct Piece {
    Piece(game::MapType mapIn, const RoadTile& tileIn)
        : map(game::BaseMap(mapIn)),
          secondVersion(HasSceneryOfItsOwn(mapIn)),
          tile(tileIn),
          kind(RoadPieceKindOf(tileIn.name)),
          length(tileIn.length),
          random(SeedOf(map, tileIn.name)) {}

    game::MapType map;   // the base map: its road and rails
    bool secondVersion;  // Winter2 dresses the base map's road in scenery of its own
    const RoadTile& tile;
    RoadPieceKind kind;
    float length;
    MeshKit world;
    MeshKit detail;  // the high-quality extra
    MeshKit signals;
    // Kept as plain boxes and not added to a kit, because BuildScenery sorts them by keyword into
    // one glow mesh per decoration.
    std::vector<LightSpot> lights;
    SceneryRandom random;

    // The kit for an optional extra: the detail kit when the piece has one, else nothing.
    MeshKit* Extra() { return tile.highQualityDecoration ? &detail : nullptr; }
};

void Ground(MeshKit& kit, glm::vec3 colour, float x0, float x1, float z0, float z1, float y) {
    kit.SetColor(colour);
    // Expects x0 < x1 and z0 < z1. The corners then run so that the quad's face points up;
    // swapping one pair of limits would turn it to face down.
    kit.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

// Each measure is a share of the height, so trees of different sizes keep their shape. At 8 m the
// trunk reaches 3.2 m and the crown runs from 2.4 m to 8 m with a radius of 2.4 m; the overlap
// hides the trunk's end.
void Tree(MeshKit& kit, glm::vec3 at, float height, SceneryRandom& random) {
    kit.SetColor(colour::Bark);
    kit.Cylinder(at + glm::vec3(0.0f, height * 0.2f, 0.0f), height * 0.05f, height * 0.4f, 5);
    kit.SetColor(random.Chance(0.5f) ? colour::Leaves : colour::LeavesLight);
    const float r = height * 0.3f;
    kit.Lathe(at + glm::vec3(0.0f, height * 0.3f, 0.0f),
              {{0.0f, 0.0f},
               {r * 0.8f, height * 0.1f},
               {r, height * 0.35f},
               {r * 0.7f, height * 0.6f},
               {0.0f, height * 0.7f}},
              6);
}

void PineTree(MeshKit& kit, glm::vec3 at, float height, bool snowy) {
    kit.SetColor(colour::Bark);
    kit.Cylinder(at + glm::vec3(0.0f, height * 0.1f, 0.0f), height * 0.04f, height * 0.2f, 5);
    const float r = height * 0.22f;
    for (int tier = 0; tier < 3; ++tier) {
        const float t = static_cast<float>(tier);
        kit.SetColor(colour::Pine);
        // Cones stand on the given point. The tiers start at 15%, 40% and 65% of the height, each
        // is 40% tall and each is narrower than the last, so every tier's tip is buried in the one
        // above it.
        kit.Cone(at + glm::vec3(0.0f, height * (0.15f + 0.25f * t), 0.0f), r * (1.0f - 0.25f * t),
                 height * 0.4f, 6);
    }
    if (snowy) {
        kit.SetColor(colour::Snow);
        kit.Cone(at + glm::vec3(0.0f, height * 0.8f, 0.0f), r * 0.3f, height * 0.2f, 6);
    }
}

// A slim white birch with dark bands and a tall crown in gold, rust or hoarfrost.
void Birch(MeshKit& kit, glm::vec3 at, float height, SceneryRandom& random) {
    kit.SetColor(colour::BirchBark);
    kit.Cylinder(at + glm::vec3(0.0f, height * 0.3f, 0.0f), height * 0.025f, height * 0.6f, 5);
    kit.SetColor(colour::BirchBand);
    for (float band : {0.15f, 0.32f, 0.48f}) {
        kit.Cylinder(at + glm::vec3(0.0f, height * band, 0.0f), height * 0.027f, height * 0.03f, 5);
    }
    // One draw decides among three crowns: below 0.45 gold, from there to 0.7 rust, the rest
    // hoarfrost, so 45%, 25% and 30%.
    const float pick = random.Range(0.0f, 1.0f);
    kit.SetColor(pick < 0.45f ? colour::BirchGold
                              : (pick < 0.7f ? colour::BirchRust : colour::Hoarfrost));
    const float r = height * 0.18f;
    kit.Lathe(
        at + glm::vec3(0.0f, height * 0.45f, 0.0f),
        {{0.0f, 0.0f}, {r, height * 0.12f}, {r * 0.9f, height * 0.35f}, {0.0f, height * 0.55f}}, 5);
}

void Cactus(MeshKit& kit, glm::vec3 at, float height) {
    kit.SetColor(colour::Cactus);
    // The arms are placed in multiples of the trunk's radius so that they stay joined at any
    // height. The lying cylinder on the right runs from 0.3r to 2.3r, from inside the trunk to
    // past the upright arm's centre at 2.2r; the left one does the same with its arm at -2.0r.
    const float r = height * 0.09f;
    kit.Cylinder(at + glm::vec3(0.0f, height * 0.5f, 0.0f), r, height, 6);
    kit.Cylinder(at + glm::vec3(r * 2.2f, height * 0.62f, 0.0f), r * 0.7f, height * 0.35f, 6);
    kit.Cylinder(at + glm::vec3(r * 1.3f, height * 0.45f, 0.0f), r * 0.6f, r * 2.0f, 6,
                 MeshKit::Axis::X);
    kit.Cylinder(at + glm::vec3(-r * 2.0f, height * 0.5f, 0.0f), r * 0.65f, height * 0.28f, 6);
    kit.Cylinder(at + glm::vec3(-r * 1.2f, height * 0.38f, 0.0f), r * 0.55f, r * 1.8f, 6,
                 MeshKit::Axis::X);
}

void Boulder(MeshKit& kit, glm::vec3 at, float size, glm::vec3 tint, SceneryRandom& random) {
    kit.SetColor(tint * random.Range(0.85f, 1.1f));
    kit.Push(Place(at, {random.Range(-15.0f, 15.0f), random.Range(0.0f, 90.0f), 0.0f}));
    kit.BevelBox({0.0f, size * 0.35f, 0.0f},
                 {size, size * random.Range(0.6f, 0.9f), size * random.Range(0.8f, 1.3f)},
                 size * 0.2f);
    kit.Pop();
}

// A flat-topped rock tower in red bands.
void Mesa(MeshKit& kit, glm::vec3 at, float width, float height, SceneryRandom& random) {
    const float depth = width * random.Range(0.6f, 1.0f);
    kit.SetColor(colour::Rock);
    // The lower block fills 0 to 60% of the height and the upper one 60% to 100%. The upper starts
    // at 0.78 of the width where the lower ends at 0.8, which leaves a narrow ledge between the
    // bands.
    kit.Frustum(at + glm::vec3(0.0f, height * 0.3f, 0.0f), {width, depth},
                {width * 0.8f, depth * 0.8f}, height * 0.6f);
    kit.SetColor(colour::Rock * 1.15f);
    kit.Frustum(at + glm::vec3(0.0f, height * 0.8f, 0.0f), {width * 0.78f, depth * 0.78f},
                {width * 0.7f, depth * 0.7f}, height * 0.4f);
}

void Dune(MeshKit& kit, glm::vec3 at, float radius, float height) {
    kit.SetColor(colour::Sand * 0.95f);
    // Stretches the round dune 1.8 times along the road. The profile starts at the full radius and
    // not at 0, so there is no underside, and its last two points share a height to make a small
    // flat top.
    kit.Push(Place(at, glm::vec3(0.0f), {1.0f, 1.0f, 1.8f}));
    kit.Lathe(
        glm::vec3(0.0f),
        {{radius, 0.0f}, {radius * 0.6f, height * 0.6f}, {radius * 0.25f, height}, {0.0f, height}},
        7);
    kit.Pop();
}

void Mountain(MeshKit& kit, glm::vec3 at, float radius, float height) {
    kit.SetColor(colour::RockGrey);
    kit.Cone(at, radius, height, 7);
    kit.SetColor(colour::Snow);
    // At 62% of the height the grey cone has narrowed to 38% of its radius, which is the cap's
    // base. The cap ends at 102% of the height, so it lies just outside the rock instead of
    // fighting with it for the same surface.
    kit.Cone(at + glm::vec3(0.0f, height * 0.62f, 0.0f), radius * 0.38f, height * 0.4f, 7);
}

// A gabled house facing the road from `side` (-1 left, +1 right); windows and a porch light
// are noted as night lights.
void House(Piece& piece, MeshKit& kit, glm::vec3 at, float side, glm::vec3 size) {
    kit.SetColor(Pick(VillageWalls, piece.random));
    kit.Box(at + glm::vec3(0.0f, size.y * 0.5f, 0.0f), size);
    kit.SetColor(Pick(VillageRoofs, piece.random));
    const float roofHeight = size.x * 0.45f;
    // Ridge along z, eaves over the walls by 0.3 m.
    const float half = size.x * 0.5f + 0.3f;
    kit.Push(Place(at + glm::vec3(0.0f, size.y, 0.0f), {0.0f, 90.0f, 0.0f}));
    kit.Extrude({{-half, 0.0f}, {half, 0.0f}, {0.0f, roofHeight}}, -size.z * 0.5f - 0.3f,
                size.z * 0.5f + 0.3f);
    kit.Pop();
    // The wall that faces the road: subtracting side times half the width moves towards x = 0 on
    // both sides. A house 7 m wide at x = 18 has it at 14.5, and its twin at -18 has it at -14.5.
    const float facadeX = at.x - side * size.x * 0.5f;
    for (float z : {-size.z * 0.28f, size.z * 0.28f}) {
        kit.SetColor(colour::Glass);
        kit.Box({facadeX - side * 0.03f, size.y * 0.55f, at.z + z}, {0.06f, 1.0f, 1.1f});
        // The glass reaches 0.06 m out from the wall and the lit box 0.08 m, so the light covers
        // the glass at night. The light is noted on the piece whichever kit gets the house, so a
        // house put in the detail kit would still light up without its walls.
        piece.lights.push_back({"window",
                                {facadeX - side * 0.06f, size.y * 0.55f, at.z + z},
                                {0.04f, 0.9f, 1.0f},
                                colour::Window});
    }
    kit.SetColor(colour::Wood);
    kit.Box({facadeX - side * 0.03f, 1.0f, at.z}, {0.06f, 2.0f, 1.0f});
    piece.lights.push_back(
        {"porch", {facadeX - side * 0.15f, 2.4f, at.z}, {0.25f, 0.25f, 0.25f}, colour::Lamp});
}

void Barn(MeshKit& kit, glm::vec3 at) {
    kit.SetColor(colour::BarnRed);
    kit.Box(at + glm::vec3(0.0f, 3.0f, 0.0f), {10.0f, 6.0f, 14.0f});
    kit.SetColor(colour::White);
    kit.Push(Place(at + glm::vec3(0.0f, 6.0f, 0.0f), {0.0f, 90.0f, 0.0f}));
    kit.Extrude({{-5.4f, 0.0f}, {5.4f, 0.0f}, {0.0f, 3.5f}}, -7.3f, 7.3f);
    kit.Pop();
}

void Silo(MeshKit& kit, glm::vec3 at) {
    kit.SetColor(colour::Steel);
    kit.Cylinder(at + glm::vec3(0.0f, 6.0f, 0.0f), 2.2f, 12.0f, 8);
    kit.SetColor(colour::DarkSteel);
    kit.Cone(at + glm::vec3(0.0f, 12.0f, 0.0f), 2.3f, 1.8f, 8);
}

// A fence along z at x, posts every 3 m, two rails.
void Fence(MeshKit& kit, float x, float z0, float z1) {
    kit.SetColor(colour::Wood);
    // Includes z1 when the steps land on it: a 12 m fence gets five posts. If the length is no
    // multiple of 3 the rails run on past the last post.
    for (float z = z0; z <= z1; z += 3.0f) {
        kit.Box({x, 0.55f, z}, {0.12f, 1.1f, 0.12f});
    }
    for (float y : {0.5f, 0.95f}) {
        kit.Box({x, y, (z0 + z1) * 0.5f}, {0.06f, 0.1f, z1 - z0});
    }
}

// A tower block on the roadside: floors of glass bands facing the road, lit windows noted.
void Tower(Piece& piece, glm::vec3 at, float side, glm::vec3 size) {
    MeshKit& kit = piece.world;
    kit.SetColor(Pick(CityFacades, piece.random));
    kit.Box(at + glm::vec3(0.0f, size.y * 0.5f, 0.0f), size);
    kit.SetColor(colour::DarkSteel);
    // A roof unit half as wide and 40% as deep as the tower. The zero in the first vector drops
    // the tower's height, and the second sets a fixed 0.8 m, which with the 0.4 m lift rests on
    // the roof.
    kit.Box(at + glm::vec3(0.0f, size.y + 0.4f, 0.0f),
            size * glm::vec3(0.5f, 0.0f, 0.4f) + glm::vec3(0.0f, 0.8f, 0.0f));
    const float facadeX = at.x - side * size.x * 0.5f;
    constexpr float FloorMetres = 3.5f;
    // Takes one off, so no glass band reaches the roof line, and keeps at least one. A 14 m tower
    // gives 4 - 1 = 3, with bands at 3.5, 7 and 10.5 m.
    const int floors = std::max(1, static_cast<int>(size.y / FloorMetres) - 1);
    for (int floor = 1; floor <= floors; ++floor) {
        const float y = FloorMetres * static_cast<float>(floor);
        kit.SetColor(colour::Glass);
        kit.Box({facadeX - side * 0.04f, y, at.z}, {0.08f, 1.6f, size.z - 1.2f});
        // A few lit stretches per floor.
        const int cells = std::max(1, static_cast<int>(size.z / 3.0f));
        // Divides the glass, 0.6 m shorter than the wall at each end, into whole cells. A wall 16
        // m deep has 5 cells of 2.96 m; each lit box fills 85% of its cell, so lit neighbours
        // still read as separate windows.
        const float cell = (size.z - 1.2f) / static_cast<float>(cells);
        for (int c = 0; c < cells; ++c) {
            if (!piece.random.Chance(0.45f)) {
                continue;
            }
            const float z = at.z - (size.z - 1.2f) * 0.5f + cell * (static_cast<float>(c) + 0.5f);
            piece.lights.push_back({"window",
                                    {facadeX - side * 0.1f, y, z},
                                    {0.04f, 1.4f, cell * 0.85f},
                                    colour::Window});
        }
    }
    // The ground floor is a shop front.
    kit.SetColor(colour::Glass * 1.4f);
    // Spans 0.3 to 2.7 m, and the first glass band starts at 3.5 - 0.8 = 2.7 m, so the two meet
    // without overlapping.
    kit.Box({facadeX - side * 0.05f, 1.5f, at.z}, {0.1f, 2.4f, size.z - 1.0f});
    piece.lights.push_back({"shop",
                            {facadeX - side * 0.12f, 1.5f, at.z},
                            {0.04f, 2.2f, size.z - 1.4f},
                            piece.random.Chance(0.5f) ? colour::Shop : colour::Window});
}

void StreetLamp(Piece& piece, std::string_view keyword, glm::vec3 base, float side, float height) {
    MeshKit& kit = piece.world;
    kit.SetColor(colour::DarkSteel);
    kit.Cylinder(base + glm::vec3(0.0f, height * 0.5f, 0.0f), 0.1f, height, 6);
    const float reach = 1.6f;
    // The arm reaches towards the road by the same sign rule as the facades: a post at x = 8.6 on
    // the right carries its lamp head at x = 7.
    kit.Box(base + glm::vec3(-side * reach * 0.5f, height, 0.0f), {reach, 0.1f, 0.1f});
    const glm::vec3 head = base + glm::vec3(-side * reach, height - 0.05f, 0.0f);
    kit.Box(head, {0.7f, 0.18f, 0.35f});
    piece.lights.push_back(
        {keyword, head - glm::vec3(0.0f, 0.12f, 0.0f), {0.55f, 0.08f, 0.28f}, colour::Lamp});
}

// Road signals on a gantry arm: their lamps (a mesh of their own) glow at night only.
void Signal(Piece& piece, glm::vec3 base, float side) {
    // Posts and arm go to the world kit, the three lamps to the signals kit, which becomes a
    // separate mesh so the lamps can be lit on their own. For a post at x = 8.3 the head hangs at
    // x = 3.3, over the road.
    MeshKit& kit = piece.world;
    kit.SetColor(colour::DarkSteel);
    kit.Cylinder(base + glm::vec3(0.0f, 3.0f, 0.0f), 0.14f, 6.0f, 6);
    kit.Box(base + glm::vec3(-side * 3.0f, 5.9f, 0.0f), {6.0f, 0.15f, 0.15f});
    const glm::vec3 head = base + glm::vec3(-side * 5.0f, 5.1f, 0.0f);
    kit.Box(head, {0.45f, 1.3f, 0.35f});
    const glm::vec3 lamps[] = {{0.95f, 0.15f, 0.12f}, {1.0f, 0.7f, 0.1f}, {0.2f, 0.9f, 0.35f}};
    for (int i = 0; i < 3; ++i) {
        piece.signals.SetColor(lamps[i]);
        // Steps down 0.4 m a lamp from red at the top. The lamps reach 0.21 m towards lower z
        // where the housing ends at 0.175 m, so they show on the side that faces the piece's
        // start.
        piece.signals.Box(head + glm::vec3(0.0f, 0.4f - 0.4f * static_cast<float>(i), -0.19f),
                          {0.28f, 0.28f, 0.04f});
    }
}

// Rails (and their bed) along z at x, top of the rails at y.
void Railway(MeshKit& kit, float x, float y, float length) {
    kit.SetColor(colour::RockGrey * 0.8f);
    kit.Box({x, y - 0.25f, length * 0.5f}, {3.6f, 0.3f, length});
    kit.SetColor(colour::Wood * 0.7f);
    // Starts half a step in, so on a piece whose length is a multiple of 3 the spacing carries
    // over the joint: on 60 m the last sleeper is at 58.5 and the next piece's first at 61.5.
    for (float z = 1.5f; z < length; z += 3.0f) {
        kit.Box({x, y - 0.08f, z}, {2.6f, 0.06f, 0.3f});
    }
    kit.SetColor(colour::Steel);
    for (float offset : {-0.72f, 0.72f}) {
        kit.Box({x + offset, y - 0.02f, length * 0.5f}, {0.08f, 0.12f, length});
    }
}

// [Section] Maps

// Props stand clear of the road, its kerb and the pavement of town stretches.
constexpr float NearX = 10.0f;

// Lays the land at y = 0 from the kerb's outer edge outwards, leaving the road strip to the road's
// own mesh. A bridge instead gets land blocks further out, abutments at its ends and water
// between, and leaves early so no flat ground covers the river.
void TerrainBeside(Piece& piece, glm::vec3 colour) {
    constexpr float FarX = 260.0f;  // past the fog at every time of day
    const float inner = RoadLayout::KerbOuterX;
    if (piece.kind == RoadPieceKind::Bridge) {
        // Abutments at both ends, water between them.
        constexpr float Abutment = 6.0f;
        // Where the land begins on each side of a bridge. Props placed beside a bridge must lie
        // beyond it to stand on ground: the city's towers start at 100, the village's trees at 55
        // and the winter trees at 72.
        const float bank = piece.map == game::MapType::City ? 90.0f : 50.0f;
        const float depth = -RoadLayout::WaterY;
        piece.world.SetColor(colour * 0.9f);
        for (float side : {-1.0f, 1.0f}) {
            const float mid = (bank + FarX) * 0.5f;
            piece.world.Box({side * mid, -depth * 0.5f, piece.length * 0.5f},
                            {FarX - bank, depth, piece.length});
            for (float z : {Abutment * 0.5f, piece.length - Abutment * 0.5f}) {
                // Fills the gap between the deck's side at 8.2 and the bank, for 6 m at each end.
                // With a bank at 50 the block is 41.8 m wide and centred at 29.1, and its top is
                // level with the land at y = 0.
                piece.world.Box({side * (8.2f + bank) * 0.5f, -depth * 0.5f, z},
                                {bank - 8.2f, depth, Abutment});
            }
        }
        const bool frozen = piece.map == game::MapType::Winter;
        // The surface lies 0.5 m above the bottom of the banks, at y = -8.5, so no gap shows along
        // the shore. The piece must be longer than the two abutments together, 12 m, for the near
        // edge to come before the far one.
        Ground(piece.world, frozen ? colour::Ice : colour::Water, -bank, bank, Abutment,
               piece.length - Abutment, RoadLayout::WaterY + 0.5f);
        return;
    }
    for (float side : {-1.0f, 1.0f}) {
        // The limits swap as well as change sign on the left, because Ground needs the smaller x
        // first: -260 to -7.4 there and 7.4 to 260 on the right.
        const float x0 = side < 0.0f ? -FarX : inner;
        const float x1 = side < 0.0f ? -inner : FarX;
        Ground(piece.world, colour, x0, x1, 0.0f, piece.length, 0.0f);
    }
}

void VillageScenery(Piece& piece) {
    TerrainBeside(piece, colour::Grass);
    const std::string_view name = piece.tile.name;
    const float length = piece.length;
    SceneryRandom& random = piece.random;
    // The tile's name picks the layout, and the first match returns. Names with neither word go on
    // to the rows of trees, where the farm is added just for open stretches.
    if (Contains(name, "fields")) {
        // Crop strips across the view, a hay bale or two, hedges of trees further out.
        const glm::vec3 crops[] = {
            {0.80f, 0.70f, 0.30f}, {0.50f, 0.68f, 0.26f}, {0.62f, 0.48f, 0.30f}};
        for (float side : {-1.0f, 1.0f}) {
            for (int strip = 0; strip < 6; ++strip) {
                // Shifts the crop order by one on the right, so strips at the same distance differ
                // across the road: the innermost is crops[0] on the left and crops[1] on the
                // right.
                piece.world.SetColor(
                    crops[static_cast<std::size_t>((strip + (side > 0 ? 1 : 0)) % 3)]);
                const float x = side * (14.0f + 7.0f * static_cast<float>(strip));
                piece.world.Box({x, 0.15f, length * 0.5f}, {6.0f, 0.3f, length - 2.0f});
            }
            Fence(piece.world, side * 11.0f, 1.0f, length - 1.0f);
            for (int i = 0; i < 3; ++i) {
                piece.world.SetColor(colour::Hay);
                piece.world.Cylinder(
                    {side * random.Range(16.0f, 50.0f), 0.7f, random.Range(5.0f, length - 5.0f)},
                    0.7f, 1.4f, 8, MeshKit::Axis::X);
            }
            for (float z = 6.0f; z < length; z += 14.0f) {
                Tree(piece.world, {side * random.Range(58.0f, 70.0f), 0.0f, z},
                     random.Range(6.0f, 9.0f), random);
            }
        }
        return;
    }
    if (Contains(name, "houses")) {
        for (float side : {-1.0f, 1.0f}) {
            // Houses stand every 16 m and each fence covers 12 m around its house, which leaves 4
            // m openings between gardens. The last start stays more than 6 m from the end, so the
            // fence does not run past the piece.
            for (float z = 8.0f; z < length - 6.0f; z += 16.0f) {
                House(piece, piece.world, {side * 18.0f, 0.15f, z + random.Range(-1.0f, 1.0f)},
                      side, {7.0f, random.Range(3.0f, 5.5f), 9.0f});
                Fence(piece.world, side * 13.0f, z - 6.0f, z + 6.0f);
            }
            // The detail kit is handed out only if the tile asks for it, and the draws in here
            // happen only then. The flag belongs to the tile, so the piece stays repeatable, but
            // switching it changes the props that are drawn afterwards.
            if (MeshKit* extra = piece.Extra()) {
                for (float z = 4.0f; z < length; z += 12.0f) {
                    Tree(*extra, {side * random.Range(26.0f, 34.0f), 0.0f, z},
                         random.Range(5.0f, 8.0f), random);
                }
            }
        }
        return;
    }
    // Open road (and the river of a bridge): rows of trees, a farm at the side.
    const float treeX = piece.kind == RoadPieceKind::Bridge ? 55.0f : NearX + 5.0f;
    for (float side : {-1.0f, 1.0f}) {
        for (float z = 4.0f; z < length; z += 10.0f) {
            Tree(piece.world, {side * random.Range(treeX, treeX + 8.0f), 0.0f, z},
                 random.Range(5.5f, 9.0f), random);
        }
    }
    if (piece.kind == RoadPieceKind::Open) {
        House(piece, piece.world, {-34.0f, 0.0f, length * 0.4f}, -1.0f, {8.0f, 5.0f, 11.0f});
        Barn(piece.world, {-36.0f, 0.0f, length * 0.8f});
        Fence(piece.world, 24.0f, 2.0f, length - 2.0f);
        if (MeshKit* extra = piece.Extra()) {
            Silo(*extra, {-46.0f, 0.0f, length * 0.7f});
            for (int i = 0; i < 4; ++i) {
                extra->SetColor(colour::Hay);
                extra->Cylinder(
                    {random.Range(28.0f, 50.0f), 0.7f, random.Range(5.0f, length - 5.0f)}, 0.7f,
                    1.4f, 8, MeshKit::Axis::X);
            }
        }
    }
}

void DesertScenery(Piece& piece) {
    TerrainBeside(piece, colour::Sand);
    const std::string_view name = piece.tile.name;
    const float length = piece.length;
    SceneryRandom& random = piece.random;
    // The freight line beside every piece, telegraph poles along it.
    Railway(piece.world, -22.0f, 0.35f, length);
    // Poles stand at x = -16, between the road and the line at -22. The ranges used for props on
    // the left are set apart from those on the right to allow for both.
    piece.world.SetColor(colour::Wood);
    for (float z = 10.0f; z < length; z += 40.0f) {
        piece.world.Cylinder({-16.0f, 3.5f, z}, 0.12f, 7.0f, 5);
        piece.world.Box({-16.0f, 6.6f, z}, {1.8f, 0.12f, 0.12f});
    }
    if (Contains(name, "gas_station")) {
        // Canopy over the pumps, the shop behind, and a tall sign at the road.
        MeshKit& kit = piece.world;
        const float z = length * 0.5f;
        kit.SetColor(colour::Paving);
        kit.Box({19.0f, 0.08f, z}, {18.0f, 0.16f, 30.0f});
        kit.SetColor(colour::White);
        kit.Box({18.0f, 5.6f, z}, {10.0f, 0.6f, 16.0f});
        kit.SetColor({0.85f, 0.25f, 0.18f});
        kit.Box({18.0f, 5.2f, z}, {10.2f, 0.25f, 16.2f});
        for (float dz : {-6.0f, 6.0f}) {
            for (float dx : {-4.0f, 4.0f}) {
                kit.SetColor(colour::White);
                kit.Box({18.0f + dx, 2.6f, z + dz}, {0.4f, 5.2f, 0.4f});
            }
            kit.SetColor({0.85f, 0.25f, 0.18f});
            kit.Box({18.0f, 0.8f, z + dz * 0.5f}, {0.8f, 1.6f, 1.2f});
        }
        for (float dz : {-5.0f, 0.0f, 5.0f}) {
            piece.lights.push_back(
                {"pump", {18.0f, 5.22f, z + dz}, {6.0f, 0.1f, 1.2f}, colour::Lamp});
        }
        kit.SetColor({0.90f, 0.84f, 0.70f});
        kit.Box({32.0f, 2.0f, z}, {8.0f, 4.0f, 14.0f});
        kit.SetColor(colour::Glass);
        // Stands 0.1 m out from the shop's front wall at x = 28. The lit box ends a little nearer
        // the road still, at 27.825, so it is seen in front of the glass.
        kit.Box({27.95f, 1.6f, z}, {0.1f, 1.8f, 9.0f});
        piece.lights.push_back({"window", {27.85f, 1.6f, z}, {0.05f, 1.6f, 8.6f}, colour::Window});
        kit.SetColor(colour::DarkSteel);
        kit.Cylinder({10.5f, 4.5f, z - 12.0f}, 0.25f, 9.0f, 6);
        kit.SetColor(colour::White);
        kit.Box({10.5f, 8.6f, z - 12.0f}, {0.5f, 2.2f, 3.4f});
        piece.lights.push_back(
            {"sign", {10.18f, 8.6f, z - 12.0f}, {0.1f, 1.8f, 3.0f}, colour::Sign});
        return;
    }
    if (Contains(name, "canyon")) {
        for (float side : {-1.0f, 1.0f}) {
            for (float z = 10.0f; z < length; z += 30.0f) {
                const float x =
                    side > 0.0f ? random.Range(26.0f, 40.0f) : random.Range(-55.0f, -34.0f);
                Mesa(piece.world, {x, 0.0f, z}, random.Range(16.0f, 24.0f),
                     random.Range(18.0f, 32.0f), random);
            }
            for (int i = 0; i < 4; ++i) {
                // On the left the boulders keep between x = -19 and -10, on the road's side of the
                // railway; on the right there is no line to avoid and they go from 10 to 20.
                Boulder(piece.world,
                        {side > 0 ? random.Range(NearX, 20.0f) : random.Range(-19.0f, -NearX), 0.0f,
                         random.Range(2.0f, length - 2.0f)},
                        random.Range(1.0f, 2.5f), colour::Rock, random);
            }
        }
        if (MeshKit* extra = piece.Extra()) {
            for (int i = 0; i < 3; ++i) {
                Mesa(*extra, {random.Range(70.0f, 110.0f), 0.0f, random.Range(0.0f, length)},
                     random.Range(30.0f, 50.0f), random.Range(35.0f, 55.0f), random);
            }
        }
        return;
    }
    const bool dunes = Contains(name, "dunes");
    for (float side : {-1.0f, 1.0f}) {
        if (dunes) {
            for (float z = 15.0f; z < length; z += 35.0f) {
                const float x =
                    side > 0.0f ? random.Range(18.0f, 45.0f) : random.Range(-70.0f, -30.0f);
                Dune(piece.world, {x, 0.0f, z}, random.Range(10.0f, 16.0f),
                     random.Range(3.0f, 6.0f));
            }
        }
        // Dune tiles get half as many cacti a side, 3 instead of 6. On the left the cacti stay
        // within x = -14, inside the row of poles, while the boulders below start beyond the
        // railway at -26.
        for (int i = 0; i < (dunes ? 3 : 6); ++i) {
            const float x = side > 0.0f ? random.Range(NearX, 40.0f) : random.Range(-14.0f, -NearX);
            Cactus(piece.world, {x, 0.0f, random.Range(2.0f, length - 2.0f)},
                   random.Range(2.5f, 4.5f));
        }
        for (int i = 0; i < 3; ++i) {
            const float x = side > 0.0f ? random.Range(NearX, 60.0f) : random.Range(-60.0f, -26.0f);
            Boulder(piece.world, {x, 0.0f, random.Range(2.0f, length - 2.0f)},
                    random.Range(0.8f, 2.2f), colour::Rock, random);
        }
    }
    // Far mesas on the horizon.
    Mesa(piece.world, {random.Range(120.0f, 180.0f), 0.0f, length * 0.5f}, 40.0f, 45.0f, random);
}

void CityScenery(Piece& piece) {
    TerrainBeside(piece, colour::Paving);
    const std::string_view name = piece.tile.name;
    const float length = piece.length;
    SceneryRandom& random = piece.random;
    // The metro viaduct on the right: deck top at 7 m, piers every 20 m.
    constexpr float MetroX = 16.0f;
    piece.world.SetColor(colour::Paving * 1.2f);
    // The deck's top is at 6.65 m and the rail bed reaches down to 6.6 m, so the track sits 5 cm
    // into the deck and no gap shows. The viaduct is laid before the branches below, so the line
    // runs on through each kind of city piece.
    piece.world.Box({MetroX, 6.3f, length * 0.5f}, {4.6f, 0.7f, length});
    for (float z = 10.0f; z < length; z += 20.0f) {
        piece.world.Box({MetroX, 3.0f, z}, {1.2f, 6.0f, 1.2f});
    }
    Railway(piece.world, MetroX, 7.0f, length);

    if (piece.kind == RoadPieceKind::Bridge) {
        // Suspension towers at mid-span with cables down to the deck; the skyline beyond.
        MeshKit& kit = piece.world;
        const float z = length * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            kit.SetColor({0.78f, 0.30f, 0.22f});
            kit.Box({side * 9.0f, 14.0f, z}, {1.2f, 28.0f, 1.6f});
            kit.SetColor({0.35f, 0.35f, 0.38f});
            for (float dir : {-1.0f, 1.0f}) {
                // A straight stay from the tower top to the deck edge 30 m away.
                const glm::vec3 top{side * 9.0f, 27.0f, z};
                const glm::vec3 foot{side * 8.0f, 1.0f, z + dir * 30.0f};
                // The stay is one box, centred halfway, as long as the distance between its ends
                // and tipped about x. From 27 m down to 1 m over 30 m along the road that is about
                // 39.7 m long and tipped 49 degrees, with the sign following dir.
                const glm::vec3 mid = (top + foot) * 0.5f;
                const float len = glm::length(foot - top);
                const float pitch = glm::degrees(std::atan2(top.z - foot.z, top.y - foot.y));
                kit.Push(Place(mid, {pitch, 0.0f, 0.0f}));
                kit.Box(glm::vec3(0.0f), {0.12f, len, 0.12f});
                kit.Pop();
                for (int i = 1; i < 6; ++i) {
                    // Sets five lights at one sixth to five sixths of the way, leaving out both
                    // ends, where the tower and the deck are.
                    const float t = static_cast<float>(i) / 6.0f;
                    piece.lights.push_back(
                        {"cable", top + (foot - top) * t, glm::vec3(0.3f), colour::Cable});
                }
            }
        }
        kit.SetColor({0.78f, 0.30f, 0.22f});
        kit.Box({0.0f, 26.5f, z}, {19.2f, 1.2f, 1.6f});
        for (float side : {-1.0f, 1.0f}) {
            for (int i = 0; i < 3; ++i) {
                // The nearest tower centre is 100 m out and the towers are 16 m wide, so they
                // start at 92 m, on land beyond the city's 90 m bank.
                Tower(piece,
                      {side * random.Range(100.0f, 140.0f), 0.0f, random.Range(0.0f, length)}, side,
                      {16.0f, random.Range(40.0f, 80.0f), 16.0f});
            }
        }
        return;
    }
    if (Contains(name, "plaza")) {
        MeshKit& kit = piece.world;
        const float z = length * 0.5f;
        kit.SetColor(colour::Paving * 1.25f);
        kit.Cylinder({-24.0f, 0.4f, z}, 6.0f, 0.8f, 12);
        kit.SetColor(colour::Water);
        // The water's top is at 0.82 m and the basin's at 0.8 m. Those 2 cm make the water
        // visible, since the basin is a solid cylinder and not a hollow one.
        kit.Cylinder({-24.0f, 0.62f, z}, 5.4f, 0.4f, 12);
        kit.SetColor(colour::White);
        kit.Cylinder({-24.0f, 2.0f, z}, 0.6f, 3.2f, 8);
        kit.Cylinder({-24.0f, 3.6f, z}, 1.6f, 0.3f, 8);
        for (int i = 0; i < 8; ++i) {
            // The factor is a quarter of pi, so the eight lights stand 45 degrees apart. Their
            // circle of 5 m fits inside the 5.4 m of water.
            const float angle = static_cast<float>(i) * 0.785398f;
            piece.lights.push_back(
                {"fountain",
                 {-24.0f + 5.0f * std::cos(angle), 0.9f, z + 5.0f * std::sin(angle)},
                 {0.35f, 0.2f, 0.35f},
                 colour::Fountain});
        }
        for (float dz : {-18.0f, 18.0f}) {
            for (float x : {-14.0f, -34.0f}) {
                kit.SetColor(colour::Paving);
                kit.Box({x, 0.4f, z + dz}, {2.0f, 0.8f, 2.0f});
                // Starts at 0.8 m, the top of the planter box drawn just before it.
                Tree(kit, {x, 0.8f, z + dz}, 6.0f, random);
            }
        }
        Tower(piece, {-52.0f, 0.0f, z}, -1.0f, {14.0f, 20.0f, length - 8.0f});
        Tower(piece, {30.0f, 0.0f, z}, 1.0f, {12.0f, 14.0f, length - 10.0f});
        return;
    }
    if (piece.kind == RoadPieceKind::Tunnel) {
        // The tunnel's own walls and hillside take up the roadside, so no shops or towers are
        // placed there.
        return;
    }
    // Avenue and block: a low-rise street front (shops with two to four floors) and the towers
    // set back behind it, so the sky stays open above the road; tighter on the block.
    const bool block = Contains(name, "block");
    const float gap = block ? 1.0f : 5.0f;
    for (float side : {-1.0f, 1.0f}) {
        // The avenue is a boulevard: lawns and trees between the pavement and the shops.
        const float frontX = block ? (side > 0.0f ? 21.0f : 15.0f) : (side > 0.0f ? 30.0f : 24.0f);
        float z = 0.5f;
        while (z < length - 6.0f) {
            // Fills the street front from one end to the other with plots of random depth. The
            // loop runs only while more than 6 m are left, so cutting the last plot to fit still
            // leaves it over 5.5 m deep and 0.5 m short of the end.
            const float depth = std::min(random.Range(12.0f, 20.0f), length - z - 0.5f);
            const float width = random.Range(10.0f, 14.0f);
            // Adds half the width to the front line, so the facades stay flush at frontX whatever
            // width was drawn. On the right that line is at 21 or more, beyond the viaduct's outer
            // edge at 18.3.
            Tower(piece, {side * (frontX + width * 0.5f), 0.0f, z + depth * 0.5f}, side,
                  {width, random.Range(9.0f, block ? 16.0f : 13.0f), depth});
            z += depth + gap;
        }
        // The towers: one or two per piece, 45 m out and more.
        for (float tz = random.Range(10.0f, 25.0f); tz < length - 10.0f; tz += 40.0f) {
            const float width = random.Range(16.0f, 24.0f);
            const float towerX = block ? random.Range(48.0f, 60.0f) : random.Range(62.0f, 75.0f);
            Tower(piece, {side * towerX, 0.0f, tz}, side,
                  {width, random.Range(28.0f, 48.0f), std::min(width, length - 4.0f)});
        }
        if (!block) {
            piece.world.SetColor(colour::Grass);
            const float lawnInner = side > 0.0f ? 19.0f : 13.0f;
            // Half a metre is left free at both edges: on the right the lawn runs from 19.5 to
            // 29.5, between the viaduct and the shops. On the left it starts at 13.5, past the
            // pavement that ends at 12.
            piece.world.Box({side * (lawnInner + frontX) * 0.5f, 0.05f, length * 0.5f},
                            {frontX - lawnInner - 1.0f, 0.1f, length});
            for (float tz = 8.0f; tz < length; tz += 16.0f) {
                piece.world.SetColor(colour::Paving);
                piece.world.Box({side * 11.0f, 0.45f, tz}, {1.4f, 0.6f, 1.4f});
                Tree(piece.world, {side * 11.0f, 0.75f, tz}, 5.0f, random);
            }
        }
        if (MeshKit* extra = piece.Extra()) {
            // The far skyline.
            for (int i = 0; i < 3; ++i) {
                extra->SetColor(Pick(CityFacades, random) * 0.8f);
                const float height = random.Range(50.0f, 90.0f);
                extra->Box({side * random.Range(100.0f, 150.0f), height * 0.5f,
                            random.Range(0.0f, length)},
                           {18.0f, height, 18.0f});
            }
        }
    }
    if (block) {
        Signal(piece, {8.3f, 0.15f, 2.0f}, 1.0f);
        Signal(piece, {-8.3f, 0.15f, 2.0f}, -1.0f);
    }
}

// Winter's second version: the same road and mountain railway through birch woods and frozen
// lakes, with red cabins on the shores.
void LakeCountryScenery(Piece& piece) {
    TerrainBeside(piece, colour::SnowBlue);
    const float length = piece.length;
    SceneryRandom& random = piece.random;
    constexpr float TrainX = 30.0f;
    piece.world.SetColor(colour::SnowBlue * 0.95f);
    // A solid bank 3.6 m high. The rail bed below is laid for rails at 4 m and its underside is at
    // 3.6 m, so it rests on the bank's top; changing one height means changing the other.
    piece.world.Frustum({TrainX, 1.8f, length * 0.5f}, {14.0f, length}, {5.0f, length}, 3.6f);
    Railway(piece.world, TrainX, 4.0f, length);
    Mountain(piece.world, {-random.Range(170.0f, 240.0f), 0.0f, random.Range(0.0f, length)},
             random.Range(80.0f, 110.0f), random.Range(50.0f, 80.0f));
    Mountain(piece.world, {random.Range(160.0f, 230.0f), 0.0f, random.Range(0.0f, length)},
             random.Range(70.0f, 100.0f), random.Range(60.0f, 100.0f));
    if (piece.kind == RoadPieceKind::Tunnel) {
        piece.world.SetColor(colour::SnowBlue);
        // The tunnel's hill tops out at 19.1 m and is 28 m wide there. The snow starts at 19 m and
        // is 30 m wide, so it covers the flat top and hangs slightly over its edges.
        piece.world.Frustum({0.0f, 19.6f, length * 0.5f}, {30.0f, length}, {10.0f, length}, 1.2f);
        return;
    }
    const float nearX = piece.kind == RoadPieceKind::Bridge ? 72.0f : 13.0f;
    // A frozen lake on the left of most stretches, a hair above the snow, with a cabin on its
    // shore; birches and a few dark pines elsewhere.
    const bool lake = piece.kind != RoadPieceKind::Bridge && random.Chance(0.6f);
    if (lake) {
        // Raised 5 cm so that it does not lie in the same plane as the snow, which would flicker.
        // It leaves the first and last tenth of the piece as shore, and its near edge at -22 stays
        // clear of the cabin, which ends at -19.
        Ground(piece.world, colour::LakeIce, -120.0f, -22.0f, length * 0.1f, length * 0.9f, 0.05f);
        piece.world.SetColor(colour::CabinRed);
        piece.world.Box({-17.0f, 1.4f, length * 0.3f}, {4.0f, 2.8f, 5.0f});
        piece.world.SetColor(colour::SnowBlue);
        piece.world.Frustum({-17.0f, 3.3f, length * 0.3f}, {5.0f, 6.0f}, {0.4f, 6.0f}, 1.0f);
    }
    for (float side : {-1.0f, 1.0f}) {
        for (float z = 2.0f; z < length; z += 5.0f) {
            float x = random.Range(nearX, nearX + 16.0f);
            if (side > 0.0f && x > TrainX - 8.0f && x < TrainX + 8.0f) {
                // Moves a tree that would stand within 8 m of the railway's centre out behind it,
                // to between 39 and 45. The embankment is 7 m wide on each side, so this also
                // keeps the trees off its slope.
                x = TrainX + 9.0f + random.Range(0.0f, 6.0f);
            }
            if (lake && side < 0.0f && z > length * 0.1f && z < length * 0.9f && x > 20.0f) {
                // Leaves the tree out altogether instead of moving it. The test starts at 20, 2 m
                // before the ice at 22, and trees nearer the road stay as a fringe along the
                // shore.
                continue;  // the lake
            }
            const glm::vec3 at{side * x, 0.0f, z + random.Range(-1.5f, 1.5f)};
            if (random.Chance(0.2f)) {
                PineTree(piece.world, at, random.Range(6.0f, 10.0f), true);
            } else {
                Birch(piece.world, at, random.Range(6.0f, 11.0f), random);
            }
        }
        if (MeshKit* extra = piece.Extra()) {
            for (float z = 6.0f; z < length; z += 8.0f) {
                Birch(*extra, {side * random.Range(45.0f, 80.0f), 0.0f, z},
                      random.Range(9.0f, 14.0f), random);
            }
        }
    }
}

void WinterScenery(Piece& piece) {
    // Must come first: piece.map is the base map and reads Winter for both versions, so this flag
    // is what tells them apart. The branch lays its own ground, railway and mountains, and going
    // on would lay a second set on top.
    if (piece.secondVersion) {
        LakeCountryScenery(piece);
        return;
    }
    TerrainBeside(piece, colour::Snow);
    const std::string_view name = piece.tile.name;
    const float length = piece.length;
    SceneryRandom& random = piece.random;
    // The mountain line on the right: rails 4 m up on an embankment.
    constexpr float TrainX = 30.0f;
    piece.world.SetColor(colour::Snow * 0.95f);
    piece.world.Frustum({TrainX, 1.8f, length * 0.5f}, {14.0f, length}, {5.0f, length}, 3.6f);
    Railway(piece.world, TrainX, 4.0f, length);
    // Mountains on the horizon, both sides.
    Mountain(piece.world, {-random.Range(150.0f, 220.0f), 0.0f, random.Range(0.0f, length)},
             random.Range(60.0f, 90.0f), random.Range(70.0f, 120.0f));
    Mountain(piece.world, {random.Range(160.0f, 230.0f), 0.0f, random.Range(0.0f, length)},
             random.Range(60.0f, 90.0f), random.Range(70.0f, 120.0f));
    if (piece.kind == RoadPieceKind::Tunnel) {
        // Snow on the hill the tunnel runs through.
        piece.world.SetColor(colour::Snow);
        piece.world.Frustum({0.0f, 19.6f, length * 0.5f}, {30.0f, length}, {10.0f, length}, 1.2f);
        return;
    }
    // Snow banks along the kerb.
    piece.world.SetColor(colour::Snow * 0.97f);
    for (float side : {-1.0f, 1.0f}) {
        if (piece.kind != RoadPieceKind::Bridge) {
            // Spans x = 7.7 to 10.3, just past the kerb's outer edge at 7.4. Bridges go without,
            // as there is no ground beside their deck to carry it.
            piece.world.Frustum({side * 9.0f, 0.3f, length * 0.5f}, {2.6f, length}, {1.0f, length},
                                0.6f);
        }
    }
    const bool forest = Contains(name, "forest");
    const float nearX = piece.kind == RoadPieceKind::Bridge ? 72.0f : 14.0f;
    for (float side : {-1.0f, 1.0f}) {
        const float step = forest ? 6.0f : 12.0f;
        for (float z = 3.0f; z < length; z += step) {
            float x = random.Range(nearX, nearX + (forest ? 14.0f : 10.0f));
            if (side > 0.0f && x > TrainX - 8.0f && x < TrainX + 8.0f) {
                // Same rule as in the lake country: trees drawn between 22 and 38 would stand on
                // or near the embankment, so they go behind it, to between 39 and 45.
                x = TrainX + 9.0f + random.Range(0.0f, 6.0f);
            }
            // The forest's clearing around its cabin.
            if (forest && side < 0.0f && std::abs(z - length * 0.5f) < 7.0f && x > 18.0f) {
                // The cabin stands at 24 and its back wall is at 27, so trees beside it are sent
                // behind, to between 32 and 38. Those at 18 or nearer stay where they are, in
                // front of its facade at 21.
                x = 32.0f + random.Range(0.0f, 6.0f);
            }
            // Taller further out, so the rows climb away from the road.
            const float tallest = std::min(13.0f, 1.0f + 0.45f * x);
            // The limit grows with the distance from the road: 7.3 m at x = 14, and at x = 28 the
            // sum of 13.6 is held to 13. A tree drawn there is between 70% and 100% of it. The
            // distance is used before side gives it a sign.
            PineTree(piece.world, {side * x, 0.0f, z}, random.Range(tallest * 0.7f, tallest), true);
        }
        if (MeshKit* extra = piece.Extra()) {
            for (float z = 6.0f; z < length; z += 9.0f) {
                PineTree(*extra, {side * random.Range(40.0f, 70.0f), 0.0f, z},
                         random.Range(9.0f, 15.0f), true);
            }
        }
    }
    if (forest) {
        // A cabin in the trees with a lit window.
        House(piece, piece.world, {-24.0f, 0.0f, length * 0.5f}, -1.0f, {6.0f, 3.2f, 8.0f});
    }
}

// [Section] Night lights

// Lights the decoration asks for that no prop brought: lamp posts, reflector posts, tunnel
// lamps along the walls.
void PlaceDecorationLights(Piece& piece, std::string_view decoration) {
    const float length = piece.length;
    // The tests look for a word inside the name, and whatever matches none of them falls through
    // to street lamps. BuildScenery leans on that for names it does not know.
    if (Contains(decoration, "tunnel_light")) {
        piece.world.SetColor(colour::DarkSteel);
        for (float z = 3.0f; z < length; z += 6.0f) {
            for (float side : {-1.0f, 1.0f}) {
                // Spans 8.3 to 8.6, so its back touches the tunnel wall, whose face is at 8.6. The
                // lit box reaches 5 cm further in and is seen from the road.
                piece.world.Box({side * 8.45f, 5.6f, z}, {0.3f, 0.3f, 1.4f});
                piece.lights.push_back(
                    {"tunnel_light", {side * 8.28f, 5.6f, z}, {0.06f, 0.2f, 1.2f}, colour::Lamp});
            }
        }
        return;
    }
    if (Contains(decoration, "reflector")) {
        piece.world.SetColor(colour::White);
        for (float z = 5.0f; z < length; z += 10.0f) {
            for (float side : {-1.0f, 1.0f}) {
                piece.world.Box({side * 7.7f, 0.55f, z}, {0.15f, 1.1f, 0.15f});
                // Set on the post's low-z face, which is 0.075 m from its centre: the box spans
                // 0.07 to 0.11 m, a little sunk in and mostly in front.
                piece.lights.push_back({"reflector",
                                        {side * 7.7f, 0.95f, z - 0.09f},
                                        {0.12f, 0.18f, 0.04f},
                                        colour::Reflector});
            }
        }
        return;
    }
    if (Contains(decoration, "bridge_lamp")) {
        for (float z = 10.0f; z < length; z += 20.0f) {
            StreetLamp(piece, "bridge_lamp", {-7.95f, 1.1f, z}, -1.0f, 5.0f);
            // The right lamp stands 10 m further on than the left one, or level with it if that
            // would pass the end. On 55 m the left lamps are at 10, 30 and 50 and the right ones
            // at 20, 40 and 50. The base at 1.1 m is the top of the parapet.
            StreetLamp(piece, "bridge_lamp", {7.95f, 1.1f, z + 10.0f > length ? z : z + 10.0f},
                       1.0f, 5.0f);
        }
        return;
    }
    // Street lamps: both sides, staggered, 30 m apart on each.
    const float x = piece.kind == RoadPieceKind::Town ? 8.0f : 8.6f;
    // Matches the pavement's height in town, so the posts stand on it. Elsewhere they stand on the
    // ground, and at 8.6 they are behind the guard rail, which ends before 8.
    const float y = piece.kind == RoadPieceKind::Town ? 0.15f : 0.0f;
    for (float z = 7.5f; z < length; z += 30.0f) {
        StreetLamp(piece, "street_lamp", {-x, y, z}, -1.0f, 7.5f);
        // Skipped if it would pass the piece's end. On 60 m the left lamps are at 7.5 and 37.5 and
        // the right ones at 22.5 and 52.5.
        if (z + 15.0f < length) {
            StreetLamp(piece, "street_lamp", {x, y, z + 15.0f}, 1.0f, 7.5f);
        }
    }
}

// The keyword of a decoration's lights: its name without the "_halo"/"_glow" ending.
std::string_view KeywordOf(std::string_view decoration) {
    // The endings with an underscore are tried first, so "window_halo" becomes "window" and not
    // "window_". The search finds the last place the ending occurs, wherever that is, and drops
    // everything from there on. A match at position 0 is passed over, so the plain name "halo" is
    // kept whole.
    for (std::string_view suffix : {"_halo", "_glow", "halo", "glow"}) {
        const std::size_t at = decoration.rfind(suffix);
        if (at != std::string_view::npos && at > 0) {
            // The result points into the caller's string and copies nothing, so that string has to
            // live as long as the keyword is used.
            return decoration.substr(0, at);
        }
    }
    return decoration;
}

bool HasLights(const Piece& piece, std::string_view keyword) {
    // Needs the whole keyword to match, while PlaceDecorationLights is content with a part. A name
    // such as "street_lamp_a" therefore gets lamps placed and still counts as having none, which
    // the second check in BuildScenery catches.
    return std::any_of(piece.lights.begin(), piece.lights.end(),
                       [keyword](const LightSpot& spot) { return spot.keyword == keyword; });
}

}  // namespace

// [Section] Piece

bool HasSceneryOfItsOwn(game::MapType map) {
    return map == game::MapType::Winter2;
}

// The order carries the result. The map's props come first, as they note the windows and signs
// that decorations ask for. Decorations follow, since they may add posts to the world kit, and
// that kit is turned into a mesh after them; building it earlier would leave lamps glowing without
// posts.
SceneryModel BuildScenery(game::MapType map, const RoadTile& tile) {
    Piece piece(map, tile);
    AddRoadStructure(piece.world, piece.map, piece.kind, tile.length);
    switch (piece.map) {
        case game::MapType::Desert:
            DesertScenery(piece);
            break;
        case game::MapType::City:
            CityScenery(piece);
            break;
        case game::MapType::Winter:
            WinterScenery(piece);
            break;
        default:  // Village
            VillageScenery(piece);
            break;
    }

    SceneryModel model;
    for (const std::string& decoration : tile.decorations) {
        std::string_view keyword = KeywordOf(decoration);
        // Places posts just when no prop has brought such lights. Two decorations that share a
        // keyword thus use the same posts instead of adding them twice.
        if (!HasLights(piece, keyword)) {
            PlaceDecorationLights(piece, keyword);
        }
        // A keyword no prop or post brings (a content typo) still gets street lamps.
        if (!HasLights(piece, keyword)) {
            keyword = "street_lamp";
            // Asked again because the first attempt may already have put up street lamps: an
            // unknown name falls through to them. Without this test they would be placed a second
            // time in the same spots.
            if (!HasLights(piece, keyword)) {
                PlaceDecorationLights(piece, keyword);
            }
        }
        MeshKit glow;
        for (const LightSpot& spot : piece.lights) {
            // Copies the matching lights into this decoration's mesh. Lights whose keyword no
            // decoration asks for are left out, so a tower's windows glow only on a tile that
            // lists them.
            if (spot.keyword == keyword) {
                glow.SetColor(spot.color);
                glow.Box(spot.center, spot.size);
            }
        }
        model.glows.push_back({decoration, glow.Build(tile.name + "_" + decoration)});
    }
    model.scenery = piece.world.Build(tile.name + "_scenery");
    // A piece without extras gets no detail mesh, and the model's field stays as it was
    // default-made. The signals below follow the same rule.
    if (!piece.detail.Empty()) {
        model.highQuality = piece.detail.Build(tile.name + "_detail");
    }
    if (!piece.signals.Empty()) {
        model.signals = piece.signals.Build(tile.name + "_signals");
    }
    return model;
}

// [Section] Trains

namespace {

constexpr float WagonMetres = 14.0f;
constexpr float CouplingMetres = 0.8f;

glm::vec3 TrainColour(game::MapType map) {
    switch (game::BaseMap(map)) {
        case game::MapType::City:
            return {0.85f, 0.86f, 0.88f};
        case game::MapType::Winter:
            return {0.78f, 0.16f, 0.14f};
        default:
            return {0.20f, 0.36f, 0.62f};
    }
}

float WagonCentreZ(int wagon) {
    // The train's nose is at z = 0 and the rest trails towards lower z. The locomotive's centre is
    // at -7 and the first wagon's at -21.8, one 14 m wagon and one 0.8 m coupling further back.
    return -WagonMetres * (static_cast<float>(wagon) + 0.5f) -
           CouplingMetres * static_cast<float>(wagon);
}

}  // namespace

engine::MeshPtr BuildTrain(game::MapType map, int wagons) {
    MeshKit kit;
    const glm::vec3 paint = TrainColour(map);
    const bool passenger = game::BaseMap(map) != game::MapType::Desert;
    // Index 0 is the locomotive and is not part of the count, so wagons = 3 builds four vehicles
    // and wagons = 0 the locomotive alone.
    for (int i = 0; i <= wagons; ++i) {
        const float z = WagonCentreZ(i);
        kit.SetColor(colour::DarkSteel);
        kit.Box({0.0f, 0.5f, z}, {2.6f, 0.6f, WagonMetres - 1.0f});
        for (float dz : {-WagonMetres * 0.32f, WagonMetres * 0.32f}) {
            // The radius equals the height of the centre, so the wheels rest on y = 0. Each
            // cylinder runs the full 2.8 m across and serves as the wheels of both sides.
            kit.Cylinder({0.0f, 0.45f, z + dz}, 0.45f, 2.8f, 8, MeshKit::Axis::X);
        }
        if (i == 0) {
            // The locomotive: a raked nose and a roof unit.
            kit.SetColor(paint);
            kit.BevelBox({0.0f, 2.2f, z - 1.0f}, {3.0f, 2.8f, WagonMetres - 2.0f}, 0.25f);
            // The last 2 m of the locomotive. The body above is shortened and moved back to run
            // from z = -14 to -2, and this wedge takes over from there to the nose at 0.
            kit.Wedge({0.0f, 2.2f, z + WagonMetres * 0.5f - 1.0f}, {3.0f, 2.8f, 2.0f}, 0.35f);
            kit.SetColor(colour::DarkSteel);
            kit.Box({0.0f, 3.8f, z - 1.5f}, {1.8f, 0.4f, 6.0f});
            kit.SetColor(colour::Glass);
            kit.Box({0.0f, 2.9f, z + WagonMetres * 0.5f - 1.9f}, {2.6f, 0.8f, 0.1f});
        } else if (passenger) {
            kit.SetColor(paint);
            kit.BevelBox({0.0f, 2.2f, z}, {3.0f, 2.8f, WagonMetres - 1.0f}, 0.25f);
            kit.SetColor(colour::Glass);
            for (float side : {-1.0f, 1.0f}) {
                kit.Box({side * 1.51f, 2.6f, z}, {0.04f, 0.8f, WagonMetres - 3.0f});
            }
        } else {
            // Freight: containers in three colours.
            const glm::vec3 boxes[] = {
                {0.85f, 0.45f, 0.15f}, {0.25f, 0.55f, 0.35f}, {0.70f, 0.20f, 0.18f}};
            // Wagons count from 1 here, so the first is painted with the second colour and the
            // pattern repeats every three wagons.
            kit.SetColor(boxes[static_cast<std::size_t>(i % 3)]);
            kit.Box({0.0f, 2.1f, z}, {2.7f, 2.6f, WagonMetres - 1.6f});
        }
    }
    return kit.Build("train");
}

// Makes a separate mesh that fits over the one from BuildTrain. It places its boxes with the same
// WagonCentreZ, so both need the same map and the same number of wagons, or windows would glow
// beside the train.
engine::MeshPtr BuildTrainLights(game::MapType map, int wagons) {
    MeshKit kit;
    kit.SetColor(colour::Lamp);
    const float nose = WagonCentreZ(0) + WagonMetres * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        kit.Box({side * 0.9f, 1.3f, nose + 0.02f}, {0.4f, 0.3f, 0.06f});
    }
    if (game::BaseMap(map) != game::MapType::Desert) {
        kit.SetColor(colour::Window);
        for (int i = 1; i <= wagons; ++i) {
            for (float side : {-1.0f, 1.0f}) {
                // Starts behind the locomotive, at wagon 1. The box reaches 1.555 m out where the
                // window glass ends at 1.53, so the lit pane covers the dark one, and it is 0.4 m
                // shorter than the glass.
                kit.Box({side * 1.54f, 2.6f, WagonCentreZ(i)}, {0.03f, 0.7f, WagonMetres - 3.4f});
            }
        }
    }
    return kit.Build("train_lights");
}

// [Section] Finish line

engine::MeshPtr BuildFinishLine() {
    MeshKit kit;
    // The chequered line across the road: 0.5 m squares over two rows, 1 m deep in all.
    constexpr float Square = 0.5f;
    // The road is 14 m wide, which gives 28 squares a row. A square size that does not divide the
    // width would be cut to whole squares and leave a strip bare at the right edge.
    const int across = static_cast<int>(2.0f * RoadLayout::AsphaltHalfWidth / Square);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < across; ++i) {
            kit.SetColor((i + row) % 2 == 0 ? colour::White : glm::vec3(0.08f));
            const float x0 = -RoadLayout::AsphaltHalfWidth + Square * static_cast<float>(i);
            // The two rows start at -0.5 and 0, so the line is centred on z = 0, in the same plane
            // as the gantry's posts.
            const float z0 = -Square + Square * static_cast<float>(row);
            kit.Quad({x0, 0.0f, z0}, {x0, 0.0f, z0 + Square}, {x0 + Square, 0.0f, z0 + Square},
                     {x0 + Square, 0.0f, z0});
        }
    }
    // The gantry: two posts beside the kerbs, a truss on top, the banner under it.
    constexpr float PostX = 8.2f;
    constexpr float BeamY = 7.2f;
    kit.SetColor(colour::DarkSteel);
    for (float side : {-1.0f, 1.0f}) {
        kit.Box({side * PostX, BeamY * 0.5f, 0.0f}, {0.5f, BeamY, 0.5f});
        kit.Box({side * PostX, 0.1f, 0.0f}, {1.2f, 0.2f, 1.2f});
    }
    // As long as the distance between the posts plus one post's width, so it ends flush with their
    // outer faces. It rests on their tops, from 7.2 to 7.8 m.
    kit.Box({0.0f, BeamY + 0.3f, 0.0f}, {2.0f * PostX + 0.5f, 0.6f, 0.6f});
    constexpr float BannerTop = BeamY;
    constexpr int BannerRows = 3;
    // Cut down to whole squares: 15.4 m holds 30.8 of them, so 30 are drawn, and none reaches into
    // a post.
    const int bannerAcross = static_cast<int>(2.0f * (PostX - 0.5f) / Square);
    for (int row = 0; row < BannerRows; ++row) {
        for (int i = 0; i < bannerAcross; ++i) {
            kit.SetColor((i + row) % 2 == 0 ? colour::White : glm::vec3(0.08f));
            const float x = -(PostX - 0.5f) + Square * (static_cast<float>(i) + 0.5f);
            // Rows go down from the beam: three of 0.5 m take the banner from 7.2 to 5.7 m, which
            // is the height left free above the road.
            const float y = BannerTop - Square * (static_cast<float>(row) + 0.5f);
            kit.Box({x, y, 0.0f}, {Square, Square, 0.08f});
        }
    }
    return kit.Build("finish_line");
}

}  // namespace content
