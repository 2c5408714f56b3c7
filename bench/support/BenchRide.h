// A free ride in a fresh process for the benchmarks: the content, an in-memory save and the race
// scene of a map and time of day, loaded and ready to step.
#pragma once

#include <optional>

#include "game/run/Enums.h"

namespace benchsupport {

struct BenchRideOptions {
    game::MapType map = game::MapType::Village;
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;
    std::optional<int> quality = 2;  // unset: the save's default
    bool traffic = true;
    unsigned seed = 77;
    // A career race of the map's catalogue instead of a free ride, made this long (m) so the
    // bot is still racing when the frames are measured.
    std::optional<int> careerRace;
    float careerDistanceMetres = 0.0f;
};

// Resets the process (logging errors only) and loads the world (LoadBenchWorld).
void LoadBenchRide(const BenchRideOptions& options);
// Loads a free ride with the keyboard controls into the running process (content::LoadRideWorld);
// a ride that cannot load ends the benchmark with its message.
void LoadBenchWorld(const BenchRideOptions& options);

}  // namespace benchsupport
