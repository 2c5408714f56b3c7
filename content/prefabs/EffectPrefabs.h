// The weather's content: the "Effects/Rain" and "Effects/Snow" templates with their particles
// and sound, the pictures hung on the lens, and the race camera with its four views, fly-in,
// lens overlays and, in stormy scenes, the lightning over the road.
#pragma once

#include "game/run/Enums.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Resource paths of the lens pictures.
inline constexpr const char* WaterDropsTexturePath = "Lens/WaterDrops";
inline constexpr const char* SnowDropsTexturePath = "Lens/SnowDrops";

// Registers "Effects/Rain", "Effects/Snow" and the lens pictures; paths already registered are
// left as they are.
void RegisterEffectPrefabs();

// Whether a race scene of this map and time of day has lightning (where free ride rains at
// night: the Winter maps).
[[nodiscard]] bool HasLightning(game::MapType map, game::TimeOfDay timeOfDay);

// The race scene's "Camera": an engine::Camera, the CameraController (left disabled: the run
// controller switches it on when the run is ready) with one row per view and the fly-in curve,
// the three lens overlays, and the lightning where the scene has it. Registers the effect
// templates too.
engine::GameObject& BuildRaceCamera(engine::Scene& scene, game::MapType map,
                                    game::TimeOfDay timeOfDay);

}  // namespace content
