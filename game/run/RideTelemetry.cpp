// Clears the telemetry subscribers with the process.
#include "game/run/RideTelemetry.h"

#include "engine/core/Process.h"

namespace game {

// Holds the storage of the ride events and registers the reset that empties their subscriber
// lists.
engine::Event<int, float> RideTelemetry::nearPass;
engine::Event<CollisionType> RideTelemetry::hit;
engine::Event<CollisionType> RideTelemetry::crash;
engine::Event<> RideTelemetry::realign;
engine::Event<float> RideTelemetry::wrap;
engine::Event<> RideTelemetry::finish;

// An event added to the class needs its line here too, or its subscribers outlive a reset.
void RideTelemetry::Reset() {
    nearPass.Clear();
    hit.Clear();
    crash.Clear();
    realign.Clear();
    wrap.Clear();
    finish.Clear();
}

LANESPLIT_REGISTER_RESET(RideTelemetry, &RideTelemetry::Reset);

}  // namespace game
