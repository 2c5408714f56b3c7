// Light by map and time of day. Colours are linear RGB in 0..1; each map keeps its own cast
// (green-blue village haze, warm desert dust, grey city smog, white winter air) across the day.
#include "content/scenes/Lighting.h"

#include "engine/render/RenderSettings.h"

namespace content {
namespace {

// Sun paths: high behind the rider's right shoulder by day, low ahead-left in the evening so
// long light rakes the road, a pale moon high up at night.
constexpr glm::vec3 DaySun{-0.35f, -0.85f, 0.40f};
// All three paths point the way the light travels, so a negative y means it comes down. Here y is
// -0.30 at a length of almost exactly 1, which puts the sun about 17 degrees above the horizon;
// DaySun stands at about 58.
constexpr glm::vec3 EveningSun{0.55f, -0.30f, -0.78f};
constexpr glm::vec3 NightMoon{0.30f, -0.90f, 0.30f};

// Each case sets all the colours and the fog start itself. Only the direction and a sun intensity
// of 1.0 are shared, and Desert and Winter then replace that intensity.
LightingPreset Day(game::MapType map) {
    LightingPreset p;
    // The constants are only roughly unit length, and the preset promises a unit vector, so each
    // path is normalized on its way in.
    p.sunDirection = glm::normalize(DaySun);
    p.sunIntensity = 1.0f;
    switch (map) {
        case game::MapType::Desert:
            p.ambientColor = {0.50f, 0.47f, 0.42f};
            p.sunColor = {1.0f, 0.95f, 0.84f};
            p.sunIntensity = 1.1f;
            p.skyColor = {0.42f, 0.64f, 0.90f};
            p.horizonColor = {0.90f, 0.84f, 0.72f};
            // Same value as the horizon, so distant ground fades into the sky without a visible
            // edge. Winter does the same; change the two together.
            p.fogColor = {0.90f, 0.84f, 0.72f};
            // A fraction of the camera's far clip, not metres: with a far plane of 400 the fog
            // would begin at 180.
            p.fogStartFraction = 0.45f;
            break;
        case game::MapType::City:
            p.ambientColor = {0.46f, 0.47f, 0.50f};
            p.sunColor = {1.0f, 0.97f, 0.92f};
            p.skyColor = {0.50f, 0.66f, 0.86f};
            p.horizonColor = {0.76f, 0.80f, 0.84f};
            p.fogColor = {0.74f, 0.77f, 0.80f};
            p.fogStartFraction = 0.30f;
            break;
        case game::MapType::Winter:
            p.ambientColor = {0.58f, 0.60f, 0.64f};
            p.sunColor = {0.95f, 0.96f, 1.0f};
            p.sunIntensity = 0.85f;
            p.skyColor = {0.56f, 0.70f, 0.88f};
            p.horizonColor = {0.86f, 0.90f, 0.95f};
            p.fogColor = {0.86f, 0.90f, 0.95f};
            p.fogStartFraction = 0.25f;
            break;
        // Catches every map without its own case, so none is left with the struct's black ambient,
        // fog and sky.
        default:
            p.ambientColor = {0.45f, 0.50f, 0.55f};
            p.sunColor = {1.0f, 0.96f, 0.88f};
            p.skyColor = {0.46f, 0.68f, 0.94f};
            p.horizonColor = {0.78f, 0.86f, 0.94f};
            p.fogColor = {0.74f, 0.83f, 0.92f};
            p.fogStartFraction = 0.40f;
            break;
    }
    return p;
}

// Works the other way round from Day: a complete dusk palette comes first, and a case replaces
// only what differs. Desert, for example, keeps the shared ambient and sky colours.
LightingPreset Evening(game::MapType map) {
    LightingPreset p;
    p.sunDirection = glm::normalize(EveningSun);
    p.sunIntensity = 0.75f;
    p.ambientColor = {0.34f, 0.28f, 0.34f};
    p.sunColor = {1.0f, 0.62f, 0.36f};
    p.skyColor = {0.36f, 0.34f, 0.58f};
    p.horizonColor = {0.98f, 0.58f, 0.36f};
    p.fogColor = {0.86f, 0.56f, 0.44f};
    p.fogStartFraction = 0.30f;
    switch (map) {
        case game::MapType::Desert:
            p.sunColor = {1.0f, 0.55f, 0.28f};
            p.horizonColor = {1.0f, 0.52f, 0.26f};
            p.fogColor = {0.92f, 0.54f, 0.34f};
            break;
        case game::MapType::City:
            p.ambientColor = {0.30f, 0.26f, 0.34f};
            p.horizonColor = {0.92f, 0.50f, 0.42f};
            p.fogColor = {0.62f, 0.44f, 0.46f};
            break;
        case game::MapType::Winter:
            p.ambientColor = {0.38f, 0.34f, 0.44f};
            p.sunColor = {1.0f, 0.70f, 0.55f};
            p.horizonColor = {0.96f, 0.68f, 0.62f};
            p.fogColor = {0.80f, 0.64f, 0.66f};
            break;
        default:
            break;
    }
    return p;
}

// Built like Evening, with shared values first. Desert has no case here, so its nights use them
// unchanged.
LightingPreset Night(game::MapType map) {
    LightingPreset p;
    p.sunDirection = glm::normalize(NightMoon);
    // Blue-grey rather than blue: the asphalt still reads as road under the moon.
    p.sunIntensity = 0.22f;
    p.ambientColor = {0.13f, 0.14f, 0.20f};
    p.sunColor = {0.65f, 0.72f, 0.95f};
    p.skyColor = {0.02f, 0.04f, 0.12f};
    p.horizonColor = {0.06f, 0.09f, 0.20f};
    p.fogColor = {0.04f, 0.06f, 0.14f};
    p.fogStartFraction = 0.25f;
    switch (map) {
        case game::MapType::City:
            // City glow on the low cloud.
            p.ambientColor = {0.20f, 0.20f, 0.26f};
            p.horizonColor = {0.16f, 0.12f, 0.22f};
            p.fogColor = {0.10f, 0.09f, 0.16f};
            break;
        case game::MapType::Winter:
            // Snow throws the moonlight back.
            p.ambientColor = {0.16f, 0.17f, 0.22f};
            // Up from the shared 0.22. LakeCountry's night starts from this preset and keeps the
            // 0.3 too.
            p.sunIntensity = 0.3f;
            break;
        default:
            break;
    }
    return p;
}

}  // namespace

namespace {

// Winter's second version: a low sun and a lilac sky by day, a deep rose dusk, and a green polar
// night over the lakes.
LightingPreset LakeCountry(game::TimeOfDay timeOfDay) {
    // Evening and Night return from inside the switch; Day breaks out to the palette below it.
    switch (timeOfDay) {
        case game::TimeOfDay::Evening: {
            // Starting from Winter's dusk keeps what is not replaced below: the sun's direction,
            // its 0.75 intensity and the 0.30 fog start. Changing those in Evening changes them
            // here as well.
            LightingPreset p = Evening(game::MapType::Winter);
            p.ambientColor = {0.40f, 0.30f, 0.42f};
            p.sunColor = {1.0f, 0.58f, 0.50f};
            p.skyColor = {0.30f, 0.26f, 0.52f};
            p.horizonColor = {0.98f, 0.56f, 0.62f};
            p.fogColor = {0.82f, 0.54f, 0.64f};
            return p;
        }
        case game::TimeOfDay::Night: {
            LightingPreset p = Night(game::MapType::Winter);
            p.ambientColor = {0.12f, 0.19f, 0.20f};
            p.sunColor = {0.55f, 0.90f, 0.80f};
            p.skyColor = {0.01f, 0.07f, 0.09f};
            p.horizonColor = {0.05f, 0.20f, 0.17f};
            p.fogColor = {0.03f, 0.12f, 0.12f};
            return p;
        }
        case game::TimeOfDay::Day:
            break;
    }
    // Only the fog start of 0.25 survives from Winter's day; everything else is replaced.
    LightingPreset p = Day(game::MapType::Winter);
    // Normalizing turns y from -0.45 into about -0.48, a sun some 29 degrees up, half the height
    // of DaySun.
    p.sunDirection = glm::normalize(glm::vec3{-0.55f, -0.45f, 0.60f});  // low, from behind
    p.ambientColor = {0.56f, 0.54f, 0.62f};
    p.sunColor = {1.0f, 0.88f, 0.74f};
    p.sunIntensity = 0.8f;
    p.skyColor = {0.50f, 0.56f, 0.84f};
    p.horizonColor = {0.94f, 0.82f, 0.82f};
    p.fogColor = {0.92f, 0.82f, 0.84f};
    return p;
}

}  // namespace

LightingPreset LightingFor(game::MapType map, game::TimeOfDay timeOfDay) {
    // Must come before the base map lookup: Day, Evening and Night never reach LakeCountry, so
    // Winter2 would lose its own palette.
    if (map == game::MapType::Winter2) {
        return LakeCountry(timeOfDay);
    }
    // The palettes have cases for first versions only. Without this step City2 would fall to their
    // defaults instead of City's light.
    const game::MapType base = game::BaseMap(map);
    switch (timeOfDay) {
        case game::TimeOfDay::Evening:
            return Evening(base);
        case game::TimeOfDay::Night:
            return Night(base);
        case game::TimeOfDay::Day:
            break;
    }
    return Day(base);
}

// The settings are global, so the last preset applied holds for whatever is drawn until they are
// written again. A field added to LightingPreset has no effect until it is copied here.
void ApplyLighting(const LightingPreset& preset) {
    engine::RenderSettings::ambientColor = preset.ambientColor;
    engine::RenderSettings::sunDirection = preset.sunDirection;
    engine::RenderSettings::sunColor = preset.sunColor;
    engine::RenderSettings::sunIntensity = preset.sunIntensity;
    // Switched on for every preset; a preset can move or tint the fog but has no field to turn it
    // off.
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = preset.fogColor;
    engine::RenderSettings::fogStartFraction = preset.fogStartFraction;
    engine::RenderSettings::skyColor = preset.skyColor;
    engine::RenderSettings::horizonColor = preset.horizonColor;
}

}  // namespace content
