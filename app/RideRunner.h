// The headless ride: builds the race scene from the game's content on an in-memory save,
// runs it at the fixed 1/60 s step with the bot or a scripted timeline on the game's own
// input, writes the per-frame trace and returns the JSON summary.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RideScenario.h"

namespace app {

struct RideOutcome {
    bool ok = false;
    std::string error;       // why the ride could not run (bad content, unknown bike ...)
    nlohmann::json summary;  // the ride's results, when ok
};

// Runs one ride in this process. `tracePath` empty: no trace file (the hash is still taken).
// Must be called once per process: the game's class-wide state is set up for this ride.
RideOutcome RunRide(const RideScenario& scenario, const std::string& tracePath);

// FNV-1a, 64 bits: the trace hash (fixed, so hashes recorded anywhere stay comparable).
std::uint64_t HashBytes(std::uint64_t hash, const char* data, std::size_t size);
inline constexpr std::uint64_t HashSeed = 14695981039346656037ull;

}  // namespace app
