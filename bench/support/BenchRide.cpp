// The benchmarks' free ride.
#include "bench/support/BenchRide.h"

#include <cstdio>
#include <cstdlib>

#include "content/scenes/RideWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace benchsupport {

// Copies a benchmark's ride options into content::RideWorldOptions and loads that world;
// LoadBenchRide resets the process and lowers logging first, while LoadBenchWorld loads into the
// process as it stands.
void LoadBenchRide(const BenchRideOptions& options) {
    engine::Process::Reset();
    engine::Log::SetLevel(engine::LogLevel::Error);
    LoadBenchWorld(options);
}

void LoadBenchWorld(const BenchRideOptions& options) {
    content::RideWorldOptions world;
    world.map = options.map;
    world.timeOfDay = options.timeOfDay;
    world.traffic = options.traffic;
    world.seed = options.seed;
    world.save.quality = options.quality;
    world.save.controls = game::ControlMode::JOYSTICK;
    // careerDistanceMetres counts only when careerRace is set; a free ride ignores it.
    if (options.careerRace) {
        world.mode = game::GameType::Racing;
        world.catalogueRace = options.careerRace;
        // The distance is captured by value, so the hook keeps no reference to options.
        world.tuneRace = [distance = options.careerDistanceMetres](game::RaceData& race) {
            race.distance = distance;
        };
    }
    if (const auto loaded = content::LoadRideWorld(world); !loaded) {
        std::fprintf(stderr, "bench: %s\n", loaded.Error().c_str());
        std::exit(1);
    }
}

}  // namespace benchsupport
