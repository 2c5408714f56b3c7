// What happened in a ride, as class-wide events for tools (the headless
// runner's trace, benchmarks, tests). The game raises them at the moment each
// thing happens; nothing in the game's own rules listens to them (the HUD, camera and sound
// react to the motorbike's own events, in CarController.h).
#pragma once

#include "engine/core/Event.h"
#include "game/run/Enums.h"

namespace game {

class RideTelemetry {
public:
    // A near pass counted: direction -1 left, +1 right; the points it gave.
    static engine::Event<int, float> nearPass;
    // A light contact with traffic or the road side, by side.
    static engine::Event<CollisionType> hit;
    // A heavy contact that crashed the motorbike, by side (None: the road side).
    static engine::Event<CollisionType> crash;
    // The motorbike set back on its lane after a crash or a continue.
    static engine::Event<> realign;
    // The road moved back by one level length (metres).
    static engine::Event<float> wrap;
    // The player crossed the finish line.
    static engine::Event<> finish;

    static void Reset();
    // The events are defined in the .cpp (not inline) so that any use links
    // the file that registers their reset with the process.
};

}  // namespace game
