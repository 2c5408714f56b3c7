// The game's clocks (see Time.h). Double sums keep a long run's clock exact
// to well under a microsecond; the float readers are what game code uses.
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"

namespace engine {
namespace {

// Keeps the one set of clocks that the static Time readers share, and counts the holds that stop
// game time. BeginFrame fixes the frame's steps from the measured delta, and AdvanceClocks later
// adds those stored steps to the running sums, so it needs a BeginFrame before it. Between the
// two, a new scale or hold leaves the step already fixed alone. Each ClockHold owns one count in
// the shared state, tagged with the generation it was taken in.
struct Clocks {
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double unheldRealtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float realDeltaTime = 0.0f;
    float timeScale = 1.0f;  // the scale set last
    float fixedDeltaTime = Frame::HeadlessStepSeconds;
    std::int64_t frameCount = 0;
    int holds = 0;
    bool frameHeld = false;  // the clock was held when this frame began
};

Clocks& State() {
    static Clocks clocks;
    return clocks;
}

// Not reset with the clocks: a hold of an earlier process is told apart by it.
std::uint64_t& HoldGeneration() {
    // Starts at 1 because 0 in a ClockHold means released.
    static std::uint64_t generation = 1;
    return generation;
}

void ResetClocks() {
    State() = Clocks{};
    // Clearing the clocks zeroes the hold count, so a hold still alive from before must no longer
    // match; otherwise its release would take away a hold made after the reset.
    ++HoldGeneration();
}

}  // namespace

LANESPLIT_REGISTER_RESET(Time, &ResetClocks);

float Time::deltaTime() {
    return State().deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(State().time);
}
double Time::timeAsDouble() {
    return State().time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(State().realtime);
}
double Time::realtimeSinceStartupAsDouble() {
    return State().realtime;
}
float Time::unheldRealtime() {
    return static_cast<float>(State().unheldRealtime);
}
double Time::unheldRealtimeAsDouble() {
    return State().unheldRealtime;
}
std::int64_t Time::frameCount() {
    return State().frameCount;
}
float Time::timeScale() {
    return State().holds > 0 ? 0.0f : State().timeScale;
}
float Time::requestedTimeScale() {
    return State().timeScale;
}
bool Time::IsClockHeld() {
    return State().holds > 0;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}

void Time::SetTimeScale(float scale) {
    // NaN needs the isfinite test, as it would pass the sign test; 0 is allowed and pauses.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("time: a time scale of {} is not allowed; keeping {}", scale, State().timeScale);
        return;
    }
    State().timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        Log::Error("time: a fixed step of {} s is not allowed; keeping {}", seconds,
                   State().fixedDeltaTime);
        return;
    }
    State().fixedDeltaTime = seconds;
}

void Time::BeginFrame(float realDeltaSeconds) {
    auto& clocks = State();
    // A clock read that went backwards or failed moves nothing.
    const float real = std::isfinite(realDeltaSeconds) ? std::max(realDeltaSeconds, 0.0f) : 0.0f;
    clocks.realDeltaTime = real;
    // A 0.35 s stall gives a real step of 0.35 s, an unscaled step of 0.1 s and, at scale 0.5, a
    // game step of 0.05 s.
    clocks.unscaledDeltaTime = std::min(real, Frame::MaximumStepSeconds);
    // Kept for AdvanceClocks: a hold taken or released in mid-frame must not change which clocks
    // this frame counts towards.
    clocks.frameHeld = clocks.holds > 0;
    clocks.deltaTime = clocks.unscaledDeltaTime * timeScale();
}

void Time::AdvanceClocks() {
    auto& clocks = State();
    clocks.time += clocks.deltaTime;
    clocks.unscaledTime += clocks.unscaledDeltaTime;
    clocks.realtime += clocks.realDeltaTime;
    if (!clocks.frameHeld) {
        clocks.unheldRealtime += clocks.realDeltaTime;
    }
    ++clocks.frameCount;
}

// [Section] Holds

ClockHold::ClockHold() : _generation(HoldGeneration()) {
    ++State().holds;
}

ClockHold::ClockHold(ClockHold&& other) noexcept : _generation(other._generation) {
    // The count stays as it is, since the hold only changes owner; the emptied source then
    // releases nothing.
    other._generation = 0;
}

ClockHold& ClockHold::operator=(ClockHold&& other) noexcept {
    if (this != &other) {
        // The hold owned so far is given back first, or its count would never drop and the clock
        // would stay stopped.
        Release();
        _generation = other._generation;
        other._generation = 0;
    }
    return *this;
}

void ClockHold::Release() {
    if (_generation == 0) {
        return;
    }
    if (_generation == HoldGeneration() && State().holds > 0) {
        --State().holds;
    }
    _generation = 0;
}

}  // namespace engine
