// What a simulated frame of a ride costs: a free ride with full traffic at speed (the bot
// riding), its median and 99th-percentile frame time and heap allocations per steady frame (must
// be 0); the same with 20 to 320 active vehicles and the exponent of its growth with their
// number; and the ride with the interface's draw list built every frame as the window would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRide.h"
#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDrawList.h"
#include "game/career/RacingUIController.h"
#include "game/controls/Autopilot.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace {

constexpr std::uint32_t Seed = 77;
constexpr int WarmUpFrames = 60 * 25;  // countdown and 20-odd seconds: up to speed, traffic full
// Pool copies of every traffic kind for the vehicle-count runs: the shipped counts hold 55
// ordinary vehicles, and 320 on the road need 6 copies.
constexpr int PoolMultiplier = 6;
// The career race of the benchmark: Village's sixth (no nitro), three rivals in traffic, stretched
// so the bot races on through the warm-up and the measured frames.
constexpr int CareerBenchRace = 5;
constexpr float CareerBenchDistanceMetres = 20000.0f;

// One free ride in a fresh process: the content, an in-memory save and the race scene.
class BenchRide {
public:
    BenchRide(bool traffic, int poolMultiplier, std::optional<int> careerRace = std::nullopt) {
        benchsupport::BenchRideOptions options;
        options.traffic = traffic;
        options.seed = Seed;
        options.careerRace = careerRace;
        options.careerDistanceMetres = CareerBenchDistanceMetres;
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

// Median and 99th percentile of frame times, in the units given.
struct FrameTimes {
    double median = 0.0;
    double p99 = 0.0;
};

FrameTimes Percentiles(std::vector<double>& values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const std::size_t last = values.size() - 1;
    return {values[values.size() / 2], values[std::min(last, values.size() * 99 / 100)]};
}

// A hash of where every vehicle and the motorbike ended up (FNV-1a 64 over their floats), so a
// change that should keep the ride's rules can be checked for it on many vehicles at once.
std::string RideStateHash() {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    if (const game::CarController* bike = game::GameController::PlayerCar.Get()) {
        const glm::vec3 p = bike->GetPosition();
        add(&p, sizeof p);
        add(&bike->CurrentSpeed, sizeof bike->CurrentSpeed);
    }
    if (const game::TrafficController* spawner = game::TrafficController::Instance()) {
        for (const game::AIController* car : spawner->activeAI) {
            const glm::vec3 p = car->transform().Position();
            const glm::quat r = car->transform().Rotation();
            add(&p, sizeof p);
            add(&r, sizeof r);
            add(&car->speed, sizeof car->speed);
            add(&car->currentLaneIndex, sizeof car->currentLaneIndex);
        }
    }
    return fmt::format("state {:016x}", hash);
}

// Frame medians of the vehicle-count runs, for the growth fit printed at the end.
std::vector<std::pair<double, double>>& VehicleMedians() {
    static std::vector<std::pair<double, double>> medians;
    return medians;
}

// Times `frame` (one stepped frame and whatever else a variant adds) over the benchmark's
// iterations after a warm-up, with the median, the 99th percentile and the allocations per frame.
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
    const FrameTimes times = Percentiles(micros);
    state.counters["median_us"] = times.median;
    state.counters["p99_us"] = times.p99;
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

// The bot racing a career race with its rivals, the referee and the race HUD on; with 1 the
// interface's draw list is built every frame too.
void BM_RideFrameCareerRace(benchmark::State& state) {
    BenchRide ride(true, 1, CareerBenchRace);
    engine::UiDrawList interface;
    MeasureRide(state, [&] {
        BenchRide::Step();
        if (state.range(0) != 0) {
            interface.Build(1280, 720);
        }
    });
    if (const game::RacingUIController* referee = game::RacingUIController::Instance()) {
        state.counters["racers"] = static_cast<double>(referee->Racers().size());
        state.counters["position"] = referee->GetRacePosition(referee->Racers().front());
    }
}
BENCHMARK(BM_RideFrameCareerRace)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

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

// A fixed number of active vehicles around a motorbike riding straight on (no spawner). Faster
// vehicles come up behind the motorbike and hit it now and then, so hits are part of the frames
// measured; the label is a hash of where everything ended up.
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
    int hits = 0;
    int crashes = 0;
    engine::ScopedSubscription<game::CollisionType> hit(game::RideTelemetry::hit,
                                                        [&hits](game::CollisionType) { ++hits; });
    engine::ScopedSubscription<game::CollisionType> crash(
        game::RideTelemetry::crash, [&crashes](game::CollisionType) { ++crashes; });
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::uint64_t allocations = 0;
    bike->HasExtraLife = true;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        // A crash sets the motorbike back on its lane and the ride goes on.
        bike->HasExtraLife = true;
        state.ResumeTiming();
        const std::uint64_t allocationsBefore = benchsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        BenchRide::Step();
        const auto end = std::chrono::steady_clock::now();
        allocations += benchsupport::AllocationCount() - allocationsBefore;
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    const FrameTimes times = Percentiles(micros);
    state.counters["median_us"] = times.median;
    state.counters["p99_us"] = times.p99;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<std::size_t>(1, micros.size()));
    state.counters["active_vehicles"] = static_cast<double>(spawner->activeAI.size());
    state.counters["hits"] = hits;
    state.counters["crashes"] = crashes;
    state.counters["in_game"] = game::GameController::Status == game::GameStatus::InGame ? 1 : 0;
    state.SetLabel(RideStateHash());
    VehicleMedians().emplace_back(static_cast<double>(wanted), times.median);
}
BENCHMARK(BM_RideFrameWithVehicles)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(100)
    ->Arg(160)
    ->Arg(320)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

// Least-squares slope of log y against log x: the exponent of a power law through the points.
double GrowthExponent(const std::vector<std::pair<double, double>>& points) {
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (auto [x, y] : points) {
        const double lx = std::log(x);
        const double ly = std::log(y);
        sx += lx;
        sy += ly;
        sxx += lx * lx;
        sxy += lx * ly;
    }
    const double n = static_cast<double>(points.size());
    const double d = n * sxx - sx * sx;
    return d != 0.0 ? (n * sxy - sx * sy) / d : 0.0;
}

void PrintGrowth() {
    const auto& medians = VehicleMedians();
    if (medians.size() < 2) {
        return;
    }
    // The same fit through n log n at the same counts: the growth a sorted pass per frame allows.
    std::vector<std::pair<double, double>> reference;
    for (auto [n, median] : medians) {
        reference.emplace_back(n, n * std::log(n));
    }
    std::printf(
        "growth of the frame with the vehicle count (%g to %g): n^%.2f (n log n fits as n^%.2f)\n",
        medians.front().first, medians.back().first, GrowthExponent(medians),
        GrowthExponent(reference));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGrowth();
    return 0;
}
