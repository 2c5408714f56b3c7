// One frame of the game, the same in the window and headless. Frame::Step runs,
// always in this order:
//
//   1. PollInput     the input hook the app installs (devices, touches, keys);
//   2. DelayedCalls  Invoke calls that are due (game-time ones first, then
//                    real-time ones; each list by due time, then call order);
//   3. Update        Update of every active, enabled behaviour in creation
//                    order; a behaviour's pending Start runs just before its
//                    first Update. Behaviours added during the frame join from
//                    the next frame;
//   4. Routines      routines waiting for the next frame, game or real seconds,
//                    or a condition (waits made in an earlier frame only);
//   5. LateUpdate    "after all frame updates": contact checks, the race
//                    referee, camera placement; only behaviours already started;
//   6. Render        the render hook (windowed runs only);
//   7. EndOfFrame    routines waiting for the end of the frame;
//   8. SafePoint     the safe point: deferred destructions are applied
//                    (OnDisable, OnDestroy, removal), then a scene load asked
//                    for during the frame (the old scene torn down, the new one
//                    built), then destructions asked for by that load; finally
//                    the clocks advance (Time::time() += deltaTime(), frame
//                    count + 1).
//
// Frame times: headless runs pass Time::fixedDeltaTime() (1/60 s); windowed runs
// pass the measured frame time, which Step clamps to MaximumStepSeconds so a
// stall does not throw the simulation forward.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Frame {
public:
    // 1/60 s: the fixed step of headless runs (Time::fixedDeltaTime() default).
    static constexpr float HeadlessStepSeconds = 1.0f / 60.0f;
    // 0.1 s: the longest step one frame simulates.
    static constexpr float MaximumStepSeconds = 0.1f;

    enum class Phase : std::uint8_t {
        Idle,
        PollInput,
        DelayedCalls,
        Update,
        Routines,
        LateUpdate,
        Render,
        EndOfFrame,
        SafePoint,
    };

    // Runs one frame covering `realDeltaSeconds` of real time (negative or
    // non-finite counts as 0; more than MaximumStepSeconds is clamped). Must
    // not be called from inside a frame.
    static void Step(float realDeltaSeconds);

    // Hooks installed by the app; empty hooks are skipped.
    static void SetPollInputHook(std::function<void()> hook);
    static void SetRenderHook(std::function<void()> hook);

    [[nodiscard]] static bool IsRunning() { return CurrentPhase() != Phase::Idle; }
    [[nodiscard]] static Phase CurrentPhase();
};

}  // namespace engine
