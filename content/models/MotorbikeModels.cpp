// Builds each motorbike's look from a row of proportions per style: painted bodywork (tank,
// tail, fairing, mudguards), the vertex-coloured frame, engine, forks and seat, wheels, bars,
// lamps, mirrors and pipes. Numbers are metres in template units for a footprint about 1.9 m
// long; lengths along the bike scale with the footprint.
//
// [Section] Looks  [Section] Bodywork  [Section] Frame  [Section] Parts  [Section] Assembly
#include "content/models/MotorbikeModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "content/models/MeshKit.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

constexpr float TemplateScale = 1.0f / game::CarController::InstantiateScale;
// The wheel radius the wheel spin assumes; most bikes ride on it.
constexpr float StandardWheel = game::CarController::OriginalTireHeight;
// The body object's height above the road: the lean pivots here (as the game was tuned).
constexpr float BodyLift = 0.55f;
constexpr int WheelSides = 12;

// [Section] Looks

// Shared palette: bold paint comes from the material; these are the unpainted parts.
constexpr glm::vec3 Black{0.08f, 0.08f, 0.09f};
constexpr glm::vec3 Charcoal{0.18f, 0.18f, 0.2f};
constexpr glm::vec3 Steel{0.55f, 0.56f, 0.6f};
constexpr glm::vec3 Chrome{0.85f, 0.86f, 0.9f};
constexpr glm::vec3 Gold{0.85f, 0.65f, 0.2f};
constexpr glm::vec3 Glass{0.25f, 0.32f, 0.42f};
constexpr glm::vec3 Rubber{0.16f, 0.16f, 0.17f};
constexpr glm::vec3 SeatBlack{0.1f, 0.09f, 0.09f};
constexpr glm::vec3 SeatBrown{0.35f, 0.2f, 0.12f};
constexpr glm::vec3 LensWhite{1.0f, 0.97f, 0.88f};
constexpr glm::vec3 LensRed{1.0f, 0.12f, 0.08f};
constexpr glm::vec3 PlateWhite{0.92f, 0.92f, 0.86f};

enum class Lamp { Round, Twin, Slim, Square };
enum class Exhaust { Low, High, Stubby, TwinLow, TwinTail };
enum class Engine { Scooter, Single, Twin, VTwin, Inline4 };
enum class Fairing { None, Cowl, Half, Full };
// The eyes of the hood view (on the tank) and the front view (the rider's own), metres above
// and behind the dashboard, and how far each looks down: the dashboard then sits a third of the
// way down the picture and the mirrors and bar ends stay inside it.
constexpr float HoodEyeAbove = 0.3f;
constexpr float HoodEyeBehind = 0.55f;
constexpr float HoodEyePitchDegrees = 12.0f;
constexpr float FrontEyeAbove = 0.45f;
constexpr float FrontEyeBehind = 0.8f;
constexpr float FrontEyePitchDegrees = 15.0f;

enum class Bars { Upright, Wide, ClipOn, Cruiser };

// One style's proportions. z values are fractions of the half wheelbase (+1 at the front axle).
struct Look {
    float wheel = StandardWheel;  // m radius
    float seatHeight = 0.78f;     // rider's hip above the road
    float seatZ = -0.3f;
    float seatLength = 0.5f;  // m
    float headY = 0.9f;       // top of the steering head
    float headZ = 0.62f;
    float barRise = 0.08f;  // bars above the head
    float gripHalf = 0.33f;
    float gripBack = -0.1f;  // m along z from the steering point
    float footY = 0.34f;
    float footZ = -0.3f;
    glm::vec3 tank{0.32f, 0.2f, 0.48f};  // m: width, height, length
    float tankZ = 0.25f;
    float tailRise = 0.1f;  // tail end above the seat
    Fairing fairing = Fairing::None;
    float screen = 0.0f;  // windscreen height, m
    Lamp lamp = Lamp::Round;
    Exhaust exhaust = Exhaust::Low;
    Engine engine = Engine::Twin;
    Bars bars = Bars::Upright;
    glm::vec3 frameColor = Black;
    glm::vec3 engineColor = Charcoal;
    glm::vec3 forkColor = Chrome;
    glm::vec3 seatColor = SeatBlack;
    bool luggage = false;      // cases and a top box
    bool numberBoard = false;  // off-road plate on the front
    bool winglets = false;
};

Look LookFor(BikeStyle style) {
    Look k;
    switch (style) {
        case BikeStyle::Scooter:
            k.wheel = 0.2f;
            k.seatHeight = 0.74f;
            k.seatZ = -0.35f;
            k.seatLength = 0.62f;
            k.headY = 0.95f;
            k.headZ = 0.72f;
            k.barRise = 0.1f;
            k.gripHalf = 0.3f;
            k.gripBack = -0.05f;
            k.footY = 0.3f;
            k.footZ = 0.15f;
            k.lamp = Lamp::Square;
            k.exhaust = Exhaust::Low;
            k.engine = Engine::Scooter;
            k.forkColor = Charcoal;
            break;
        case BikeStyle::Naked:
            break;
        case BikeStyle::Scrambler:
            k.wheel = 0.3f;
            k.seatHeight = 0.84f;
            k.seatLength = 0.62f;
            k.headY = 0.98f;
            k.barRise = 0.1f;
            k.gripHalf = 0.38f;
            k.footY = 0.38f;
            k.tank = {0.3f, 0.2f, 0.42f};
            k.tailRise = 0.0f;
            k.exhaust = Exhaust::High;
            k.engine = Engine::Single;
            k.seatColor = SeatBrown;
            k.numberBoard = true;
            break;
        case BikeStyle::Adventure:
            k.wheel = 0.3f;
            k.seatHeight = 0.86f;
            k.seatLength = 0.6f;
            k.headY = 1.02f;
            k.barRise = 0.1f;
            k.gripHalf = 0.38f;
            k.footY = 0.4f;
            k.tank = {0.42f, 0.26f, 0.5f};
            k.tailRise = 0.05f;
            k.fairing = Fairing::Cowl;
            k.screen = 0.3f;
            k.lamp = Lamp::Square;
            k.engineColor = Steel;
            k.frameColor = Charcoal;
            k.luggage = true;
            break;
        case BikeStyle::Cruiser:
            k.seatHeight = 0.66f;
            k.seatZ = -0.38f;
            k.seatLength = 0.5f;
            k.headY = 0.86f;
            k.headZ = 0.5f;
            k.barRise = 0.16f;
            k.gripHalf = 0.4f;
            k.gripBack = -0.22f;
            k.footY = 0.3f;
            k.footZ = 0.35f;
            k.tank = {0.36f, 0.2f, 0.55f};
            k.tankZ = 0.2f;
            k.tailRise = -0.08f;
            k.exhaust = Exhaust::TwinLow;
            k.engine = Engine::VTwin;
            k.bars = Bars::Cruiser;
            k.engineColor = Chrome;
            k.seatColor = SeatBrown;
            break;
        case BikeStyle::Supermoto:
            k.wheel = 0.3f;
            k.seatHeight = 0.88f;
            k.seatLength = 0.7f;
            k.seatZ = -0.2f;
            k.headY = 1.0f;
            k.gripHalf = 0.38f;
            k.footY = 0.4f;
            k.tank = {0.28f, 0.18f, 0.36f};
            k.tankZ = 0.3f;
            k.tailRise = 0.08f;
            k.lamp = Lamp::Slim;
            k.exhaust = Exhaust::High;
            k.engine = Engine::Single;
            k.forkColor = Gold;
            k.numberBoard = true;
            break;
        case BikeStyle::SportTourer:
            k.seatHeight = 0.8f;
            k.headY = 0.92f;
            k.barRise = 0.04f;
            k.gripHalf = 0.32f;
            k.tank = {0.38f, 0.22f, 0.5f};
            k.fairing = Fairing::Half;
            k.screen = 0.22f;
            k.lamp = Lamp::Twin;
            k.exhaust = Exhaust::TwinLow;
            k.engine = Engine::Inline4;
            k.bars = Bars::Wide;
            k.luggage = true;
            break;
        case BikeStyle::Streetfighter:
            k.seatHeight = 0.8f;
            k.headY = 0.9f;
            k.barRise = 0.05f;
            k.gripHalf = 0.36f;
            k.footY = 0.38f;
            k.footZ = -0.36f;
            k.tank = {0.36f, 0.24f, 0.46f};
            k.tailRise = 0.2f;
            k.fairing = Fairing::Cowl;
            k.lamp = Lamp::Twin;
            k.exhaust = Exhaust::Stubby;
            k.engine = Engine::Inline4;
            k.bars = Bars::Wide;
            k.forkColor = Gold;
            k.frameColor = Steel;
            break;
        case BikeStyle::Supersport:
            k.seatHeight = 0.82f;
            k.seatZ = -0.32f;
            k.seatLength = 0.36f;
            k.headY = 0.86f;
            k.barRise = -0.04f;
            k.gripHalf = 0.3f;
            k.gripBack = -0.06f;
            k.footY = 0.42f;
            k.footZ = -0.4f;
            k.tank = {0.36f, 0.24f, 0.44f};
            k.tailRise = 0.18f;
            k.fairing = Fairing::Full;
            k.screen = 0.14f;
            k.lamp = Lamp::Slim;
            k.exhaust = Exhaust::Stubby;
            k.engine = Engine::Inline4;
            k.bars = Bars::ClipOn;
            k.forkColor = Gold;
            k.frameColor = Steel;
            break;
        case BikeStyle::Hypersport:
            k.seatHeight = 0.8f;
            k.seatZ = -0.33f;
            k.seatLength = 0.44f;
            k.headY = 0.88f;
            k.barRise = -0.02f;
            k.gripHalf = 0.31f;
            k.footY = 0.4f;
            k.footZ = -0.38f;
            k.tank = {0.42f, 0.26f, 0.5f};
            k.tailRise = 0.12f;
            k.fairing = Fairing::Full;
            k.screen = 0.18f;
            k.lamp = Lamp::Twin;
            k.exhaust = Exhaust::TwinLow;
            k.engine = Engine::Inline4;
            k.bars = Bars::ClipOn;
            break;
        case BikeStyle::Hyper:
            k.seatHeight = 0.83f;
            k.seatZ = -0.3f;
            k.seatLength = 0.34f;
            k.headY = 0.85f;
            k.barRise = -0.05f;
            k.gripHalf = 0.29f;
            k.gripBack = -0.05f;
            k.footY = 0.44f;
            k.footZ = -0.42f;
            k.tank = {0.38f, 0.26f, 0.42f};
            k.tailRise = 0.24f;
            k.fairing = Fairing::Full;
            k.screen = 0.1f;
            k.lamp = Lamp::Slim;
            k.exhaust = Exhaust::TwinTail;
            k.engine = Engine::Inline4;
            k.bars = Bars::ClipOn;
            k.forkColor = Gold;
            k.frameColor = Charcoal;
            k.winglets = true;
            break;
    }
    return k;
}

// Catalogue models and their looks (the catalogue's own keys).
constexpr std::pair<std::string_view, BikeStyle> KnownStyles[] = {
    {"kestrel_300", BikeStyle::Naked},        {"zippa_400", BikeStyle::Scooter},
    {"drifter_450", BikeStyle::Scrambler},    {"nomad_700", BikeStyle::Adventure},
    {"baron_1200", BikeStyle::Cruiser},       {"strale_690", BikeStyle::Supermoto},
    {"halcyon_800", BikeStyle::SportTourer},  {"volta_900", BikeStyle::Streetfighter},
    {"raptor_1000rr", BikeStyle::Supersport}, {"corsair_1300", BikeStyle::Hypersport},
    {"tempest_x", BikeStyle::Hyper},
};

// Everything the builders share: the look, the footprint and where the axles are.
struct Layout {
    Look look;
    float width = 0.0f;   // m, template units
    float length = 0.0f;  // m, template units
    float halfBase = 0.0f;
    glm::vec3 frontAxle{0.0f};
    glm::vec3 rearAxle{0.0f};
    glm::vec3 head{0.0f};  // top of the steering head

    // A point along the bike: `fraction` of the half wheelbase from the middle.
    [[nodiscard]] float Z(float fraction) const { return fraction * halfBase; }
};

Layout MakeLayout(const game::CarData& data, BikeStyle style) {
    Layout lay;
    lay.look = LookFor(style);
    lay.width = std::max(0.3f, data.size.x * TemplateScale);
    lay.length = std::max(4.0f * lay.look.wheel, data.size.y * TemplateScale);
    lay.halfBase = lay.length * 0.5f - lay.look.wheel;
    lay.frontAxle = {0.0f, lay.look.wheel, lay.halfBase};
    lay.rearAxle = {0.0f, lay.look.wheel, -lay.halfBase};
    lay.head = {0.0f, lay.look.headY, lay.Z(lay.look.headZ)};
    return lay;
}

// An arc-shaped guard over a wheel, `width` across: from `fromDegrees` to `toDegrees`
// (0 is straight forward, 90 straight up) around the axle.
void Fender(MeshKit& kit, glm::vec3 axle, float radius, float thickness, float fromDegrees,
            float toDegrees, float width) {
    constexpr int Steps = 4;
    std::vector<glm::vec2> outline;
    for (int i = 0; i <= Steps; ++i) {
        const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * i / Steps);
        outline.emplace_back(axle.z + std::cos(a) * (radius + thickness),
                             axle.y + std::sin(a) * (radius + thickness));
    }
    for (int i = Steps; i >= 0; --i) {
        const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * i / Steps);
        outline.emplace_back(axle.z + std::cos(a) * radius, axle.y + std::sin(a) * radius);
    }
    kit.Extrude(outline, axle.x - width * 0.5f, axle.x + width * 0.5f);
}

// [Section] Bodywork: everything on the paint, white so the paint colour shows as chosen.

void BuildPaint(MeshKit& kit, const Layout& lay) {
    const Look& k = lay.look;
    const float seatZ = lay.Z(k.seatZ);
    const float tailEnd = -lay.length * 0.5f + 0.08f;
    const float seatBack = seatZ - k.seatLength * 0.45f;
    const float tailTop = k.seatHeight + k.tailRise;

    if (k.engine == Engine::Scooter) {
        // Leg shield, floor and the rounded rear body over the engine.
        const float shieldZ = lay.head.z - 0.06f;
        kit.Extrude({{shieldZ + 0.1f, 0.3f},
                     {shieldZ + 0.06f, k.headY},
                     {shieldZ - 0.06f, k.headY - 0.05f},
                     {shieldZ - 0.08f, 0.32f}},
                    -lay.width * 0.32f, lay.width * 0.32f);
        kit.Box({0.0f, 0.26f, (shieldZ + seatZ) * 0.5f},
                {lay.width * 0.4f, 0.06f, shieldZ - seatZ});
        kit.BevelBox({0.0f, k.seatHeight - 0.2f, seatZ - 0.08f},
                     {lay.width * 0.5f, 0.34f, k.seatLength + 0.3f}, 0.08f);
        Fender(kit, lay.frontAxle, k.wheel + 0.03f, 0.03f, 10.0f, 150.0f, 0.14f);
        return;
    }

    // Tank: a bevelled block, its top sloping down to the seat.
    const glm::vec3 tankAt{0.0f, k.seatHeight + k.tank.y * 0.35f, lay.Z(k.tankZ)};
    kit.BevelBox(tankAt, k.tank, 0.05f);
    kit.Wedge({0.0f, tankAt.y + k.tank.y * 0.55f, tankAt.z - k.tank.z * 0.2f},
              {k.tank.x * 0.8f, k.tank.y * 0.18f, k.tank.z * 0.5f}, 1.0f);
    // Tail: from under the seat's back up to its tip.
    const float tailLength = std::max(0.2f, seatBack - tailEnd + 0.15f);
    kit.Wedge({0.0f, (tailTop + k.seatHeight - 0.14f) * 0.5f, tailEnd + tailLength * 0.5f},
              {lay.width * 0.3f, std::max(0.08f, tailTop - k.seatHeight + 0.14f), tailLength},
              0.35f);
    // Side covers under the seat.
    kit.Box({0.0f, k.seatHeight - 0.14f, seatZ + 0.05f}, {lay.width * 0.36f, 0.14f, 0.3f});

    // Mudguards: hugging for road bikes, high and long for the off-road ones, deep on a cruiser.
    const bool offRoad = k.numberBoard;
    if (offRoad) {
        kit.Box({0.0f, k.wheel * 2.0f + 0.08f, lay.frontAxle.z + 0.1f}, {0.14f, 0.03f, 0.5f});
    } else if (k.engine == Engine::VTwin) {
        Fender(kit, lay.frontAxle, k.wheel + 0.02f, 0.025f, 0.0f, 160.0f, 0.2f);
        Fender(kit, lay.rearAxle, k.wheel + 0.03f, 0.03f, 20.0f, 190.0f, 0.26f);
    } else {
        Fender(kit, lay.frontAxle, k.wheel + 0.02f, 0.02f, 30.0f, 140.0f, 0.13f);
    }
    if (k.numberBoard) {
        kit.Push(Place({0.0f, k.headY - 0.08f, lay.head.z + 0.1f}, {-15.0f, 0.0f, 0.0f}));
        kit.BevelBox({0.0f, 0.0f, 0.0f}, {0.26f, 0.22f, 0.03f}, 0.03f);
        kit.Pop();
    }

    const float noseZ = lay.head.z + 0.18f;
    switch (k.fairing) {
        case Fairing::None:
            break;
        case Fairing::Cowl:
            // A small shell round the headlight (the adventure's grows a beak).
            kit.Frustum({0.0f, k.headY - 0.06f, lay.head.z + 0.1f}, {0.34f, 0.2f}, {0.28f, 0.12f},
                        0.24f, 0.02f);
            if (k.luggage) {
                kit.Wedge({0.0f, k.headY - 0.32f, lay.head.z + 0.2f}, {0.14f, 0.08f, 0.3f}, 0.3f);
            }
            break;
        case Fairing::Half:
            kit.Extrude({{noseZ, k.headY - 0.2f},
                         {noseZ + 0.02f, k.headY + 0.02f},
                         {lay.head.z - 0.05f, k.headY + 0.08f},
                         {lay.head.z - 0.2f, k.headY - 0.12f},
                         {lay.head.z - 0.1f, k.headY - 0.4f}},
                        -lay.width * 0.36f, lay.width * 0.36f);
            break;
        case Fairing::Full: {
            const float w = lay.width * (k.winglets ? 0.34f : 0.38f);
            const float bellyZ = lay.Z(-0.1f);
            kit.Extrude({{noseZ + 0.04f, k.headY - 0.14f},
                         {noseZ - 0.02f, k.headY + 0.04f},
                         {lay.head.z - 0.08f, k.headY + 0.1f},
                         {lay.head.z - 0.24f, k.headY - 0.06f},
                         {bellyZ, 0.62f},
                         {bellyZ, 0.3f},
                         {lay.head.z - 0.12f, 0.26f},
                         {noseZ - 0.06f, 0.46f}},
                        -w * 0.5f, w * 0.5f);
            // The nose narrows to the lamps.
            kit.Frustum({0.0f, k.headY - 0.05f, noseZ + 0.02f}, {w * 0.9f, 0.16f}, {w * 0.5f, 0.1f},
                        0.16f, 0.02f);
            if (k.winglets) {
                for (const float side : {-1.0f, 1.0f}) {
                    kit.Push(Place({side * w * 0.62f, k.headY - 0.16f, lay.head.z - 0.02f},
                                   {0.0f, 0.0f, side * -12.0f}));
                    kit.Wedge({0.0f, 0.0f, 0.0f}, {0.14f, 0.03f, 0.2f}, 0.2f);
                    kit.Pop();
                }
            }
            break;
        }
    }
}

// [Section] Frame: vertex-coloured engine, frame, forks, seat, pegs, screen and luggage.

void BuildEngine(MeshKit& kit, const Layout& lay) {
    const Look& k = lay.look;
    kit.SetColor(k.engineColor);
    const float z = lay.Z(0.05f);
    switch (k.engine) {
        case Engine::Scooter:
            kit.BevelBox({-0.06f, k.wheel + 0.06f, lay.rearAxle.z + 0.22f}, {0.14f, 0.18f, 0.46f},
                         0.03f);
            break;
        case Engine::Single:
            kit.BevelBox({0.0f, 0.4f, z}, {0.22f, 0.26f, 0.34f}, 0.03f);
            kit.Push(Place({0.0f, 0.6f, z + 0.06f}, {-15.0f, 0.0f, 0.0f}));
            kit.Box({0.0f, 0.0f, 0.0f}, {0.18f, 0.2f, 0.16f});
            kit.Pop();
            break;
        case Engine::Twin:
            kit.BevelBox({0.0f, 0.42f, z}, {0.3f, 0.28f, 0.38f}, 0.04f);
            kit.Push(Place({0.0f, 0.62f, z + 0.1f}, {-25.0f, 0.0f, 0.0f}));
            kit.BevelBox({0.0f, 0.0f, 0.0f}, {0.28f, 0.2f, 0.18f}, 0.03f);
            kit.Pop();
            break;
        case Engine::VTwin:
            kit.BevelBox({0.0f, 0.38f, z}, {0.26f, 0.24f, 0.42f}, 0.04f);
            for (const float tilt : {-28.0f, 28.0f}) {
                kit.Push(
                    Place({0.0f, 0.58f, z + (tilt > 0.0f ? -0.1f : 0.1f)}, {tilt, 0.0f, 0.0f}));
                kit.Cylinder({0.0f, 0.0f, 0.0f}, 0.08f, 0.24f, 6);
                kit.Pop();
            }
            kit.SetColor(Steel);
            kit.Cylinder({-0.14f, 0.4f, z - 0.05f}, 0.1f, 0.04f, 8, MeshKit::Axis::X);
            break;
        case Engine::Inline4:
            kit.BevelBox({0.0f, 0.42f, z}, {0.4f, 0.28f, 0.4f}, 0.04f);
            kit.Push(Place({0.0f, 0.62f, z + 0.1f}, {-30.0f, 0.0f, 0.0f}));
            kit.BevelBox({0.0f, 0.0f, 0.0f}, {0.38f, 0.18f, 0.2f}, 0.03f);
            kit.Pop();
            // Radiator ahead of the block.
            kit.SetColor(Black);
            kit.Push(Place({0.0f, 0.58f, z + 0.3f}, {-12.0f, 0.0f, 0.0f}));
            kit.Box({0.0f, 0.0f, 0.0f}, {0.38f, 0.26f, 0.05f});
            kit.Pop();
            break;
    }
}

void BuildFrame(MeshKit& kit, const Layout& lay) {
    const Look& k = lay.look;
    const glm::vec3 swingPivot{0.0f, 0.44f, lay.Z(-0.22f)};

    BuildEngine(kit, lay);

    // Forks from the steering head down to the front axle.
    kit.SetColor(k.forkColor);
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 top = lay.head + glm::vec3(side * 0.08f, 0.0f, 0.0f);
        const glm::vec3 axle = lay.frontAxle + glm::vec3(side * 0.08f, 0.0f, 0.0f);
        kit.Strut(top, glm::mix(top, axle, 0.55f), 0.028f, 5);
        kit.SetColor(Charcoal);
        kit.Strut(glm::mix(top, axle, 0.5f), axle, 0.022f, 5);
        kit.SetColor(k.forkColor);
    }

    kit.SetColor(k.frameColor);
    if (k.engine == Engine::Scooter) {
        kit.Strut(lay.head, {0.0f, 0.28f, lay.head.z - 0.15f}, 0.035f, 4);
    } else if (k.fairing == Fairing::Full || k.bars == Bars::Wide) {
        // Twin beams round the engine, the sports frame.
        for (const float side : {-1.0f, 1.0f}) {
            kit.Strut(lay.head + glm::vec3(side * 0.06f, -0.04f, 0.0f),
                      swingPivot + glm::vec3(side * 0.15f, 0.1f, 0.0f), 0.04f, 4);
        }
    } else {
        // A backbone over the engine and a down tube in front of it.
        kit.Strut(lay.head, swingPivot + glm::vec3(0.0f, 0.3f, 0.0f), 0.03f, 5);
        kit.Strut(lay.head + glm::vec3(0.0f, -0.06f, 0.0f), {0.0f, 0.24f, lay.Z(0.2f)}, 0.025f, 5);
        kit.Strut({0.0f, 0.24f, lay.Z(0.2f)}, swingPivot + glm::vec3(0.0f, -0.12f, 0.0f), 0.025f,
                  6);
    }
    // Swingarm to the rear axle, with a shock to the seat rail.
    for (const float side : {-1.0f, 1.0f}) {
        kit.Strut(swingPivot + glm::vec3(side * 0.1f, 0.0f, 0.0f),
                  lay.rearAxle + glm::vec3(side * 0.08f, 0.0f, 0.0f), 0.025f, 4);
    }
    kit.SetColor(Gold);
    kit.Strut({0.08f, 0.42f, lay.Z(-0.6f)}, {0.08f, k.seatHeight - 0.08f, lay.Z(-0.45f)}, 0.02f, 5);

    // Footrests (or floorboards).
    kit.SetColor(Steel);
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 peg{side * (lay.width * 0.28f), k.footY, lay.Z(k.footZ)};
        if (k.engine == Engine::Scooter) {
            continue;  // the floor carries the feet
        }
        if (k.bars == Bars::Cruiser) {
            kit.Box(peg - glm::vec3(0.0f, 0.02f, 0.0f), {0.12f, 0.02f, 0.24f});
        } else {
            kit.Strut(peg - glm::vec3(side * 0.08f, 0.0f, 0.0f),
                      peg + glm::vec3(side * 0.03f, 0, 0), 0.015f, 4);
        }
    }

    if (k.screen > 0.0f) {
        kit.SetColor(Glass);
        const float lean = k.fairing == Fairing::Full ? -55.0f : -30.0f;
        kit.Push(Place({0.0f, k.headY + 0.08f + k.screen * 0.4f, lay.head.z + 0.08f},
                       {lean, 0.0f, 0.0f}));
        kit.Frustum({0.0f, 0.0f, 0.0f}, {0.3f, 0.012f}, {0.22f, 0.012f}, k.screen);
        kit.Pop();
    }
    if (k.luggage) {
        // Aluminium cases on the adventure bike, black on the tourer.
        kit.SetColor(k.fairing == Fairing::Cowl ? Steel : Charcoal);
        for (const float side : {-1.0f, 1.0f}) {
            kit.Box({side * (lay.width * 0.42f), 0.55f, lay.Z(-0.62f)}, {0.16f, 0.32f, 0.44f});
        }
        kit.Frustum({0.0f, k.seatHeight + 0.12f, -lay.length * 0.5f + 0.14f}, {0.36f, 0.3f},
                    {0.3f, 0.24f}, 0.24f);
    }
    // The rear plate, under the tail.
    kit.SetColor(PlateWhite);
    kit.Push(Place({0.0f, k.seatHeight - 0.2f, -lay.length * 0.5f + 0.06f}, {20.0f, 0.0f, 0.0f}));
    kit.Box({0.0f, 0.0f, 0.0f}, {0.16f, 0.1f, 0.01f});
    kit.Pop();
    // A shell behind the headlight so a round lamp does not hang in the air.
    if (k.lamp == Lamp::Round && k.fairing == Fairing::None) {
        kit.SetColor(Black);
        kit.Cylinder({0.0f, k.headY - 0.06f, lay.head.z + 0.1f}, 0.09f, 0.1f, 10, MeshKit::Axis::Z);
    }
}

// [Section] Parts

engine::MeshPtr BuildSeat(const Layout& lay) {
    const Look& k = lay.look;
    MeshKit kit;
    kit.SetColor(k.seatColor);
    // A padded block, wider for the cruiser; the pillion step rises behind a sports seat.
    const float seatWidth = k.bars == Bars::Cruiser ? 0.36f : 0.26f;
    kit.Frustum({0.0f, -0.03f, 0.0f}, {seatWidth, k.seatLength},
                {seatWidth * 0.85f, k.seatLength * 0.9f}, 0.07f);
    if (k.bars == Bars::ClipOn) {
        kit.Wedge({0.0f, 0.0f, -k.seatLength * 0.5f - 0.05f}, {seatWidth * 0.7f, 0.1f, 0.12f},
                  0.3f);
    }
    return kit.Build("seat");
}

engine::MeshPtr BuildWheel(float radius, float tyreWidth, std::string name) {
    MeshKit kit;
    kit.Push(Place(glm::vec3(0.0f), {0.0f, 0.0f, -90.0f}));  // lathe's y onto the axle (x)
    const float rim = radius * 0.68f;
    const float h = tyreWidth * 0.5f;
    // The tyre's cross-section, outside up and back down the inside, closed on itself.
    kit.SetColor(Rubber);
    kit.Lathe(glm::vec3(0.0f),
              {{rim, -h * 0.8f},
               {radius, -h * 0.5f},
               {radius, h * 0.5f},
               {rim, h * 0.8f},
               {rim, -h * 0.8f}},
              WheelSides);
    // Rim disc and hub: full white, so the tire colour shows on the wheel.
    kit.SetColor(glm::vec3(1.0f));
    kit.Cylinder(glm::vec3(0.0f), rim, h * 0.6f, WheelSides);
    kit.SetColor(Steel);
    kit.Cylinder(glm::vec3(0.0f), rim * 0.3f, h * 1.4f, 6);
    kit.Pop();
    return kit.Build(std::move(name));
}

engine::MeshPtr BuildHandlebar(const Layout& lay, glm::vec3& rightGrip) {
    const Look& k = lay.look;
    MeshKit kit;
    kit.SetColor(Black);
    const float g = k.gripHalf;
    switch (k.bars) {
        case Bars::Upright:
        case Bars::Wide: {
            const float rise = k.bars == Bars::Wide ? 0.02f : 0.05f;
            rightGrip = {g, rise, k.gripBack};
            kit.Strut({-g * 0.35f, rise, k.gripBack * 0.4f}, {g * 0.35f, rise, k.gripBack * 0.4f},
                      0.014f, 5);
            for (const float side : {-1.0f, 1.0f}) {
                kit.Strut({side * g * 0.35f, rise, k.gripBack * 0.4f},
                          {side * g * 0.75f, rise, k.gripBack}, 0.014f, 5);
                kit.Strut({side * 0.05f, -0.05f, 0.0f}, {side * 0.05f, rise, k.gripBack * 0.4f},
                          0.016f, 5);
            }
            break;
        }
        case Bars::ClipOn:
            rightGrip = {g, -0.02f, k.gripBack};
            for (const float side : {-1.0f, 1.0f}) {
                kit.Strut({side * 0.09f, 0.0f, 0.0f}, {side * g * 0.75f, -0.02f, k.gripBack},
                          0.016f, 5);
            }
            kit.SetColor(Steel);
            kit.Box({0.0f, 0.0f, 0.0f}, {0.22f, 0.03f, 0.08f});  // top clamp
            break;
        case Bars::Cruiser:
            rightGrip = {g, 0.0f, k.gripBack};
            kit.SetColor(Chrome);
            for (const float side : {-1.0f, 1.0f}) {
                kit.Strut({side * 0.06f, -0.14f, 0.06f}, {side * 0.12f, 0.02f, 0.02f}, 0.018f, 5);
                kit.Strut({side * 0.12f, 0.02f, 0.02f}, {side * g * 0.8f, 0.02f, k.gripBack},
                          0.014f, 5);
            }
            kit.Strut({-0.12f, 0.02f, 0.02f}, {0.12f, 0.02f, 0.02f}, 0.014f, 5);
            break;
    }
    // Grips and levers.
    kit.SetColor(Rubber);
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 grip{side * rightGrip.x, rightGrip.y, rightGrip.z};
        kit.Strut(grip - glm::vec3(side * 0.08f, 0.0f, 0.0f), grip + glm::vec3(side * 0.04f, 0, 0),
                  0.02f, 5);
    }
    kit.SetColor(Steel);
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 grip{side * rightGrip.x, rightGrip.y, rightGrip.z};
        kit.Strut(grip - glm::vec3(side * 0.1f, 0.0f, 0.0f),
                  grip + glm::vec3(side * 0.0f, -0.01f, 0.07f), 0.006f, 4);
    }
    return kit.Build("handlebar");
}

engine::MeshPtr BuildDashboard(const Look& k) {
    MeshKit kit;
    kit.SetColor(Black);
    const bool wide = k.fairing != Fairing::None || k.engine == Engine::Scooter;
    const glm::vec3 size = wide ? glm::vec3(0.22f, 0.1f, 0.05f) : glm::vec3(0.12f, 0.1f, 0.05f);
    kit.Push(Place(glm::vec3(0.0f), {-30.0f, 0.0f, 0.0f}));
    kit.Box(glm::vec3(0.0f), size);
    // Dial faces toward the rider (-z).
    kit.SetColor(glm::vec3(0.85f, 0.9f, 0.95f));
    kit.Cylinder({wide ? -0.045f : 0.0f, 0.0f, -size.z * 0.5f - 0.002f}, 0.038f, 0.004f, 8,
                 MeshKit::Axis::Z);
    if (wide) {
        kit.SetColor(glm::vec3(0.2f, 0.8f, 0.9f));
        kit.Box({0.055f, 0.0f, -size.z * 0.5f - 0.002f}, {0.07f, 0.05f, 0.004f});
    }
    kit.Pop();
    return kit.Build("dashboard");
}

engine::MeshPtr BuildHeadlamp(const Look& k) {
    MeshKit kit;
    kit.SetColor(LensWhite);
    switch (k.lamp) {
        case Lamp::Round:
            kit.Cylinder(glm::vec3(0.0f), 0.08f, 0.03f, 8, MeshKit::Axis::Z);
            break;
        case Lamp::Twin:
            for (const float side : {-1.0f, 1.0f}) {
                kit.Cylinder({side * 0.055f, 0.0f, 0.0f}, 0.045f, 0.03f, 8, MeshKit::Axis::Z);
            }
            break;
        case Lamp::Slim:
            for (const float side : {-1.0f, 1.0f}) {
                kit.Push(Place({side * 0.06f, 0.0f, 0.0f}, {0.0f, 0.0f, side * 12.0f}));
                kit.Wedge(glm::vec3(0.0f), {0.09f, 0.035f, 0.04f}, 0.6f);
                kit.Pop();
            }
            break;
        case Lamp::Square:
            kit.BevelBox(glm::vec3(0.0f), {0.14f, 0.1f, 0.03f}, 0.01f);
            break;
    }
    return kit.Build("far_lights");
}

engine::MeshPtr BuildStopLamp(const Look& k) {
    MeshKit kit;
    kit.SetColor(LensRed);
    if (k.lamp == Lamp::Slim || k.fairing == Fairing::Full) {
        kit.Wedge(glm::vec3(0.0f), {0.16f, 0.025f, 0.03f}, 0.5f);
    } else {
        kit.BevelBox(glm::vec3(0.0f), {0.1f, 0.05f, 0.03f}, 0.01f);
    }
    return kit.Build("stop_middle");
}

// A mirror housing (m): wide, low and shallow, with chamfered edges.
constexpr glm::vec3 MirrorHousing{0.1f, 0.055f, 0.03f};
constexpr float MirrorBevel = 0.012f;

engine::MeshPtr BuildMirror(const Look& k, float side, std::string name) {
    MeshKit kit;
    kit.Push(Place(glm::vec3(0.0f), glm::vec3(0.0f), {side, 1.0f, 1.0f}));
    const bool onFairing = k.fairing == Fairing::Full || k.fairing == Fairing::Half;
    kit.SetColor(Black);
    if (onFairing) {
        kit.Strut({-0.05f, -0.02f, 0.04f}, {0.0f, 0.0f, 0.0f}, 0.01f, 4);
    } else {
        kit.Strut({-0.06f, -0.16f, 0.02f}, {0.0f, 0.0f, 0.0f}, 0.008f, 4);
    }
    kit.BevelBox(glm::vec3(0.0f), MirrorHousing, MirrorBevel);
    kit.Pop();
    return kit.Build(std::move(name));
}

// The glass facing the rider, within the flat of the housing's back face (inside its bevels)
// and a hair proud of it.
engine::MeshPtr BuildMirrorGlass(float side, std::string name) {
    MeshKit kit;
    kit.Push(Place(glm::vec3(0.0f), glm::vec3(0.0f), {side, 1.0f, 1.0f}));
    kit.SetColor(glm::vec3(1.0f));  // white: the reflection shows as the camera saw it
    const glm::vec2 glass = glm::vec2(MirrorHousing) - glm::vec2(2.6f * MirrorBevel);
    const float back = -MirrorHousing.z * 0.5f - 0.0006f;
    kit.Quad({glass.x * 0.5f, -glass.y * 0.5f, back}, {glass.x * 0.5f, glass.y * 0.5f, back},
             {-glass.x * 0.5f, glass.y * 0.5f, back}, {-glass.x * 0.5f, -glass.y * 0.5f, back});
    kit.Pop();
    engine::MeshPtr mesh = kit.Build(std::move(name));
    // The camera looks back, so what is on the rider's right lands on its picture's left: a
    // mirror shows it on the right.
    for (glm::vec2& uv : mesh->uvs) {
        uv.x = 1.0f - uv.x;
    }
    return mesh;
}

// A silencer from the outlet forward and a header pipe on to the engine port; outlet-local.
engine::MeshPtr BuildExhaustPipe(const Look& k, glm::vec3 toPort) {
    MeshKit kit;
    const bool dark = k.exhaust == Exhaust::Stubby || k.exhaust == Exhaust::TwinTail;
    const float silencerLength = k.exhaust == Exhaust::Stubby ? 0.24f : 0.38f;
    const float silencerRadius = k.exhaust == Exhaust::TwinTail ? 0.035f : 0.05f;
    const glm::vec3 along =
        glm::length(toPort) > 0.0f ? glm::normalize(toPort) : glm::vec3(0, 0, 1);
    const glm::vec3 silencerEnd = along * std::min(silencerLength, glm::length(toPort) * 0.6f);
    kit.SetColor(dark ? Charcoal : Chrome);
    kit.Strut(glm::vec3(0.0f), silencerEnd, silencerRadius, 6);
    kit.SetColor(dark ? Black : Steel);
    kit.Cylinder(glm::vec3(0.0f), silencerRadius * 0.6f, 0.01f, 6, MeshKit::Axis::Z);
    kit.SetColor(Chrome);
    kit.Strut(silencerEnd, toPort, 0.02f, 5);
    return kit.Build("exhaust_pipe");
}

// A quad facing up for the soft shadow picture, which fades out well inside its edges: a
// little wider and longer than the motorbike so the shade under it stays dense.
engine::MeshPtr BuildShadow(const Layout& lay) {
    MeshKit kit;
    kit.SetColor(glm::vec3(1.0f));
    const float x = lay.width * 0.9f;
    const float z = lay.length * 0.7f;
    kit.Quad({-x, 0.0f, -z}, {-x, 0.0f, z}, {x, 0.0f, z}, {x, 0.0f, -z});
    return kit.Build("shadow");
}

}  // namespace

BikeStyle MotorbikeStyle(const std::string& model) {
    for (const auto& [name, style] : KnownStyles) {
        if (name == model) {
            return style;
        }
    }
    const std::size_t styles = static_cast<std::size_t>(BikeStyle::Hyper) + 1;
    return static_cast<BikeStyle>(std::hash<std::string>{}(model) % styles);
}

MotorbikeModel BuildMotorbikeModel(const game::CarData& data) {
    const BikeStyle style = MotorbikeStyle(data.model);
    const Layout lay = MakeLayout(data, style);
    const Look& k = lay.look;

    MotorbikeModel model;
    model.style = style;
    model.wheelRadius = k.wheel;
    model.frontAxle = lay.frontAxle;
    model.rearAxle = lay.rearAxle;
    model.bodyOrigin = {0.0f, BodyLift, 0.0f};
    const glm::vec3 toBody = -model.bodyOrigin;

    MeshKit paint;
    paint.Push(Place(toBody));
    BuildPaint(paint, lay);
    model.paint = paint.Build(data.model + "_paint");
    MeshKit frame;
    frame.Push(Place(toBody));
    BuildFrame(frame, lay);
    model.frame = frame.Build(data.model + "_frame");

    const float tyreWidth = k.engine == Engine::Scooter ? 0.11f : 0.13f;
    model.frontWheel = BuildWheel(k.wheel, tyreWidth, data.model + "_front_wheel");
    model.rearWheel = BuildWheel(k.wheel, tyreWidth + (k.bars == Bars::ClipOn ? 0.05f : 0.03f),
                                 data.model + "_rear_wheel");
    model.shadow = BuildShadow(lay);

    model.steering = lay.head + glm::vec3(0.0f, k.barRise, 0.0f) + toBody;
    model.handlebar = BuildHandlebar(lay, model.rightGrip);
    model.dashboardAt = {0.0f, 0.08f, 0.03f};
    model.dashboard = BuildDashboard(k);
    model.seat = glm::vec3(0.0f, k.seatHeight, lay.Z(k.seatZ)) + toBody;
    model.seatMesh = BuildSeat(lay);
    model.rightFootrest = glm::vec3(lay.width * 0.3f, k.footY, lay.Z(k.footZ)) + toBody;
    if (k.engine == Engine::Scooter) {
        model.rightFootrest = glm::vec3(0.13f, 0.3f, lay.Z(k.footZ)) + toBody;
    }

    const float lampZ = k.fairing == Fairing::Full ? lay.head.z + 0.23f : lay.head.z + 0.16f;
    model.headlight = glm::vec3(0.0f, k.headY - 0.06f, lampZ) + toBody;
    model.headlamp = BuildHeadlamp(k);
    const float tailEnd = -lay.length * 0.5f + 0.08f;
    model.stoplight =
        glm::vec3(0.0f, k.seatHeight + std::max(0.0f, k.tailRise) * 0.4f - 0.04f, tailEnd - 0.01f) +
        toBody;
    if (k.luggage) {
        model.stoplight.z -= 0.05f;  // on the top box
        model.stoplight.y = k.seatHeight + 0.12f - BodyLift;
    }
    model.stopLamp = BuildStopLamp(k);

    const bool onFairing = k.fairing == Fairing::Full || k.fairing == Fairing::Half;
    model.mirrors = onFairing ? glm::vec3(0.0f, k.headY + 0.06f, lay.head.z + 0.05f) + toBody
                              : model.steering + glm::vec3(0.0f, 0.16f, -0.02f);
    model.rightMirror = {onFairing ? lay.width * 0.3f : k.gripHalf * 0.8f, 0.0f, 0.0f};
    model.mirrorRight = BuildMirror(k, 1.0f, "mirror_right");
    model.mirrorLeft = BuildMirror(k, -1.0f, "mirror_left");
    model.mirrorGlassRight = BuildMirrorGlass(1.0f, "mirror_glass");
    model.mirrorGlassLeft = BuildMirrorGlass(-1.0f, "mirror_glass");

    // Outlets, right first; each pipe runs to a port at the front of the engine.
    const glm::vec3 port{0.0f, 0.5f, lay.Z(0.25f)};
    std::vector<glm::vec3> outlets;
    const float rearZ = lay.rearAxle.z;
    switch (k.exhaust) {
        case Exhaust::Low:
            outlets = {{lay.width * 0.26f, 0.34f, rearZ + 0.05f}};
            break;
        case Exhaust::High:
            outlets = {{lay.width * 0.24f, k.seatHeight - 0.1f, rearZ + 0.1f}};
            break;
        case Exhaust::Stubby:
            outlets = {{lay.width * 0.26f, 0.36f, lay.Z(-0.35f)}};
            break;
        case Exhaust::TwinLow:
            outlets = {{lay.width * 0.28f, 0.32f, rearZ + 0.02f},
                       {-lay.width * 0.28f, 0.32f, rearZ + 0.02f}};
            break;
        case Exhaust::TwinTail:
            outlets = {{0.06f, k.seatHeight + k.tailRise * 0.3f - 0.1f, tailEnd + 0.02f},
                       {-0.06f, k.seatHeight + k.tailRise * 0.3f - 0.1f, tailEnd + 0.02f}};
            break;
    }
    for (const glm::vec3& outlet : outlets) {
        const glm::vec3 toPort =
            glm::vec3(outlet.x > 0.0f ? 0.08f : -0.08f, port.y, port.z) - outlet;
        model.exhaustOutlets.push_back(outlet + toBody);
        model.exhaustPipes.push_back(BuildExhaustPipe(k, toPort));
    }

    // The rider leans toward the bars: the spine aims above the middle of hips and grips.
    const glm::vec3 seatRoot = model.seat - toBody;
    const glm::vec3 gripRoot = model.steering - toBody + model.rightGrip;
    model.spineTarget = glm::vec3(0.0f, 0.0f, (seatRoot.z + gripRoot.z) * 0.5f) +
                        glm::vec3(0.0f, std::max(seatRoot.y, gripRoot.y) + 0.3f, 0.0f);
    model.headPivot = {0.0f, seatRoot.y + 0.6f, seatRoot.z + 0.2f};
    // The two views from the saddle look over the dashboard, whatever the bars: a clip-on
    // sports bike's sits low and far forward, so the eyes are placed from the dashboard (above
    // and behind it, template metres) and look down at it. Body-local, so each view lifts and
    // leans with the bars, mirrors and dashboard it shows.
    const glm::vec3 dashboard = model.steering + model.dashboardAt;
    model.camPivot = dashboard + glm::vec3(0.0f, HoodEyeAbove, -HoodEyeBehind);
    model.camPitchDegrees = HoodEyePitchDegrees;
    model.eyePivot = dashboard + glm::vec3(0.0f, FrontEyeAbove, -FrontEyeBehind);
    model.eyePitchDegrees = FrontEyePitchDegrees;
    return model;
}

}  // namespace content
