// The headless ride: builds the race scene from the game's content on an in-memory save,
// runs it at the fixed 1/60 s step with the bot or a scripted timeline on the game's own
// input, writes the per-frame trace and returns the JSON summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RideScenario.h"
#include "engine/core/Result.h"

namespace app {

// Who drives the ride's frames. Without one, the ride steps fixed 1/60 s frames for the
// scenario's length and ends at game over; a window measures its frames, draws them and ends
// the ride when the player closes it.
class RideLoop {
public:
    virtual ~RideLoop() = default;
    // The scene is built; a failure ends the ride before its first frame.
    virtual engine::Result<void> Begin() = 0;
    // The devices, in the frame's input step before the bot or the timeline feed the input
    // (so the bot's or the timeline's controls win while the window still answers its own keys).
    virtual void PollDevices() = 0;
    // The real seconds the next frame covers; nothing ends the ride.
    virtual std::optional<float> NextFrame() = 0;
    // After each frame: present it, take screenshots.
    virtual void EndFrame() = 0;
    // After the last frame, before the summary.
    virtual void End() = 0;
    // Whether the ride stops on the frame the game is over (otherwise the loop decides).
    [[nodiscard]] virtual bool EndsAtGameOver() const = 0;
    // Whether the ride shows adverts: only a window does, where the player can close them.
    [[nodiscard]] virtual bool ShowsAdverts() const { return false; }
};

// Runs one ride in this process and returns its JSON summary, or why it could not run (bad
// content, an unknown bike ...). `tracePath` empty: no trace file (the hash is still taken).
// `loop` null: the headless fixed-step loop. Must be called once per process: the game's
// class-wide state is set up for this ride.
engine::Result<nlohmann::json> RunRide(const RideScenario& scenario, const std::string& tracePath,
                                       RideLoop* loop = nullptr);

// FNV-1a, 64 bits: the trace hash (fixed, so hashes recorded anywhere stay comparable).
std::uint64_t HashBytes(std::uint64_t hash, const char* data, std::size_t size);
inline constexpr std::uint64_t HashSeed = 14695981039346656037ull;

}  // namespace app
