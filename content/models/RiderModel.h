// The rider's low-poly figure: an articulated hierarchy of joints (pelvis, spine, chest, head,
// arms, legs) with suit, boots, gloves and a full-face helmet, and the suit palette the rider
// wears on each motorbike.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/vehicle/CarData.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace content {

// Joint lengths in metres (template units). Arms and legs hang straight down from their joints
// in the rest pose and the spine leans forward by RiderSpinePitch degrees; the rig bends them
// onto the grips and footrests.
inline constexpr float RiderSpinePitch = 30.0f;
inline constexpr float RiderSpineLength = 0.25f;
inline constexpr float RiderChestLength = 0.25f;
inline constexpr float RiderShoulderHalfWidth = 0.2f;
inline constexpr float RiderUpperArm = 0.34f;
inline constexpr float RiderLowerArm = 0.34f;
inline constexpr float RiderHipHalfWidth = 0.12f;
inline constexpr float RiderUpperLeg = 0.42f;
inline constexpr float RiderLowerLeg = 0.42f;

// The renderers that carry the two dressable materials ("rider_suit", "rider_helmet").
struct RiderParts {
    engine::MeshRenderer* suit = nullptr;
    engine::MeshRenderer* helmet = nullptr;
};

// Builds the figure under `root`: joints "pelvis" > "spine" > "chest" > "head" (with
// "streetbiker_head", "rider_helm", "eye_visor"), "upperArm_R/L" > "lowerArm_R/L" > "hand_R/L"
// on the chest, "upperLeg_R/L" > "lowerLeg_R/L" > "foot_R/L" on the pelvis. Each joint's origin
// sits at the joint; its meshes hang on "<joint>_geo" children. Every suit part shares one
// material and every helmet part another, both new for each call (each rider is dressed on its
// own); their colour is white, so the suit pictures show as painted.
RiderParts BuildRiderModel(engine::GameObject& root);

// The palette, by suit index (it repeats past its end): the suit's main and accent colours and
// the helmet's. The pictures "Driver/Textures/body_v<i>" and "Driver/Textures/helmet_v<i>" are
// painted from it.
struct RiderColours {
    glm::vec3 suit{1.0f};
    glm::vec3 accent{1.0f};
    glm::vec3 helmet{1.0f};
};
inline constexpr int RiderPaletteSize = 12;
RiderColours RiderSuitColours(int suitIndex);

// Registers the suit and helmet pictures for every suit index the palette has and every one
// `cars` wear; pictures already registered are kept.
void RegisterRiderPictures(const std::vector<game::CarData>& cars);

}  // namespace content
