// What a simulated frame of a ride costs: a free ride with full traffic at speed (the bot
// riding), its median frame time and heap allocations per steady frame (must be 0), and the
// cost per frame with 20, 40, 80 and 160 active vehicles, to see how it grows; and the same
// ride with the interface's draw list built every frame as the window would (HUD, controls).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRide.h"
#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDrawList.h"
#include "game/controls/Autopilot.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace {

constexpr std::uint32_t Seed = 77;
constexpr int WarmUpFrames = 60 * 25;  // countdown and 20-odd seconds: up to speed, traffic full
// Pool copies of every traffic kind for the vehicle-count runs (the shipped counts hold ~60).
constexpr int PoolMultiplier = 4;

// One free ride in a fresh process: the content, an in-memory save and the race scene.
class BenchRide {
public:
    BenchRide(bool traffic, int poolMultiplier) {
        benchsupport::BenchRideOptions options;
        options.traffic = traffic;
        options.seed = Seed;
        benchsupport::LoadBenchRide(options);
        if (game::TrafficController* spawner = game::TrafficController::Instance()) {
            for (game::TrafficCar& row : spawner->trafficCars)
                row.count *= poolMultiplier;
        }
        _bot.emplace(1.0f, Seed);
        engine::Input::InstallPollHook([this] {
            if (_botRides)
                _bot->Poll();
        });
    }
    ~BenchRide() { engine::Process::Reset(); }
    BenchRide(const BenchRide&) = delete;
    BenchRide& operator=(const BenchRide&) = delete;

    void SetBotRides(bool rides) { _botRides = rides; }
    static void Step() { engine::Frame::Step(engine::Frame::HeadlessStepSeconds); }

private:
    std::optional<game::Autopilot> _bot;
    bool _botRides = true;
};

double Median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times `frame` (one stepped frame and whatever else a variant adds) over the benchmark's
// iterations after a warm-up, with the median and the allocations per frame.
template <typename Frame>
void MeasureRide(benchmark::State& state, Frame&& frame) {
    for (int i = 0; i < WarmUpFrames; ++i)
        frame();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::uint64_t frames = 0;
    const std::uint64_t allocationsBefore = benchsupport::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        ++frames;
        if (game::GameController::Status != game::GameStatus::InGame) {
            state.SkipWithError("the bot's ride ended during the benchmark");
            break;
        }
    }
    const std::uint64_t allocations = benchsupport::AllocationCount() - allocationsBefore;
    state.counters["median_us"] = Median(micros);
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// The bot riding a free ride with full traffic.
void BM_RideFrame(benchmark::State& state) {
    BenchRide ride(true, 1);
    MeasureRide(state, [] { BenchRide::Step(); });
    if (game::TrafficController* spawner = game::TrafficController::Instance()) {
        state.counters["active_vehicles"] = static_cast<double>(spawner->activeAI.size());
    }
    if (game::CarController* bike = game::GameController::PlayerCar.Get()) {
        state.counters["speed_kmh"] = bike->CurrentSpeed;
    }
}
BENCHMARK(BM_RideFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The bot's ride with the HUD refreshed and its draw list built every frame.
void BM_RideFrameWithInterface(benchmark::State& state) {
    BenchRide ride(true, 1);
    engine::UiDrawList interface;
    MeasureRide(state, [&] {
        BenchRide::Step();
        interface.Build(1280, 720);
    });
    state.counters["ui_batches"] = static_cast<double>(interface.Batches().size());
    state.counters["ui_quads"] = static_cast<double>(interface.Indices().size() / 6);
}
BENCHMARK(BM_RideFrameWithInterface)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// A fixed number of active vehicles around a motorbike riding straight on (no spawner).
void BM_RideFrameWithVehicles(benchmark::State& state) {
    const auto wanted = static_cast<std::size_t>(state.range(0));
    BenchRide ride(false, PoolMultiplier);
    ride.SetBotRides(false);
    engine::Input::SetJoystickButton(engine::Input::ButtonY, true);  // gas
    for (int i = 0; i < 60 * 5; ++i)
        BenchRide::Step();
    game::TrafficController* spawner = game::TrafficController::Instance();
    game::CarController* bike = game::GameController::PlayerCar.Get();
    if (spawner == nullptr || bike == nullptr) {
        state.SkipWithError("the scene has no traffic or no motorbike");
        return;
    }
    std::vector<std::string> kinds;
    for (const game::TrafficCar& row : spawner->trafficCars) {
        if (row.type != game::AIType::Racer && row.type != game::AIType::Police)
            kinds.push_back(row.name);
    }
    // Keeps `wanted` vehicles on the road, spread over the four lanes from 100 m behind to
    // 290 m ahead, at the motorbike's pace.
    std::size_t next = 0;
    auto topUp = [&] {
        for (int attempts = 0; spawner->activeAI.size() < wanted && attempts < 4000; ++attempts) {
            const std::size_t k = next++;
            const float x = game::TrafficController::LanePositions[k % 4];
            const float z = bike->GetPosition().z - 100.0f + static_cast<float>((k * 37) % 390);
            spawner->PlaceTraffic(kinds[k % kinds.size()], x, z, bike->CurrentSpeed * 1.25f);
        }
    };
    topUp();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        BenchRide::Step();
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    state.counters["median_us"] = Median(micros);
    state.counters["active_vehicles"] = static_cast<double>(spawner->activeAI.size());
}
BENCHMARK(BM_RideFrameWithVehicles)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
