// Builds the rider's joints and meshes, and paints the suit and helmet pictures of the palette.
#include "content/models/RiderModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "content/models/MeshKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

// Builds the rider as a tree of joint objects with meshes hung on child objects, and paints the
// pictures those meshes wear. BuildRiderModel makes three materials, works up from pelvis to head,
// then hands the chest and pelvis to Limb for the arms and legs. Strings join the two halves: the
// materials name picture 0 of each kind, and RegisterPictures files its pictures under names made
// from the same prefixes. Shapes take the colour last set on their kit, so the SetColor calls must
// stay in order between the shapes they tint.
constexpr int PictureSize = 64;  // pixels a side: the suit is seen small on screen
constexpr const char* BodyPicturePrefix = "Driver/Textures/body_v";
constexpr const char* HelmetPicturePrefix = "Driver/Textures/helmet_v";

// Vertex colours: parts left white (the kit's start) take the picture as painted; these darken
// it (boots, gloves, neck) or mark the armour.
constexpr glm::vec3 Armour{0.72f};
constexpr glm::vec3 Leather{0.1f, 0.1f, 0.11f};
constexpr glm::vec3 Sole{0.25f, 0.25f, 0.27f};

// Bold, apart from each other at a glance, none of them the road's grey.
constexpr RiderColours Palette[RiderPaletteSize] = {
    {{0.84f, 0.15f, 0.18f}, {0.96f, 0.96f, 0.94f}, {0.96f, 0.96f, 0.94f}},
    {{0.12f, 0.34f, 0.78f}, {0.98f, 0.82f, 0.1f}, {0.98f, 0.82f, 0.1f}},
    {{0.1f, 0.55f, 0.3f}, {0.08f, 0.08f, 0.08f}, {0.1f, 0.55f, 0.3f}},
    {{0.95f, 0.48f, 0.08f}, {0.1f, 0.2f, 0.5f}, {0.95f, 0.95f, 0.95f}},
    {{0.1f, 0.1f, 0.11f}, {0.85f, 0.65f, 0.2f}, {0.85f, 0.65f, 0.2f}},
    {{0.95f, 0.95f, 0.95f}, {0.84f, 0.15f, 0.18f}, {0.84f, 0.15f, 0.18f}},
    {{0.45f, 0.2f, 0.65f}, {0.75f, 0.76f, 0.8f}, {0.75f, 0.76f, 0.8f}},
    {{0.05f, 0.55f, 0.6f}, {0.98f, 0.5f, 0.1f}, {0.05f, 0.55f, 0.6f}},
    {{0.98f, 0.85f, 0.1f}, {0.08f, 0.08f, 0.08f}, {0.08f, 0.08f, 0.08f}},
    {{0.08f, 0.14f, 0.35f}, {0.95f, 0.95f, 0.95f}, {0.95f, 0.95f, 0.95f}},
    {{0.55f, 0.8f, 0.12f}, {0.3f, 0.3f, 0.33f}, {0.3f, 0.3f, 0.33f}},
    {{0.85f, 0.15f, 0.55f}, {0.96f, 0.96f, 0.96f}, {0.85f, 0.15f, 0.55f}},
};

// The position is in the parent's own turned frame. The chest, put 0.25 up the spine, therefore
// travels along the leaning spine and not straight up.
engine::GameObject& Joint(std::string name, engine::GameObject& parent, glm::vec3 localPosition) {
    engine::GameObject& joint = engine::GameObject::Create(std::move(name), parent);
    joint.transform().SetLocalPosition(localPosition);
    return joint;
}

engine::MeshRenderer& Geometry(std::string name, engine::GameObject& joint, const MeshKit& kit,
                               const engine::MaterialPtr& material) {
    // Copies the name here and moves it on the next line, as the object and its mesh share it.
    // With the two steps swapped, Create would receive a moved-from string.
    engine::GameObject& part = engine::GameObject::Create(name, joint);
    return part.AddComponent<engine::MeshRenderer>(kit.Build(std::move(name)), material);
}

engine::MaterialPtr WhiteMaterial(std::string name, const char* picturePrefix) {
    auto material = std::make_shared<engine::Material>(std::move(name));
    // A null prefix leaves the material without a picture, which the visor uses to show a flat
    // colour. Otherwise the material starts on picture 0 of its kind.
    if (picturePrefix != nullptr) {
        material->SetTexture("_MainTex", std::string(picturePrefix) + "0");
    }
    return material;
}

// An arm or a leg: the upper and lower segments hanging down their joints, and the hand or
// boot at the end.
struct LimbShape {
    const char* upper;
    const char* lower;
    const char* end;
    // Used twice in Limb: as the length of the drawn segment and as the drop to the next joint.
    // With a leg's 0.42 and 0.42, the knee lies 0.42 below the hip and the ankle 0.84, so mesh and
    // joints stay in step.
    float upperLength;
    float lowerLength;
    float upperRadius;
    float lowerRadius;
    bool leg;
};

void Limb(engine::GameObject& parent, glm::vec3 at, const char* side, const LimbShape& shape,
          const engine::MaterialPtr& suit) {
    const std::string suffix = std::string("_") + side;
    // Taken from the letter alone: R gives +1 and anything else -1. The caller must pass a letter
    // that agrees with the sign of the position it gives, or the hip armour lands on the inside of
    // the thigh.
    const float outward = side[0] == 'R' ? 1.0f : -1.0f;

    engine::GameObject& upper = Joint(shape.upper + suffix, parent, at);
    {
        MeshKit kit;
        // Starts 2 cm above the joint, so the segment overlaps what it hangs from and a bent joint
        // shows less of a gap. It is drawn before the first SetColor and so keeps the white start
        // colour.
        kit.Strut({0.0f, 0.02f, 0.0f}, {0.0f, -shape.upperLength, 0.0f}, shape.upperRadius, 6);
        kit.SetColor(Armour);
        if (shape.leg) {
            // Hip armour on the outside of the thigh.
            kit.BevelBox({outward * shape.upperRadius * 0.8f, -0.06f, 0.0f}, {0.04f, 0.12f, 0.12f},
                         0.015f);
        } else {
            kit.BevelBox({outward * 0.02f, 0.0f, 0.0f}, {0.12f, 0.1f, 0.12f}, 0.03f);  // shoulder
        }
        Geometry(shape.upper + suffix + "_geo", upper, kit, suit);
    }

    engine::GameObject& lower =
        Joint(shape.lower + suffix, upper, {0.0f, -shape.upperLength, 0.0f});
    {
        MeshKit kit;
        kit.Strut({0.0f, 0.02f, 0.0f}, {0.0f, -shape.lowerLength, 0.0f}, shape.lowerRadius, 6);
        if (shape.leg) {
            kit.SetColor(Armour);
            kit.BevelBox({0.0f, -0.03f, shape.lowerRadius}, {0.09f, 0.1f, 0.04f}, 0.015f);  // knee
            kit.SetColor(Leather);
            // Centred at three quarters of the shin and half its length tall, so it covers the
            // lower half: from -0.21 to -0.42 for a 0.42 shin.
            kit.Cylinder({0.0f, -shape.lowerLength * 0.75f, 0.0f}, shape.lowerRadius * 1.15f,
                         shape.lowerLength * 0.5f, 6);  // boot shaft
        } else {
            kit.SetColor(Leather);
            // Covers the last 24% of the forearm, centred at 88%: about -0.26 to -0.34 for a 0.34
            // forearm.
            kit.Cylinder({0.0f, -shape.lowerLength * 0.88f, 0.0f}, shape.lowerRadius * 1.2f,
                         shape.lowerLength * 0.24f, 6);  // gauntlet
        }
        Geometry(shape.lower + suffix + "_geo", lower, kit, suit);
    }

    engine::GameObject& end = Joint(shape.end + suffix, lower, {0.0f, -shape.lowerLength, 0.0f});
    MeshKit kit;
    kit.SetColor(Leather);
    if (shape.leg) {
        kit.BevelBox({0.0f, -0.02f, 0.06f}, {0.1f, 0.09f, 0.25f}, 0.03f);
        kit.SetColor(Sole);
        kit.Box({0.0f, -0.07f, 0.06f}, {0.1f, 0.02f, 0.25f});
    } else {
        kit.BevelBox({0.0f, 0.0f, 0.03f}, {0.08f, 0.06f, 0.11f}, 0.02f);
    }
    Geometry(shape.end + suffix + "_geo", end, kit, suit);
}

// Paints one picture, pixel by pixel, from `colourAt(u, v)` with u, v in 0..1 (v down).
template <typename ColourAt>
engine::TexturePtr Paint(ColourAt colourAt) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(PictureSize * PictureSize * 4));
    for (int y = 0; y < PictureSize; ++y) {
        for (int x = 0; x < PictureSize; ++x) {
            // Samples at the pixel's centre, so u runs from 0.008 to 0.992 and the picture is
            // symmetric about 0.5. Bands centred on 0.5 come out equally wide on both sides.
            const float u = (static_cast<float>(x) + 0.5f) / PictureSize;
            const float v = (static_cast<float>(y) + 0.5f) / PictureSize;
            // Clamped before the conversion to bytes: a channel of 1.02 would round to 260, which
            // wraps to 4 in eight bits and turns a bright colour nearly black.
            const glm::vec3 c = glm::clamp(colourAt(u, v), 0.0f, 1.0f);
            const std::size_t i = static_cast<std::size_t>((y * PictureSize + x) * 4);
            rgba[i] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            rgba[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            rgba[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            rgba[i + 3] = 255;
        }
    }
    auto texture = std::make_shared<engine::Texture>(PictureSize, PictureSize, std::move(rgba));
    texture->repeat = false;
    return texture;
}

// The picture's name keeps the index as given, while the colours come from the wrapped one. Index
// 14 registers "body_v14" painted with palette entry 2. Body and helmet are checked separately, so
// one that is missing is painted even if the other exists.
void RegisterPictures(int suitIndex) {
    const RiderColours colours = RiderSuitColours(suitIndex);
    const std::string body = BodyPicturePrefix + std::to_string(suitIndex);
    if (!engine::Textures::Contains(body)) {
        // Main colour with an accent band down each part and a thin stripe across it.
        engine::Textures::Register(body, Paint([&](float u, float v) {
                                       // True for u between 0.38 and 0.62, which is columns 24 to
                                       // 39 of the 64. The stripe below takes rows 16 to 21.
                                       const bool band = std::abs(u - 0.5f) < 0.12f;
                                       const bool stripe = std::abs(v - 0.3f) < 0.05f;
                                       return band || stripe ? colours.accent : colours.suit;
                                   }));
    }
    const std::string helmet = HelmetPicturePrefix + std::to_string(suitIndex);
    if (!engine::Textures::Contains(helmet)) {
        // The helmet's colour with the suit's stripe over the crown and a band round the rim.
        engine::Textures::Register(helmet, Paint([&](float u, float v) {
                                       // Tested before the rim band, so the crown stripe runs
                                       // unbroken through it. In the other order the accent band
                                       // would cut across the stripe.
                                       if (std::abs(u - 0.5f) < 0.08f) {
                                           return colours.suit;
                                       }
                                       if (v > 0.78f && v < 0.86f) {
                                           return colours.accent;
                                       }
                                       return colours.helmet;
                                   }));
    }
}

}  // namespace

RiderColours RiderSuitColours(int suitIndex) {
    // C++ keeps the sign of the left operand in a remainder, so one modulo is not enough for a
    // negative index. For -1 the steps give -1, then 11, then 11; for 14 they give 2, then 14,
    // then 2.
    const int i = ((suitIndex % RiderPaletteSize) + RiderPaletteSize) % RiderPaletteSize;
    return Palette[i];
}

void RegisterRiderPictures(const std::vector<game::CarData>& cars) {
    for (int i = 0; i < RiderPaletteSize; ++i) {
        RegisterPictures(i);
    }
    // Adds something just for cars whose index lies outside 0 to 11, since the loop above has
    // registered the rest and RegisterPictures skips names already present.
    for (const game::CarData& car : cars) {
        RegisterPictures(car.suitIndex);
    }
}

RiderParts BuildRiderModel(engine::GameObject& root) {
    RiderParts parts;
    const engine::MaterialPtr suit = WhiteMaterial("rider_suit", BodyPicturePrefix);
    const engine::MaterialPtr helmet = WhiteMaterial("rider_helmet", HelmetPicturePrefix);
    const engine::MaterialPtr visor = WhiteMaterial("rider_visor", nullptr);
    visor->color = {0.08f, 0.1f, 0.14f, 1.0f};

    // The pelvis is put on the motorbike's seat at start; this is only its first place.
    engine::GameObject& pelvis = Joint("pelvis", root, {0.0f, 0.3f, -0.25f});
    {
        MeshKit kit;
        kit.BevelBox({0.0f, 0.02f, 0.0f}, {0.32f, 0.14f, 0.22f}, 0.04f);
        // The pelvis renderer stands for the whole suit in the result: the other suit meshes hold
        // the same material, so a change to that material shows on them too.
        parts.suit = &Geometry("pelvis_geo", pelvis, kit, suit);
    }

    engine::GameObject& spine = Joint("spine", pelvis, {0.0f, 0.06f, 0.0f});
    spine.transform().SetLocalRotation(engine::Euler(RiderSpinePitch, 0.0f, 0.0f));
    {
        MeshKit kit;
        kit.Frustum({0.0f, RiderSpineLength * 0.5f, 0.0f}, {0.28f, 0.18f}, {0.32f, 0.2f},
                    RiderSpineLength);
        Geometry("spine_geo", spine, kit, suit);
    }
    engine::GameObject& chest = Joint("chest", spine, {0.0f, RiderSpineLength, 0.0f});
    {
        MeshKit kit;
        kit.BevelBox({0.0f, RiderChestLength * 0.45f, 0.0f}, {0.4f, RiderChestLength, 0.23f},
                     0.05f);
        // The aero hump behind the neck and the back protector.
        kit.SetColor(Armour);
        kit.Wedge({0.0f, RiderChestLength * 0.85f, -0.13f}, {0.16f, 0.12f, 0.1f}, 0.2f);
        // The chest's back face is at z = -0.115 and this plate spans -0.135 to -0.105, so it
        // stands 2 cm proud and is sunk 1 cm into the chest.
        kit.BevelBox({0.0f, RiderChestLength * 0.4f, -0.12f}, {0.22f, 0.24f, 0.03f}, 0.01f);
        Geometry("chest_geo", chest, kit, suit);
    }

    engine::GameObject& head = Joint("head", chest, {0.0f, RiderChestLength + 0.02f, 0.0f});
    // Turned back upright against the spine's lean, so the face looks down the road.
    head.transform().SetLocalRotation(engine::Euler(-RiderSpinePitch, 0.0f, 0.0f));
    {
        MeshKit kit;
        kit.SetColor(Leather);
        kit.Cylinder({0.0f, 0.03f, 0.0f}, 0.055f, 0.08f, 6);
        Geometry("streetbiker_head", head, kit, suit);
    }
    {
        MeshKit kit;
        // A full-face shell, a little longer than wide, with a chin bar under the visor.
        kit.Push(Place({0.0f, 0.04f, 0.0f}, glm::vec3(0.0f), {1.0f, 1.0f, 1.12f}));
        // The pairs are radius and height. The profile starts and ends at radius 0, which closes
        // the shell at bottom and top, and the pushed scale stretches its 0.14 radius to about
        // 0.157 along z.
        kit.Lathe(glm::vec3(0.0f),
                  {{0.0f, 0.0f},
                   {0.11f, 0.01f},
                   {0.14f, 0.07f},
                   {0.14f, 0.13f},
                   {0.12f, 0.2f},
                   {0.07f, 0.245f},
                   {0.0f, 0.26f}},
                  10);
        // Ends the stretch and the lift before the chin bar, which is placed in the head joint's
        // own space.
        kit.Pop();
        kit.BevelBox({0.0f, 0.07f, 0.12f}, {0.16f, 0.07f, 0.06f}, 0.02f);
        parts.helmet = &Geometry("rider_helm", head, kit, helmet);
    }
    {
        MeshKit kit;
        kit.Push(Place({0.0f, 0.15f, 0.135f}, {-8.0f, 0.0f, 0.0f}));
        kit.Frustum(glm::vec3(0.0f), {0.2f, 0.04f}, {0.18f, 0.03f}, 0.075f);
        kit.Pop();
        Geometry("eye_visor", head, kit, visor);
    }

    const LimbShape arm{"upperArm",    "lowerArm", "hand", RiderUpperArm,
                        RiderLowerArm, 0.055f,     0.045f, false};
    const LimbShape leg{"upperLeg",    "lowerLeg", "foot", RiderUpperLeg,
                        RiderLowerLeg, 0.075f,     0.058f, true};
    for (const float sideSign : {1.0f, -1.0f}) {
        // The letter and the sign of x must match, because Limb works out which way is outward
        // from the letter.
        const char* side = sideSign > 0.0f ? "R" : "L";
        Limb(chest, {sideSign * RiderShoulderHalfWidth, RiderChestLength - 0.05f, 0.0f}, side, arm,
             suit);
        Limb(pelvis, {sideSign * RiderHipHalfWidth, -0.02f, 0.0f}, side, leg, suit);
    }
    return parts;
}

}  // namespace content
