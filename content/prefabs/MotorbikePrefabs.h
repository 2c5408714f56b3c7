// The object templates of the motorbikes ("Cars/" + model, one per catalogue bike) and of
// their exhaust effects ("Effects/muzzle", "Effects/exhaust"), each bike in its own low-poly
// model sized from the catalogue footprint.
#pragma once

#include <vector>

#include "game/vehicle/CarData.h"

namespace content {

// Registers "Cars/" + model for every bike of `cars`, and the two exhaust effects. Paths that
// are already registered are left as they are, so calling it again changes nothing.
void RegisterMotorbikePrefabs(const std::vector<game::CarData>& cars);

// The same for the catalogue in force: the application's `cars` when the application object
// exists, else the shipped motorbike catalogue (an error is logged if it fails to load).
void RegisterMotorbikePrefabs();

}  // namespace content
