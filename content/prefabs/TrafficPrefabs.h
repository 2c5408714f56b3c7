// The traffic templates ("Traffic/" + name, one per catalogue kind): body, wheels, brake lights,
// turn signals, headlights, flares and police sirens, dressed in each kind's low-poly model
// (rival riders on their motorbikes).
#pragma once

#include <vector>

#include "content/catalogue/TrafficCatalogue.h"
#include "game/traffic/TrafficController.h"

namespace content {

// Registers "Traffic/" + name for every kind. Paths already registered are left as they are,
// so calling it again changes nothing.
void RegisterTrafficPrefabs(const std::vector<TrafficKind>& kinds);

// The same for the shipped catalogue (content/data/traffic.json); false, with an error logged
// naming the file and field, when it cannot be loaded.
bool RegisterTrafficPrefabs();

// The spawner's rows for the shipped catalogue (empty when it cannot be loaded): what a race
// scene's builder gives TrafficController::trafficCars.
std::vector<game::TrafficCar> ShippedTrafficCars();

}  // namespace content
