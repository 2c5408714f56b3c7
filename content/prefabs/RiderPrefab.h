// The rider's object template "Driver/Rider": the articulated figure with its RiderController,
// made under each motorbike's body at preparation; and the instruments of the motorbike's
// dashboard that the rider's-eye and hood views show.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

// Registers "Driver/Rider" unless it is registered already (calling it again changes nothing).
void RegisterRiderPrefab();

// Puts the instruments on a motorbike template's dashboard object (its face toward −z, the
// rider): a digital speedometer, gear and distance display and a revolution bar, about 0.2 m
// wide. Call it from the motorbike's template builder.
void AddDashboardInstruments(engine::GameObject& dashboard);

}  // namespace content
