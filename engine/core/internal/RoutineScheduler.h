// Engine-internal: the running routines, one slot each, and the two frame
// steps that resume them. Not for game code (use Behaviour::StartRoutine).
#pragma once

#include <cstdint>

#include "engine/core/Routine.h"

namespace engine {
class Behaviour;
}

namespace engine::detail {

class RoutineScheduler {
public:
    static RoutineHandle Start(Behaviour& owner, Routine routine);
    static void Stop(Behaviour& owner, RoutineHandle handle);
    static void StopAllOf(Behaviour& owner);
    [[nodiscard]] static bool IsRunning(RoutineHandle handle);

    // Frame step 4: next-frame, game-seconds, real-seconds and condition waits.
    static void ResumeFrameWaits();
    // Frame step 7: end-of-frame waits.
    static void ResumeEndOfFrameWaits();

    // Destroys every routine frame, without resuming any.
    static void Clear();

    // The owner's count of running routines (lets StopAllOf skip idle owners).
    static std::uint32_t& RoutineCount(Behaviour& owner);

    static void SuspendRunning(std::coroutine_handle<> resumeAt, RoutineWait wait, double seconds,
                               RoutineCondition condition, void* context);
};

}  // namespace engine::detail
