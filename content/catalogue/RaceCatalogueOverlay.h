// A second race catalogue laid over the built-in one, named by the deployment setting
// "races.overlay" (a file of races.json's form): its maps and riders replace the built-in ones
// of the same map type and label. End-to-end tests race short races of their own this way.
#pragma once

#include <string_view>
#include <vector>

#include "content/catalogue/RaceCatalogue.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "engine/core/Result.h"

namespace content {

inline constexpr std::string_view RaceOverlaySetting = "races.overlay";

// Lays `overlay` over `base`.
void LayRaceOverlay(RaceCatalogueData& base, RaceCatalogueData overlay);

// Reads the file the setting names (nothing to do when it is empty) and lays it over `base`;
// a file that cannot be read or is no valid catalogue fails, naming the file and field, and
// leaves `base` alone.
engine::Result<void> ApplyRaceOverlay(RaceCatalogueData& base,
                                      const std::vector<TrafficKind>& traffic);

}  // namespace content
