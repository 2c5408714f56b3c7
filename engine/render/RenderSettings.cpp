// Daylight defaults for the class-wide lighting, restored with the process.
#include "engine/render/RenderSettings.h"

#include "engine/core/Process.h"

namespace engine {

// Copies each field from a freshly built RenderSettingsDefaults, the struct that also gives the
// static fields their starting values, so start and reset agree; a setting added without a line
// here would keep its value through a reset.
void RenderSettings::Reset() {
    const RenderSettingsDefaults defaults;
    ambientColor = defaults.ambientColor;
    sunDirection = defaults.sunDirection;
    sunColor = defaults.sunColor;
    sunIntensity = defaults.sunIntensity;
    fog = defaults.fog;
    fogColor = defaults.fogColor;
    fogStartFraction = defaults.fogStartFraction;
    skyColor = defaults.skyColor;
    horizonColor = defaults.horizonColor;
}

LANESPLIT_REGISTER_RESET(RenderSettings, &RenderSettings::Reset);

}  // namespace engine
