// The lighting and atmosphere of the world being drawn: ambient light, the sun,
// fog and the sky. Class-wide; the content sets it per map and time of day,
// the renderer reads it every frame. Reset with the process.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// Daylight: the values a fresh process starts with.
struct RenderSettingsDefaults {
    glm::vec3 ambientColor{0.45f, 0.47f, 0.52f};
    glm::vec3 sunDirection{-0.35f, -0.8f, 0.45f};
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.0f;
    bool fog = true;
    glm::vec3 fogColor{0.72f, 0.80f, 0.88f};
    float fogStartFraction = 0.35f;
    glm::vec3 skyColor{0.55f, 0.72f, 0.92f};
    glm::vec3 horizonColor{0.80f, 0.86f, 0.92f};
};

class RenderSettings {
public:
    static inline glm::vec3 ambientColor = RenderSettingsDefaults{}.ambientColor;
    // World-space direction the sunlight travels (from the sun toward the ground).
    static inline glm::vec3 sunDirection = RenderSettingsDefaults{}.sunDirection;
    static inline glm::vec3 sunColor = RenderSettingsDefaults{}.sunColor;
    static inline float sunIntensity = RenderSettingsDefaults{}.sunIntensity;
    static inline bool fog = RenderSettingsDefaults{}.fog;
    static inline glm::vec3 fogColor = RenderSettingsDefaults{}.fogColor;
    // Fog starts at this fraction of the camera's far clip and is full at the far clip.
    static inline float fogStartFraction = RenderSettingsDefaults{}.fogStartFraction;
    // The sky at the top of a screen camera's picture; it fades to horizonColor
    // at the horizon. Render-texture cameras clear to their own clear colour.
    static inline glm::vec3 skyColor = RenderSettingsDefaults{}.skyColor;
    static inline glm::vec3 horizonColor = RenderSettingsDefaults{}.horizonColor;

    // Back to the daylight defaults.
    static void Reset();
};

}  // namespace engine
