// The light of each map by time of day: ambient, sun, fog and sky, set into the renderer's
// settings when a race scene is built (day bright and clear, evening low and warm, night dark
// blue with the lamps doing the work).
#pragma once

#include <glm/glm.hpp>

#include "game/run/Enums.h"

namespace content {

struct LightingPreset {
    glm::vec3 ambientColor{0.0f};
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way sunlight travels, unit length
    glm::vec3 sunColor{1.0f};
    float sunIntensity = 1.0f;
    glm::vec3 fogColor{0.0f};
    float fogStartFraction = 0.35f;  // of the camera's far clip
    glm::vec3 skyColor{0.0f};
    glm::vec3 horizonColor{0.0f};
};

// City2 and Desert2 share their first version's light; Winter2 has a palette of its own.
LightingPreset LightingFor(game::MapType map, game::TimeOfDay timeOfDay);

// Makes `preset` the light the renderer draws with (engine::RenderSettings).
void ApplyLighting(const LightingPreset& preset);

}  // namespace content
