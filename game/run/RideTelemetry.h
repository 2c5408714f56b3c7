// What happened in a ride, as class-wide events for tools (the headless
// runner's trace, benchmarks, tests). The game raises them at the moment each
// thing happens; nothing in the game's own rules listens to them.
#pragma once

#include "engine/core/Event.h"
#include "game/run/Enums.h"

namespace game {

class RideTelemetry {
public:
    // A near pass counted: direction -1 left, +1 right; the points it gave.
    static inline engine::Event<int, float> nearPass;
    // A light contact with traffic or the road side, by side.
    static inline engine::Event<CollisionType> hit;
    // A heavy contact that crashed the motorbike, by side (None: the road side).
    static inline engine::Event<CollisionType> crash;
    // The motorbike set back on its lane after a crash or a continue.
    static inline engine::Event<> realign;
    // The road moved back by one level length (metres).
    static inline engine::Event<float> wrap;
    // The player crossed the finish line.
    static inline engine::Event<> finish;

    static void Reset();
};

}  // namespace game
