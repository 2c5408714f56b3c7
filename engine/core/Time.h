// The game's clocks, read directly by every system (class-wide). Advanced only
// by the frame (see frame.h); nothing here reads the wall clock, so a headless
// run with fixed steps gives the same times on every machine.
//
// Within one frame every value is fixed: time() and unscaledTime() are the
// clocks at the start of the frame, deltaTime() is the step this frame
// simulates. A new timeScale takes effect from the next frame.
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
    // Frames completed; 0 during the first frame.
    [[nodiscard]] static std::int64_t frameCount();

    [[nodiscard]] static float timeScale();
    // 0 pauses the game clock (pause screen, second-chance dialog); 1 is normal.
    // Must be finite and not negative.
    static void SetTimeScale(float scale);

    // The fixed step of headless runs, 1/60 s unless changed.
    [[nodiscard]] static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);

private:
    friend class Frame;
    static void BeginFrame(float realDeltaSeconds);
    static void AdvanceClocks();
};

}  // namespace engine
