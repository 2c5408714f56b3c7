// The game's clocks, read directly by every system (class-wide). Advanced only
// by the frame (see frame.h); nothing here reads the wall clock, so a headless
// run with fixed steps gives the same times on every machine.
//
// Within one frame every value is fixed: time() and unscaledTime() are the
// clocks at the start of the frame, deltaTime() is the step this frame
// simulates. A new timeScale takes effect from the next frame.
//
// A ClockHold (a modal layer open, the application in the background) stops
// the game clock whatever time scale is set meanwhile: the scale set last is
// kept and comes back when the last hold goes. Holds take effect from the next
// frame too.
#pragma once

#include <cstdint>

namespace engine {

class Frame;

class Time {
public:
    // Game seconds this frame covers: unscaledDeltaTime() × timeScale().
    [[nodiscard]] static float deltaTime();
    // Real seconds this frame covers, at most Frame::MaximumStepSeconds.
    [[nodiscard]] static float unscaledDeltaTime();
    // The game clock in seconds: stops while timeScale() is 0.
    [[nodiscard]] static float time();
    [[nodiscard]] static double timeAsDouble();
    // The sum of unscaledDeltaTime() over past frames.
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static double unscaledTimeAsDouble();
    // Real seconds passed to the frame since start-up, unclamped: a long stall
    // counts in full here but at most 0.1 s in unscaledTime().
    [[nodiscard]] static float realtimeSinceStartup();
    [[nodiscard]] static double realtimeSinceStartupAsDouble();
    // Real seconds passed to the frame outside clock holds: realtimeSinceStartup()
    // less the frames that began with the clock held. Equal to it, to the bit,
    // in a run that never holds the clock. What runs on real time but belongs
    // to the game (the start countdown) waits on this clock.
    [[nodiscard]] static float unheldRealtime();
    [[nodiscard]] static double unheldRealtimeAsDouble();
    // Frames completed; 0 during the first frame.
    [[nodiscard]] static std::int64_t frameCount();

    // The scale in force: 0 while the clock is held, else the one set last.
    [[nodiscard]] static float timeScale();
    // The scale set last, in force again once no hold is left.
    [[nodiscard]] static float requestedTimeScale();
    // 0 pauses the game clock (pause screen, second-chance dialog); 1 is normal.
    // Must be finite and not negative. While the clock is held the new scale is
    // kept for later.
    static void SetTimeScale(float scale);
    // Whether a ClockHold is in force.
    [[nodiscard]] static bool IsClockHeld();

    // The fixed step of headless runs, 1/60 s unless changed.
    [[nodiscard]] static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);

private:
    friend class Frame;
    friend class ClockHold;
    static void BeginFrame(float realDeltaSeconds);
    static void AdvanceClocks();
};

// Holds the game clock for as long as it lives (see Time): a modal layer's
// root carries one through ModalLayer; a scope takes one with
//     engine::ClockHold hold;
// Holds count: the clock runs again when the last one is released. A hold
// taken before engine::Process::Reset() releases nothing of the new process.
class [[nodiscard]] ClockHold {
public:
    ClockHold();
    ~ClockHold() { Release(); }
    ClockHold(ClockHold&& other) noexcept;
    ClockHold& operator=(ClockHold&& other) noexcept;
    ClockHold(const ClockHold&) = delete;
    ClockHold& operator=(const ClockHold&) = delete;

    // Gives the hold back early; the destructor then does nothing.
    void Release();
    [[nodiscard]] bool IsHolding() const { return _generation != 0; }

private:
    std::uint64_t _generation = 0;  // the process's hold generation; 0: released
};

}  // namespace engine
