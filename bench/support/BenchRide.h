// A free ride in a fresh process for the benchmarks: the content, an in-memory save and the race
// scene of a map and time of day, loaded and ready to step.
#pragma once

#include "game/run/Enums.h"

namespace benchsupport {

struct BenchRideOptions {
    const char* sceneName = "bench_ride";
    game::MapType map = game::MapType::Village;
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;
    int quality = 2;
    bool traffic = true;
    unsigned seed = 77;
};

// Resets the process, seeds the game's random, loads the motorbikes and countries, sets a free
// ride with the keyboard controls and loads the scene.
void LoadBenchRide(const BenchRideOptions& options);

}  // namespace benchsupport
