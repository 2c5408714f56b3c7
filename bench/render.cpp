// What deciding a drawn frame costs, without a GPU: the headless recorder
// walks a City night ride with full traffic at the top quality each frame,
// and the HUD drawn over it. Prints the median time of the draw-list build
// (scene and interface), heap allocations per steady frame (must be 0) and
// the draw calls, objects and particles the window would submit (the scene's
// draw calls must stay under 200), and the interface's draw calls and quads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "backend/null/NullRenderer.h"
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
#include "game/controls/Autopilot.h"
#include "game/run/GameController.h"

namespace {

constexpr std::uint32_t Seed = 77;
constexpr int WarmUpFrames = 60 * 25;  // countdown and 20-odd seconds: up to speed, traffic full

void BM_RenderListCityNight(benchmark::State& state) {
    benchsupport::BenchRideOptions options;
    options.map = game::MapType::City;
    options.timeOfDay = game::TimeOfDay::Night;
    options.quality = 3;
    options.seed = Seed;
    benchsupport::LoadBenchRide(options);
    std::optional<game::Autopilot> bot;
    bot.emplace(1.0f, Seed);
    engine::Input::InstallPollHook([&bot] { bot->Poll(); });

    backend::NullRenderer renderer;
    renderer.SetQuality(3);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    bool measuring = false;
    engine::Frame::SetRenderHook([&] {
        const auto start = std::chrono::steady_clock::now();
        renderer.RenderFrame(1280, 720);
        const auto end = std::chrono::steady_clock::now();
        if (measuring && micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    });
    for (int i = 0; i < WarmUpFrames; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    measuring = true;
    int maxDrawCalls = 0;
    double drawCalls = 0.0;
    double objects = 0.0;
    double particles = 0.0;
    double interfaceDrawCalls = 0.0;
    double interfaceQuads = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        allocations += benchsupport::AllocationCount() - before;
        const engine::RenderStats stats = renderer.LastStats();
        maxDrawCalls = std::max(maxDrawCalls, stats.drawCalls);
        drawCalls += stats.drawCalls;
        objects += stats.objects;
        particles += stats.particles;
        interfaceDrawCalls += stats.interfaceDrawCalls;
        interfaceQuads += stats.interfaceQuads;
        ++frames;
    }
    std::sort(micros.begin(), micros.end());
    const double count = static_cast<double>(std::max<std::uint64_t>(frames, 1));
    state.counters["render_median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    state.counters["frame_allocs_per_frame"] = static_cast<double>(allocations) / count;
    state.counters["draw_calls_mean"] = drawCalls / count;
    state.counters["draw_calls_max"] = maxDrawCalls;
    state.counters["objects_mean"] = objects / count;
    state.counters["particles_mean"] = particles / count;
    state.counters["interface_draw_calls_mean"] = interfaceDrawCalls / count;
    state.counters["interface_quads_mean"] = interfaceQuads / count;
    engine::Frame::SetRenderHook(nullptr);
    engine::Input::InstallPollHook(nullptr);
    engine::Process::Reset();
}
BENCHMARK(BM_RenderListCityNight)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
