// Clears the telemetry subscribers with the process.
#include "game/run/RideTelemetry.h"

#include "engine/core/Process.h"

namespace game {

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
