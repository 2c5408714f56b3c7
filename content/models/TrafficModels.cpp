// Builds each traffic kind from a side profile per shape: a lower body with wheel arches cut in,
// a glass cabin under a painted roof (or a cargo box, a tank, a coach's window band), bumpers,
// lamps and, on police cars, a livery and a light bar. Metres throughout.
//
// [Section] Shapes  [Section] Cars  [Section] Trucks and coaches  [Section] Lamps  [Section] Model
#include "content/models/TrafficModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "content/models/MeshKit.h"
#include "content/models/RiderModel.h"
#include "game/vehicle/CarController.h"

namespace content {
namespace {

// Builds the meshes and attachment points of a traffic vehicle from its kind: type, name and size.
// The shape is chosen first, then a profile of proportions for it, and both go with the clamped
// size into a frame that the body builders read. Rival motorbikes branch off early and borrow a
// player bike's model with a rider posed on it. For other vehicles the axles are set before the
// body, because the lower outline cuts its arches from them. Builders work in road coordinates,
// with y = 0 on the road and +z forward, and the finished body is shifted to its own centre; lamps
// and signals follow at heights tied to the same profile.
constexpr glm::vec3 Glass{0.16f, 0.2f, 0.26f};
constexpr glm::vec3 Trim{0.12f, 0.12f, 0.13f};
constexpr glm::vec3 Rubber{0.1f, 0.1f, 0.11f};
constexpr glm::vec3 Rim{0.7f, 0.72f, 0.75f};
constexpr glm::vec3 LensWhite{1.0f, 0.97f, 0.85f};
constexpr glm::vec3 LensRed{0.95f, 0.1f, 0.08f};
constexpr glm::vec3 LensAmber{1.0f, 0.6f, 0.05f};
constexpr glm::vec3 PlateWhite{0.92f, 0.92f, 0.86f};
constexpr glm::vec3 PoliceNavy{0.07f, 0.1f, 0.24f};
constexpr glm::vec3 PoliceWhite{0.95f, 0.95f, 0.95f};
constexpr glm::vec3 Tank{0.82f, 0.84f, 0.86f};
// Few sides keep the wheels cheap, as they are drawn several times per vehicle.
constexpr int WheelSides = 8;
constexpr float ArchGap = 0.06f;  // m between tyre and arch

// [Section] Shapes

struct ShapeName {
    // Matched anywhere inside the kind's name, with case counting, and the first hit wins. A word
    // that contains another must therefore stand before it.
    std::string_view word;
    TrafficShape shape;
};
// Checked in order: "panel_van" before "van".
constexpr ShapeName ShapeWords[] = {
    {"hatch", TrafficShape::Hatch},       {"sedan", TrafficShape::Saloon},
    {"saloon", TrafficShape::Saloon},     {"estate", TrafficShape::Estate},
    {"suv", TrafficShape::Suv},           {"panel_van", TrafficShape::PanelVan},
    {"van", TrafficShape::Van},           {"truck", TrafficShape::BoxTruck},
    {"tanker", TrafficShape::Tanker},     {"coach", TrafficShape::Coach},
    {"bus", TrafficShape::Coach},         {"coupe", TrafficShape::Coupe},
    {"roadster", TrafficShape::Roadster}, {"interceptor", TrafficShape::Suv},
    {"pursuit", TrafficShape::Coupe},
};

// A car's profile: fractions of the length from the rear (0) to the front (1) and of the
// height above the road.
struct Profile {
    // The defaults describe the saloon; ProfileFor changes just the fields in which another shape
    // differs. Also the height of the wheel's centre, so the tyre touches the road.
    float wheelRadius = 0.32f;
    float sill = 0.28f;      // bottom of the body, m
    // For a car 1.45 m high, 0.58 puts the belt at 0.841 m.
    float belt = 0.58f;      // top of the lower body, of the height
    float nose = 0.45f;      // front end top, of the height
    // The cabin's foot at the belt line. Where the roof's ends lie inside the cabin's, the glass
    // between them slopes.
    float cabinRear = 0.2f;  // cabin base
    float cabinFront = 0.68f;
    float roofRear = 0.28f;  // roof
    float roofFront = 0.55f;
    float frontOverhang = 0.85f;  // m from the front to the front axle
    float rearOverhang = 0.75f;
    // When false, BuildCar makes an open cockpit and ignores the roof fractions there.
    bool roof = true;
};

// Starts from the saloon's defaults, so a new field in Profile needs a default that suits each
// shape not setting it here.
Profile ProfileFor(TrafficShape shape) {
    Profile p;
    switch (shape) {
        case TrafficShape::Hatch:
            p.cabinRear = 0.06f;
            p.roofRear = 0.1f;
            p.roofFront = 0.52f;
            p.cabinFront = 0.66f;
            p.rearOverhang = 0.6f;
            p.frontOverhang = 0.75f;
            break;
        case TrafficShape::Saloon:
            break;
        case TrafficShape::Estate:
            p.cabinRear = 0.05f;
            p.roofRear = 0.07f;
            break;
        case TrafficShape::Suv:
            p.wheelRadius = 0.38f;
            // BuildCar takes a sill above 0.35 as the sign for roof rails, so lowering this past
            // that limit also removes them.
            p.sill = 0.4f;
            p.belt = 0.6f;
            p.nose = 0.52f;
            p.cabinRear = 0.05f;
            p.roofRear = 0.07f;
            p.roofFront = 0.58f;
            p.cabinFront = 0.7f;
            break;
        case TrafficShape::Van:
        case TrafficShape::PanelVan:
            p.wheelRadius = 0.36f;
            p.sill = 0.36f;
            p.belt = 0.42f;
            p.nose = 0.4f;
            p.cabinRear = 0.0f;
            p.roofRear = 0.0f;
            // With cabinFront at 0.86, a van 5 m long gets a windscreen that runs back 0.6 m from
            // its foot to the roof.
            p.roofFront = 0.74f;
            p.cabinFront = 0.86f;
            p.frontOverhang = 0.8f;
            p.rearOverhang = 0.9f;
            break;
        case TrafficShape::Coupe:
            // BuildCar gives a spoiler to roofed cars with a sill below 0.25. The roadster has the
            // same sill but no roof, so it gets none.
            p.sill = 0.24f;
            p.belt = 0.6f;
            p.nose = 0.42f;
            p.cabinRear = 0.2f;
            p.roofRear = 0.36f;
            p.roofFront = 0.55f;
            p.cabinFront = 0.66f;
            break;
        case TrafficShape::Roadster:
            p.sill = 0.24f;
            p.belt = 0.66f;
            p.nose = 0.5f;
            p.cabinRear = 0.3f;
            p.cabinFront = 0.62f;
            p.roof = false;
            break;
        case TrafficShape::BoxTruck:
        case TrafficShape::Tanker:
        case TrafficShape::Coach:
            // Trucks take their body heights from the sill and the full height, and the coach
            // passes its own belt and nose, so the belt and nose fractions are left alone here.
            p.wheelRadius = 0.5f;
            p.sill = 0.55f;
            p.frontOverhang = 1.4f;
            p.rearOverhang = 2.4f;
            break;
        case TrafficShape::Motorbike:
            break;
    }
    return p;
}

// Shared geometry inputs.
struct Frame {
    // Half sizes in metres, measured from the middle of the footprint, already raised to their
    // minimums by BuildTrafficModel.
    float halfWidth = 0.0f;
    float halfLength = 0.0f;
    float height = 0.0f;
    Profile profile;
    std::vector<float> axles;  // z of each axle, front first

    // Turns a profile fraction into metres along the vehicle: 0 is the rear end and 1 the front.
    // With a half length of 2.2, 0.68 gives -2.2 + 0.68 * 4.4 = 0.792.
    [[nodiscard]] float Z(float fromRear) const {
        return -halfLength + fromRear * 2.0f * halfLength;
    }
};

// The lower body's side outline (z, y) from the rear bumper round to the front, with an arch
// over each axle.
std::vector<glm::vec2> LowerOutline(const Frame& f, float beltY, float noseY) {
    // The arch is wider than the tyre by the gap: a 0.32 m wheel gets a 0.38 m arch. Axles must
    // lie more than two arch radii apart, or the outline crosses itself.
    const float r = f.profile.wheelRadius + ArchGap;
    const float sill = f.profile.sill;
    const float zr = -f.halfLength, zf = f.halfLength;
    std::vector<glm::vec2> outline{{zr, sill + 0.08f}, {zr + 0.05f, sill}};
    std::vector<float> axles = f.axles;
    // The outline runs from rear to front while the frame lists the front axle first. Unsorted
    // axles would make it double back on itself.
    std::sort(axles.begin(), axles.end());
    for (const float z : axles) {
        outline.emplace_back(z - r, sill);
        // Five points in 45 degree steps trace the arch from its rear edge over the top to its
        // front edge. With a 0.32 m wheel the top is at 0.32 + 0.38 = 0.7 m.
        for (int i = 0; i <= 4; ++i) {
            const float a = glm::radians(180.0f - 45.0f * static_cast<float>(i));
            // Where the wheel's centre lies below the sill, as with the SUV's 0.38 against 0.4,
            // the arch's ends would dip under the body; the clamp holds them at the sill.
            outline.emplace_back(z + r * std::cos(a),
                                 std::max(sill, f.profile.wheelRadius + r * std::sin(a)));
        }
        outline.emplace_back(z + r, sill);
    }
    outline.emplace_back(zf - 0.05f, sill);
    outline.emplace_back(zf, sill + 0.1f);
    outline.emplace_back(zf, noseY - 0.05f);
    outline.emplace_back(zf - 0.12f, noseY);
    // The rise from the nose to this point forms the hood's slope. BuildCar repeats both points
    // for its hood piece, so change them together.
    outline.emplace_back(f.Z(f.profile.cabinFront) + 0.05f, beltY);
    outline.emplace_back(zr + 0.12f, beltY);
    outline.emplace_back(zr, beltY - 0.12f);
    return outline;
}

// Here y is the middle of the bumpers' height. Each reaches 0.03 m past the body's end and 0.01 m
// past its sides.
void Bumpers(MeshKit& kit, const Frame& f, float y) {
    kit.SetColor(Trim);
    kit.Box({0.0f, y, f.halfLength - 0.04f}, {f.halfWidth * 2.0f + 0.02f, 0.16f, 0.14f});
    kit.Box({0.0f, y, -f.halfLength + 0.04f}, {f.halfWidth * 2.0f + 0.02f, 0.16f, 0.14f});
    kit.SetColor(PlateWhite);
    // The front plate lies against the bumper's front face, 0.03 m past the body. The rear one
    // hangs on the body instead, with its lower edge just above the bumper.
    kit.Box({0.0f, y + 0.02f, f.halfLength + 0.035f}, {0.5f, 0.11f, 0.01f});
    kit.Box({0.0f, y + 0.14f, -f.halfLength - 0.01f}, {0.5f, 0.11f, 0.01f});
}

// Each lamp covers 0.11 to 0.45 m in from the body's side.
void FrontLamps(MeshKit& kit, const Frame& f, float y, float z) {
    kit.SetColor(LensWhite);
    for (const float side : {-1.0f, 1.0f}) {
        kit.Box({side * (f.halfWidth - 0.28f), y, z}, {0.34f, 0.1f, 0.04f});
    }
    kit.SetColor(Trim);
    // It ends 0.5 m from each side, which leaves 0.05 m to the lamps. Its width is the body's less
    // 1 m, so it needs a vehicle wider than that.
    kit.Box({0.0f, y - 0.02f, z}, {f.halfWidth * 2.0f - 1.0f, 0.12f, 0.03f});  // grille
}

// [Section] Cars

void BuildCar(MeshKit& kit, const Frame& f, bool police) {
    // The order of the parts is free, since they are solid pieces added to one mesh; what matters
    // is that the colour is set before each of them.
    const Profile& p = f.profile;
    const float beltY = f.height * p.belt;
    const float noseY = f.height * p.nose;
    const float width = f.halfWidth * 2.0f;

    kit.SetColor(police ? PoliceNavy : glm::vec3(1.0f));
    kit.Extrude(LowerOutline(f, beltY, noseY), -f.halfWidth, f.halfWidth);
    // The hood slopes from the windscreen down to the nose.
    const float hoodRear = f.Z(p.cabinFront) + 0.05f;
    const float hoodFront = f.halfLength - 0.12f;
    // With the nose level with the belt the triangle would have no area, so it is left out.
    if (noseY < beltY - 0.01f) {
        kit.Extrude({{hoodRear, beltY}, {hoodFront, noseY}, {hoodRear, noseY}}, -f.halfWidth,
                    f.halfWidth);
    }

    const float cabinRear = f.Z(p.cabinRear), cabinFront = f.Z(p.cabinFront);
    if (p.roof) {
        const float roofRear = f.Z(p.roofRear), roofFront = f.Z(p.roofFront);
        // The glass stops 0.04 m short of the full height, which is the thickness of the roof slab
        // laid on it.
        const float cabinHeight = f.height - beltY - 0.04f;
        kit.SetColor(Glass);
        // The last value slides the top along z so that its middle falls under the roof's. For a
        // saloon 4.4 m long that is (0.28 + 0.55 - 0.2 - 0.68) / 2 * 4.4 = -0.11 m, a little to
        // the rear.
        kit.Frustum({0.0f, beltY + cabinHeight * 0.5f, (cabinRear + cabinFront) * 0.5f},
                    {width * 0.94f, cabinFront - cabinRear}, {width * 0.8f, roofFront - roofRear},
                    cabinHeight, (roofRear + roofFront - cabinRear - cabinFront) * 0.5f);
        kit.SetColor(police ? PoliceWhite : glm::vec3(1.0f));
        kit.Box({0.0f, f.height - 0.02f, (roofRear + roofFront) * 0.5f},
                {width * 0.8f, 0.04f, roofFront - roofRear});
    } else {
        // An open cockpit: a raked windscreen, two seats and roll hoops.
        kit.SetColor(Glass);
        // A negative turn about x tips the top edge backwards. The pane's lower edge ends up about
        // 0.02 m above the belt.
        kit.Push(Place({0.0f, beltY + 0.16f, cabinFront}, {-35.0f, 0.0f, 0.0f}));
        kit.Box(glm::vec3(0.0f), {width * 0.86f, 0.34f, 0.03f});
        kit.Pop();
        kit.SetColor(Trim);
        for (const float side : {-1.0f, 1.0f}) {
            kit.BevelBox({side * width * 0.2f, beltY + 0.1f, cabinRear + 0.25f},
                         {0.42f, 0.45f, 0.14f}, 0.05f);
        }
        kit.Box({0.0f, beltY - 0.02f, (cabinRear + cabinFront) * 0.5f},
                {width * 0.8f, 0.02f, cabinFront - cabinRear});
    }

    if (police) {
        // White doors and roof over the navy body, and the light bar's base.
        kit.SetColor(PoliceWhite);
        for (const float side : {-1.0f, 1.0f}) {
            // The panel is 0.01 m thick with its inner face on the body's side, so the two
            // surfaces do not flicker through each other.
            kit.Box({side * (f.halfWidth + 0.005f), (p.sill + beltY) * 0.5f + 0.05f,
                     (cabinRear + cabinFront) * 0.5f},
                    {0.01f, (beltY - p.sill) * 0.55f, (cabinFront - cabinRear) * 0.9f});
        }
        kit.SetColor(Trim);
        // Its top is at 0.06 m above the roof. BuildTrafficModel places the siren lamps by the
        // same roof middle, so move both together.
        kit.Box({0.0f, f.height + 0.03f, (f.Z(p.roofRear) + f.Z(p.roofFront)) * 0.5f},
                {width * 0.7f, 0.06f, 0.25f});
    }
    // Wing mirrors at the windscreen's foot.
    kit.SetColor(police ? PoliceNavy : glm::vec3(1.0f));
    for (const float side : {-1.0f, 1.0f}) {
        // The mirrors reach 0.15 m past the body's sides, beyond the footprint given by the kind.
        kit.Wedge({side * (f.halfWidth + 0.08f), beltY + 0.08f, cabinFront - 0.1f},
                  {0.14f, 0.1f, 0.08f}, 0.5f);
    }
    // Among the shapes built here only the SUV's sill is this high. Police cars go without, as the
    // light bar's base spans the roof out to where the rails would stand.
    if (f.profile.sill > 0.35f && !police) {
        kit.SetColor(Trim);  // roof rails
        for (const float side : {-1.0f, 1.0f}) {
            kit.Box({side * width * 0.36f, f.height + 0.03f,
                     (f.Z(p.roofRear) + f.Z(p.roofFront)) * 0.5f},
                    {0.04f, 0.04f, (f.Z(p.roofFront) - f.Z(p.roofRear)) * 0.9f});
        }
    }
    // Only the coupe passes both tests. The two struts rise from the belt to the middle of the
    // blade.
    if (p.sill < 0.25f && p.roof && !police) {
        kit.SetColor(Trim);  // the sports car's spoiler
        kit.Box({0.0f, beltY + 0.1f, -f.halfLength + 0.12f}, {width * 0.8f, 0.03f, 0.2f});
        for (const float side : {-1.0f, 1.0f}) {
            kit.Box({side * width * 0.3f, beltY + 0.05f, -f.halfLength + 0.14f},
                    {0.04f, 0.1f, 0.06f});
        }
    }
    Bumpers(kit, f, p.sill + 0.08f);
    // The same nose height less 0.1 m is used for the signals and the headlight point in
    // BuildTrafficModel, so the parts stay level.
    FrontLamps(kit, f, noseY - 0.1f, f.halfLength + 0.01f);
}

// Vans: a lower body and one tall box over nearly the whole length, the windscreen raked.
void BuildVan(MeshKit& kit, const Frame& f, bool panel) {
    const Profile& p = f.profile;
    // For a van 2.2 m high the belt is at 0.924 m and the nose at 0.88 m, so the hood is nearly
    // flat and the shell above carries the look.
    const float beltY = f.height * p.belt;
    const float noseY = f.height * p.nose;
    const float width = f.halfWidth * 2.0f;
    kit.SetColor(glm::vec3(1.0f));
    kit.Extrude(LowerOutline(f, beltY, noseY), -f.halfWidth, f.halfWidth);
    const float boxFront = f.Z(p.roofFront), boxRear = -f.halfLength;
    const float top = f.height;
    // Body shell with the windscreen's slope at the front.
    kit.Extrude({{boxRear, beltY},
                 {f.Z(p.cabinFront), beltY},
                 {boxFront, top - 0.05f},
                 {boxFront - 0.1f, top},
                 {boxRear + 0.05f, top},
                 {boxRear, top - 0.05f}},
                -f.halfWidth * 0.98f, f.halfWidth * 0.98f);
    // This adds 0.12 m above the kind's height and ends 0.8 m behind the front edge of the roof.
    if (panel) {
        // The panel van's taller cargo roof.
        kit.Box({0.0f, top + 0.06f, (boxRear + boxFront - 0.8f) * 0.5f},
                {width * 0.94f, 0.12f, boxFront - 0.8f - boxRear});
    }
    kit.SetColor(Glass);
    const float screenBottom = f.Z(p.cabinFront);
    const glm::vec3 a{0.0f, beltY + 0.05f, screenBottom - 0.02f};
    const glm::vec3 b{0.0f, top - 0.1f, boxFront - 0.08f};
    const glm::vec3 mid = (a + b) * 0.5f + glm::vec3(0.0f, 0.0f, 0.02f);
    // The angle comes from the run and rise between the screen's foot and top. At 5 m long and 2.2
    // m high, z falls by 0.66 while y rises by 1.126, so the rake is about -30 degrees and the
    // pane 1.3 m long. Negative leans it back.
    const float rake = glm::degrees(std::atan2(b.z - a.z, b.y - a.y));
    kit.Push(Place(mid, {rake, 0.0f, 0.0f}));
    kit.Box(glm::vec3(0.0f), {width * 0.9f, glm::length(b - a), 0.02f});
    kit.Pop();
    // Cab side windows; the parcel van also has a window behind them.
    for (const float side : {-1.0f, 1.0f}) {
        // The shell is 2% narrower than the body, so the panes are offset from 0.98 of the half
        // width to lie on its side.
        kit.Box({side * (f.halfWidth * 0.98f + 0.005f), (beltY + top) * 0.5f + 0.1f,
                 screenBottom - 0.45f},
                {0.01f, (top - beltY) * 0.45f, 0.6f});
        if (!panel) {
            // This pane begins 0.15 m behind the cab window, which leaves a pillar between them.
            kit.Box({side * (f.halfWidth * 0.98f + 0.005f), (beltY + top) * 0.5f + 0.1f,
                     screenBottom - 1.3f},
                    {0.01f, (top - beltY) * 0.4f, 0.8f});
        }
    }
    kit.SetColor(Trim);
    for (const float side : {-1.0f, 1.0f}) {
        kit.BevelBox({side * (f.halfWidth + 0.1f), beltY + 0.3f, screenBottom - 0.2f},
                     {0.06f, 0.24f, 0.08f}, 0.02f);
    }
    Bumpers(kit, f, p.sill + 0.08f);
    FrontLamps(kit, f, noseY - 0.1f, f.halfLength + 0.01f);
}

// [Section] Trucks and coaches

// A cab at the front: the truck's lower body, a boxy cab with a flat windscreen.
void BuildCab(MeshKit& kit, const Frame& f, float cabLength) {
    const float width = f.halfWidth * 2.0f;
    const float cabRear = f.halfLength - cabLength;
    // A cargo box may be taller, but the cab stops at 3 m.
    const float cabTop = std::min(f.height, 3.0f);
    kit.SetColor(glm::vec3(1.0f));
    // The cab runs from 0.3 m above the sill up to cabTop: with a sill of 0.55 and a top of 3,
    // from 0.85 to 3 m.
    kit.BevelBox({0.0f, (f.profile.sill + cabTop) * 0.5f + 0.15f, cabRear + cabLength * 0.5f},
                 {width, cabTop - f.profile.sill - 0.3f, cabLength}, 0.08f);
    kit.SetColor(Glass);
    kit.Box({0.0f, cabTop - 0.55f, f.halfLength + 0.005f}, {width * 0.86f, 0.7f, 0.02f});
    for (const float side : {-1.0f, 1.0f}) {
        kit.Box({side * (f.halfWidth + 0.005f), cabTop - 0.55f, f.halfLength - cabLength * 0.35f},
                {0.01f, 0.6f, cabLength * 0.5f});
    }
    kit.SetColor(Trim);
    kit.Box({0.0f, f.profile.sill + 0.35f, f.halfLength}, {width * 0.7f, 0.45f, 0.04f});  // grille
    for (const float side : {-1.0f, 1.0f}) {
        // Mirrors kept within 0.17 m of the footprint: riders split lanes past them.
        kit.Strut({side * (f.halfWidth + 0.01f), cabTop - 0.9f, f.halfLength - 0.3f},
                  {side * (f.halfWidth + 0.12f), cabTop - 0.6f, f.halfLength - 0.25f}, 0.025f, 4);
        // The outer edge is at 0.14 + 0.05 / 2 = 0.165 m past the side, just inside the limit
        // above. Widening or moving the mirror must keep that sum.
        kit.Box({side * (f.halfWidth + 0.14f), cabTop - 0.5f, f.halfLength - 0.25f},
                {0.05f, 0.34f, 0.1f});
    }
    kit.SetColor(LensWhite);
    for (const float side : {-1.0f, 1.0f}) {
        // BuildTrafficModel puts the headlight point and front signals of large vehicles at this
        // same height above the sill.
        kit.Box({side * (f.halfWidth - 0.3f), f.profile.sill + 0.3f, f.halfLength + 0.01f},
                {0.3f, 0.14f, 0.04f});
    }
    // Chassis rails under everything behind the cab.
    kit.SetColor(Trim);
    // The rails stop 0.15 m short of each end and rise 0.2 m above the sill.
    kit.Box({0.0f, f.profile.sill + 0.1f, 0.0f}, {width * 0.56f, 0.2f, f.halfLength * 2.0f - 0.3f});
}

void BuildTruck(MeshKit& kit, const Frame& f, TrafficShape shape) {
    const float width = f.halfWidth * 2.0f;
    const float cabLength = 2.1f;
    BuildCab(kit, f, cabLength);
    // A gap of 0.15 m parts cab and cargo. On a truck 8 m long the cab ends at z = 1.9 and the
    // cargo runs from 1.75 back to -4.
    const float cargoFront = f.halfLength - cabLength - 0.15f;
    const float cargoRear = -f.halfLength;
    // Leaves 0.05 m between the top of the chassis rails and the cargo.
    const float bed = f.profile.sill + 0.25f;
    if (shape == TrafficShape::Tanker) {
        // The smaller limit wins, so the tank fits both the width and the height. With a half
        // width of 1.25, a height of 3.2 and the bed at 0.8, the radius is 1.2.
        const float radius = std::min(f.halfWidth, (f.height - bed) * 0.5f);
        kit.SetColor(Tank);
        kit.Cylinder({0.0f, bed + radius, (cargoFront + cargoRear) * 0.5f}, radius * 0.98f,
                     cargoFront - cargoRear - 0.1f, 12, MeshKit::Axis::Z);
        kit.SetColor(Trim);
        for (const float z :
             {cargoFront - 0.3f, (cargoFront + cargoRear) * 0.5f, cargoRear + 0.3f}) {
            // The bands are slightly larger than the tank, 1.02 against 0.98 of the radius, so
            // they stand out as hoops.
            kit.Cylinder({0.0f, bed + radius, z}, radius * 1.02f, 0.12f, 12, MeshKit::Axis::Z);
        }
        // The walkway's top is 0.1 m above the nominal tank, so a tanker limited by its height
        // stands that much taller than its kind says.
        kit.Box({0.0f, bed + radius * 2.0f + 0.06f, (cargoFront + cargoRear) * 0.5f},
                {0.5f, 0.08f, (cargoFront - cargoRear) * 0.6f});  // catwalk
    } else {
        kit.SetColor(glm::vec3(1.0f));
        kit.BevelBox({0.0f, (bed + f.height) * 0.5f, (cargoFront + cargoRear) * 0.5f},
                     {width, f.height - bed, cargoFront - cargoRear}, 0.05f);
        kit.SetColor(Trim);
        kit.Box({0.0f, (bed + f.height) * 0.5f, cargoRear - 0.01f},
                {0.04f, f.height - bed - 0.2f, 0.02f});  // the rear doors' seam
    }
    kit.SetColor(PlateWhite);
    // Trucks do not go through Bumpers, so they set their own rear plate.
    kit.Box({0.0f, f.profile.sill + 0.2f, -f.halfLength - 0.01f}, {0.5f, 0.11f, 0.01f});
}

void BuildCoach(MeshKit& kit, const Frame& f) {
    const float width = f.halfWidth * 2.0f;
    kit.SetColor(glm::vec3(1.0f));
    // Equal belt and nose heights give a lower body with a level top, without a hood.
    kit.Extrude(LowerOutline(f, f.height * 0.45f, f.height * 0.45f), -f.halfWidth, f.halfWidth);
    // The upper box spans 0.44 to 1.0 of the height and so overlaps the lower body by a hundredth,
    // which leaves no slit between them.
    kit.BevelBox({0.0f, f.height * 0.72f, 0.0f}, {width, f.height * 0.56f, f.halfLength * 2.0f},
                 0.1f);
    kit.SetColor(Glass);
    for (const float side : {-1.0f, 1.0f}) {
        // The band is 2 m shorter than the coach and shifted 0.3 m back, so it ends 1.3 m from the
        // front and 0.7 m from the rear.
        kit.Box({side * (f.halfWidth + 0.005f), f.height * 0.7f, -0.3f},
                {0.01f, f.height * 0.26f, f.halfLength * 2.0f - 2.0f});
    }
    kit.Box({0.0f, f.height * 0.66f, f.halfLength + 0.005f},
            {width * 0.9f, f.height * 0.42f, 0.02f});
    kit.Box({0.0f, f.height * 0.72f, -f.halfLength - 0.005f},
            {width * 0.7f, f.height * 0.2f, 0.02f});
    Bumpers(kit, f, f.profile.sill + 0.1f);
    FrontLamps(kit, f, f.profile.sill + 0.4f, f.halfLength + 0.01f);
}

// [Section] Lamps

engine::MeshPtr LampBox(std::string name, glm::vec3 colour, glm::vec3 size) {
    // The lamp is built about its own origin, so one mesh can stand at several positions. The
    // bevel is 0.3 of the thinnest side, under half, so opposite bevels cannot meet.
    MeshKit kit;
    kit.SetColor(colour);
    kit.BevelBox(glm::vec3(0.0f), size, std::min({size.x, size.y, size.z}) * 0.3f);
    return kit.Build(std::move(name));
}

// A flat glow facing along +z (or -z with `facing` -1).
engine::MeshPtr Glow(std::string name, glm::vec2 size, float facing) {
    MeshKit kit;
    const glm::vec2 h = size * 0.5f;
    // The corners run counter-clockwise as seen from the side the glow faces. The other branch
    // swaps left and right to turn the front face to the rear.
    if (facing > 0.0f) {
        kit.Quad({-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {h.x, h.y, 0.0f}, {-h.x, h.y, 0.0f});
    } else {
        kit.Quad({h.x, -h.y, 0.0f}, {-h.x, -h.y, 0.0f}, {-h.x, h.y, 0.0f}, {h.x, h.y, 0.0f});
    }
    return kit.Build(std::move(name));
}

// Laid under the soft shadow picture, which fades out inside its edges: a quarter wider and
// longer than the footprint keeps the shade dense under the whole body.
engine::MeshPtr Shadow(float halfWidth, float halfLength) {
    MeshKit kit;
    const float x = halfWidth * 1.25f;
    // The length grows by a fifth: a half length of 2.2 becomes 2.64, so the shade reaches 0.44 m
    // past each end.
    const float z = halfLength * 1.2f;
    // This corner order makes the quad face up.
    kit.Quad({-x, 0.0f, -z}, {-x, 0.0f, z}, {x, 0.0f, z}, {x, 0.0f, -z});
    return kit.Build("traffic_shadow");
}

// The rim is 0.02 m wider than the tyre, so its face shows 0.01 m proud on both sides. The
// cylinders lie along x, the axle.
engine::MeshPtr Wheel(float radius, float width) {
    MeshKit kit;
    kit.SetColor(Rubber);
    kit.Cylinder(glm::vec3(0.0f), radius, width, WheelSides, MeshKit::Axis::X);
    kit.SetColor(Rim);
    kit.Cylinder(glm::vec3(0.0f), radius * 0.62f, width + 0.02f, WheelSides, MeshKit::Axis::X);
    return kit.Build("traffic_wheel");
}

// [Section] Rival riders

// The middle joint of a two-bone limb from `root` to `target`, bent toward `hint`.
glm::vec3 Bend(glm::vec3 root, glm::vec3 target, float upper, float lower, glm::vec3 hint) {
    const glm::vec3 span = target - root;
    // The distance is held just under the limb's full reach so the joint keeps a slight bend, and
    // above zero because it is a divisor below.
    const float d = std::clamp(glm::length(span), 0.01f, (upper + lower) * 0.999f);
    // When root and target coincide there is no direction to normalise, so straight down is used.
    const glm::vec3 dir = glm::length(span) > 0.0f ? span / glm::length(span) : glm::vec3(0, -1, 0);
    // The law of cosines gives how far along the span the joint lies. With bones of 0.3 and 0.25
    // and a distance of 0.4 it is 0.1875 / 0.8 = 0.234, and the joint then stands 0.187 off the
    // line.
    const float along = (upper * upper - lower * lower + d * d) / (2.0f * d);
    const float height = std::sqrt(std::max(0.0f, upper * upper - along * along));
    // Removing the part of the hint that runs along the limb leaves a sideways direction, so the
    // bone lengths hold. A hint parallel to the limb leaves nothing, and up is used.
    glm::vec3 side = hint - dir * glm::dot(hint, dir);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(0, 1, 0);
    return root + dir * along + side * height;
}

// The player's bike whose looks a rival kind rides: by its class, then its variant letter.
const char* RivalLooks(const std::string& kind) {
    // Rows are tried from the top and the first word found in the kind's name decides, so their
    // order matters.
    struct Class {
        const char* word;
        std::array<const char*, 4> looks;  // plain, _b, _c, _d
    };
    static constexpr Class Classes[] = {
        {"boss", {"tempest_x", "corsair_1300", "raptor_1000rr", "volta_900"}},
        {"super", {"corsair_1300", "halcyon_800", "volta_900", "raptor_1000rr"}},
        {"sport", {"raptor_1000rr", "strale_690", "nomad_700", "drifter_450"}},
        {"", {"volta_900", "baron_1200", "drifter_450", "nomad_700"}},
    };
    std::size_t variant = 0;
    // Only an ending of an underscore and one letter from b to d picks another column: "sport_c"
    // gives 2 and so "nomad_700". Any other ending keeps column 0, which also keeps the index
    // within the four looks.
    if (kind.size() > 2 && kind[kind.size() - 2] == '_') {
        const char letter = kind.back();
        if (letter >= 'b' && letter <= 'd') {
            variant = static_cast<std::size_t>(letter - 'a');
        }
    }
    for (const Class& entry : Classes) {
        if (kind.find(entry.word) != std::string::npos) {
            return entry.looks[variant];
        }
    }
    return Classes[std::size(Classes) - 1].looks[variant];
}

// A rival rider posed once on its bike, in one mesh so each rival costs one more draw call.
// Same joint lengths as the player's rider.
engine::MeshPtr PosedRider(const MotorbikeModel& bike, int suitIndex) {
    const RiderColours colours = RiderSuitColours(suitIndex);
    const glm::vec3 hip = bike.seat + glm::vec3(0.0f, 0.04f, 0.0f);
    const float torso = RiderSpineLength + RiderChestLength;
    const float armReach = RiderUpperArm + RiderLowerArm;
    // The grip is stored relative to the steering point, so the two are added to get a place on
    // the bike.
    const glm::vec3 rightGrip = bike.steering + bike.rightGrip;
    // Lean forward until the arms reach the grips with the elbows still bent.
    float pitch = 10.0f;
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Tries leans from 10 to 65 degrees in steps of 5 and stops at the first that brings the
    // shoulder within 85% of the arm's reach. Testing the right arm is enough, as the left mirrors
    // it.
    for (; pitch < 70.0f; pitch += 5.0f) {
        up = {0.0f, std::cos(glm::radians(pitch)), std::sin(glm::radians(pitch))};
        const glm::vec3 shoulder = hip + up * torso * 0.9f;
        if (glm::distance(shoulder + glm::vec3(RiderShoulderHalfWidth, 0.0f, 0.0f), rightGrip) <
            armReach * 0.85f) {
            break;
        }
    }
    MeshKit kit;
    kit.SetColor(colours.suit);
    // Place turns the torso about x by the same angle that gave the up vector, so the mesh meets
    // the shoulders and neck computed from it.
    kit.Push(Place(hip, {pitch, 0.0f, 0.0f}));
    kit.Frustum({0.0f, torso * 0.5f, 0.0f}, {0.3f, 0.2f}, {0.4f, 0.22f}, torso);
    kit.Pop();
    const glm::vec3 neck = hip + up * (torso + 0.03f);
    kit.SetColor(colours.helmet);
    kit.Push(Place(neck, glm::vec3(0.0f), {1.0f, 1.0f, 1.12f}));
    kit.Lathe(glm::vec3(0.0f),
              {{0.0f, 0.0f}, {0.12f, 0.03f}, {0.14f, 0.12f}, {0.1f, 0.22f}, {0.0f, 0.25f}}, 8);
    kit.Pop();
    kit.SetColor(glm::vec3(0.08f, 0.1f, 0.14f));
    // The helmet reaches about 0.157 m forward after its stretch along z, and the visor's face
    // 0.16 m, so the visor shows just in front of it.
    kit.Box(neck + glm::vec3(0.0f, 0.13f, 0.14f), {0.2f, 0.07f, 0.04f});  // visor
    for (const float side : {-1.0f, 1.0f}) {
        // The bike gives only right-hand points; multiplying x by the side mirrors them for the
        // left.
        const glm::vec3 mirror(side, 1.0f, 1.0f);
        const glm::vec3 shoulder =
            hip + up * torso * 0.9f + glm::vec3(side * RiderShoulderHalfWidth, 0.0f, 0.0f);
        const glm::vec3 grip = rightGrip * mirror;
        // The hint pushes the elbows outward and down; the knees below get one that points forward
        // and up. Bend may shorten a span that is too long, but the struts still end on the grip
        // and the foot.
        const glm::vec3 elbow =
            Bend(shoulder, grip, RiderUpperArm, RiderLowerArm, {side * 0.6f, -1.0f, -0.2f});
        const glm::vec3 hipJoint = hip + glm::vec3(side * RiderHipHalfWidth, -0.02f, 0.0f);
        const glm::vec3 foot = bike.rightFootrest * mirror + glm::vec3(0.0f, 0.05f, 0.0f);
        const glm::vec3 knee =
            Bend(hipJoint, foot, RiderUpperLeg, RiderLowerLeg, {side * 0.3f, 0.4f, 1.0f});
        kit.SetColor(colours.suit);
        kit.Strut(shoulder, elbow, 0.055f, 5);
        kit.Strut(elbow, grip, 0.045f, 5);
        kit.Strut(hipJoint, knee, 0.075f, 5);
        kit.SetColor(colours.accent);
        kit.Strut(knee, foot, 0.058f, 5);
        kit.SetColor(glm::vec3(0.1f));
        kit.Box(grip, {0.08f, 0.07f, 0.1f});
        kit.Box(foot + glm::vec3(0.0f, 0.0f, 0.06f), {0.1f, 0.1f, 0.24f});
    }
    return kit.Build("rider");
}

}  // namespace

// The racer type decides before the name is looked at. For other types a word in the name beats
// the type: a Long kind with "bus" in its name is a coach, and one without a known word a box
// truck.
TrafficShape TrafficShapeFor(const TrafficKind& kind) {
    if (kind.type == game::AIType::Racer) {
        return TrafficShape::Motorbike;
    }
    for (const ShapeName& entry : ShapeWords) {
        if (kind.name.find(entry.word) != std::string::npos) {
            return entry.shape;
        }
    }
    switch (kind.type) {
        case game::AIType::Long:
            return TrafficShape::BoxTruck;
        case game::AIType::Sport:
            return TrafficShape::Coupe;
        default:
            return TrafficShape::Saloon;
    }
}

TrafficModel BuildTrafficModel(const TrafficKind& kind) {
    TrafficModel model;
    model.shape = TrafficShapeFor(kind);
    const bool police = kind.type == game::AIType::Police;
    model.livery = police;

    Frame f;
    // The minimums keep a kind with zero or negative sizes from giving flat or inverted meshes: it
    // becomes at least 0.4 m wide, 1 m long and 0.6 m high.
    f.halfWidth = std::max(0.2f, kind.width * 0.5f);
    f.halfLength = std::max(0.5f, kind.length * 0.5f);
    f.height = std::max(0.6f, kind.height);
    f.profile = ProfileFor(model.shape);
    // Built before the motorbike branch returns, so rivals get a shadow too.
    model.shadow = Shadow(f.halfWidth, f.halfLength);

    // [Section] Model: rival riders' motorbikes.
    if (model.shape == TrafficShape::Motorbike) {
        game::CarData bike;
        // Rivals ride the looks of their class, a variant ("_b", "_c", "_d") another bike of
        // it, so two rivals of one class in a race read apart; the footprint is the kind's own,
        // in metres (the motorbike builder works in template units, 1.1 times smaller).
        bike.model = RivalLooks(kind.name);
        bike.size = glm::vec2(kind.width, kind.length);
        auto built = std::make_shared<MotorbikeModel>(BuildMotorbikeModel(bike));
        model.bodyAt = built->bodyOrigin;
        model.wheel = built->frontWheel;
        model.wheels = {built->frontAxle, built->rearAxle};
        // The bike's lamp points are relative to its body, so the body's origin is added to bring
        // them into the vehicle's coordinates.
        const glm::vec3 tail = built->stoplight + built->bodyOrigin;
        model.stopLamp = LampBox("traffic_stop", LensRed, {0.06f, 0.04f, 0.03f});
        model.stopLamps = {tail + glm::vec3(-0.04f, 0.0f, 0.0f),
                           tail + glm::vec3(0.04f, 0.0f, 0.0f)};
        model.stopGlow = Glow("traffic_stop_glow", {0.3f, 0.16f}, -1.0f);
        model.stopGlowAt = tail - glm::vec3(0.0f, 0.0f, 0.04f);
        model.headlights = built->headlight + built->bodyOrigin;
        model.flare = Glow("traffic_flare", {0.3f, 0.2f}, 1.0f);
        model.flareAt = model.headlights + glm::vec3(0.0f, 0.0f, 0.05f);
        // Each class of rival wears its own suit (past the player's palette rows of the bikes).
        model.rider = PosedRider(
            *built, static_cast<int>(std::hash<std::string>{}(kind.name) % RiderPaletteSize));
        // Moved last, because the lines above still read the bike through this pointer.
        model.bike = std::move(built);
        return model;
    }

    const float r = f.profile.wheelRadius;
    const float frontAxle = f.halfLength - f.profile.frontOverhang;
    const float rearAxle = -f.halfLength + f.profile.rearOverhang;
    // Must be filled before a body builder runs, as LowerOutline cuts an arch for each entry. A
    // saloon 4.4 m long gets axles at 1.35 and -1.45.
    f.axles = {frontAxle, rearAxle};
    const bool tandem = model.shape == TrafficShape::BoxTruck ||
                        model.shape == TrafficShape::Tanker || model.shape == TrafficShape::Coach;
    if (tandem) {
        // The extra axle stands ahead of the rear one. The coach's arches are 1.12 m across, so
        // 1.3 m leaves 0.18 m of sill between them.
        f.axles.push_back(rearAxle + 1.3f);
    }
    const float wheelWidth = tandem ? 0.35f : 0.24f;
    // The tyre's outer face sits 0.02 m inside the body's side. At a half width of 0.9 a car's
    // wheel is centred at 0.76.
    const float wheelX = f.halfWidth - wheelWidth * 0.5f - 0.02f;
    for (const float z : f.axles) {
        // Wheels are stored in pairs, +x before -x, in the order of the axles, so the first two
        // are the front ones.
        model.wheels.push_back({wheelX, r, z});
        model.wheels.push_back({-wheelX, r, z});
    }
    model.wheel = Wheel(r, wheelWidth);

    // The body object sits in the middle of the body's height, as the lean was tuned for.
    model.bodyAt = {0.0f, (f.profile.sill + f.height) * 0.5f, 0.0f};
    MeshKit kit;
    // The builders use road coordinates; this shift centres the mesh on its own origin, and
    // placing it at bodyAt brings it back. The lamps below are not shifted.
    kit.Push(Place(-model.bodyAt));
    switch (model.shape) {
        case TrafficShape::Van:
        case TrafficShape::PanelVan:
            BuildVan(kit, f, model.shape == TrafficShape::PanelVan);
            break;
        case TrafficShape::BoxTruck:
        case TrafficShape::Tanker:
            BuildTruck(kit, f, model.shape);
            break;
        case TrafficShape::Coach:
            BuildCoach(kit, f);
            break;
        default:
            BuildCar(kit, f, police);
            break;
    }
    kit.Pop();
    model.body = kit.Build(kind.name + "_body");

    // Lamps: brake lights at the rear corners, the glow between them, signals at all four
    // corners, the headlights' beam and flare at the front.
    const bool big = tandem;
    // Cars take the higher of two heights, so a low belt cannot push the lamps down into the
    // bumper. A saloon 1.45 m high gets 0.741, from its belt.
    const float stopY = big ? f.profile.sill + 0.35f
                            : std::max(f.profile.sill + 0.2f, f.height * f.profile.belt - 0.1f);
    // At the smallest half width of 0.2 both lamps meet in the middle instead of crossing over.
    const float lampX = std::max(0.0f, f.halfWidth - 0.2f);
    model.stopLamp = LampBox("traffic_stop", LensRed, {0.3f, 0.12f, 0.04f});
    model.stopLamps = {{-lampX, stopY, -f.halfLength - 0.02f},
                       {lampX, stopY, -f.halfLength - 0.02f}};
    model.stopGlow = Glow("traffic_stop_glow", {f.halfWidth * 1.6f, 0.3f}, -1.0f);
    // Lies 0.02 m behind the lamps' rear faces, so the lamps do not cover it.
    model.stopGlowAt = {0.0f, stopY, -f.halfLength - 0.06f};
    const float frontY = big ? f.profile.sill + 0.3f : f.height * f.profile.nose - 0.1f;
    for (const float side : {-1.0f, 1.0f}) {
        // Each side's three lamps are one mesh with their positions built in, so a whole side can
        // be switched at once.
        MeshKit signal;
        signal.SetColor(LensAmber);
        signal.Box({side * (f.halfWidth - 0.04f), stopY + 0.12f, -f.halfLength - 0.02f},
                   {0.1f, 0.07f, 0.04f});
        signal.Box({side * (f.halfWidth - 0.06f), frontY, f.halfLength + 0.02f},
                   {0.12f, 0.07f, 0.04f});
        // A small repeater on the flank, 0.45 m behind the front, visible from beside the vehicle.
        signal.Box({side * (f.halfWidth + 0.005f), frontY, f.halfLength - 0.45f},
                   {0.01f, 0.05f, 0.1f});
        (side < 0.0f ? model.blinkerLeft : model.blinkerRight) =
            signal.Build(side < 0.0f ? "blinker_left" : "blinker_right");
    }
    model.headlights = {0.0f, frontY, f.halfLength};
    model.flare = Glow("traffic_flare", {f.halfWidth * 1.8f, 0.3f}, 1.0f);
    model.flareAt = {0.0f, frontY, f.halfLength + 0.05f};
    if (police) {
        const Profile& p = f.profile;
        // Centred over the light bar's base. A lamp 0.1 m high at this height starts 0.05 m above
        // the roof and so sinks 0.01 m into the base.
        model.siren = {0.0f, f.height + 0.1f, (f.Z(p.roofRear) + f.Z(p.roofFront)) * 0.5f};
        model.sirenLamp = LampBox("siren", glm::vec3(1.0f), {0.5f, 0.1f, 0.22f});
        model.sirenSpacing = f.halfWidth * 0.35f;
    }
    return model;
}

}  // namespace content
