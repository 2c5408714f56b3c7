// What sound costs: making the clips at load (an engine loop, a music track, every clip of a
// race scene), and a steady ride frame with the sound playing on the null device — its median
// time and heap allocations per frame (must be 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "backend/null/NullAudio.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRide.h"
#include "content/sounds/EngineSounds.h"
#include "content/sounds/Music.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/input/ScopedPollHook.h"
#include "game/controls/Autopilot.h"

namespace {

void BM_EngineLoop(benchmark::State& state) {
    for (auto _ : state) {
        // DoNotOptimize keeps the rendered clip observable, so the compiler can't drop the work
        // being timed.
        benchmark::DoNotOptimize(content::RenderEngineLoop("four_high", true));
    }
    state.counters["clip_seconds"] = 1.0;
}
BENCHMARK(BM_EngineLoop)->Unit(benchmark::kMillisecond);

void BM_MusicTrack(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::RenderMusic("race_1"));
    }
    // Renders the track once more outside the timed loop, only to learn its length: the number of
    // samples divided by the sample rate gives seconds.
    state.counters["clip_seconds"] =
        static_cast<double>(content::RenderMusic("race_1").size()) / content::SoundSampleRate;
}
BENCHMARK(BM_MusicTrack)->Unit(benchmark::kMillisecond);

// One race scene's clips made cold (the program's cache is bypassed by timing one pass only).
void BM_RaceSceneClipsCold(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int clips = 0;
        // This pass only counts the pool clips for one_shot_clips; the music tracks and the two
        // engine loops synthesized below are not in that number.
        for (game::AudioType type : game::AllValues<game::AudioType>()) {
            clips += static_cast<int>(content::PoolClipPaths(type).size());
        }
        for (const auto& path : content::RaceMusicPaths()) {
            benchmark::DoNotOptimize(content::SynthesizeSound(path));
        }
        for (game::AudioType type : game::AllValues<game::AudioType>()) {
            for (const auto& path : content::PoolClipPaths(type)) {
                benchmark::DoNotOptimize(content::SynthesizeSound(path));
            }
        }
        benchmark::DoNotOptimize(content::SynthesizeSound("Sounds/Car/twin_mid_off"));
        benchmark::DoNotOptimize(content::SynthesizeSound("Sounds/Car/twin_mid_on"));
        // Set inside the loop, so a further iteration would overwrite it with the time of a later
        // pass.
        state.counters["first_pass_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        state.counters["one_shot_clips"] = clips;
    }
}
BENCHMARK(BM_RaceSceneClipsCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RideFrameWithSound(benchmark::State& state) {
    engine::Process::Reset();
    engine::Log::SetLevel(engine::LogLevel::Error);
    // Declared before the bot and the poll hook, so it is destroyed after both; the device holds
    // its address until the Install(nullptr) at the end.
    backend::NullAudio audio;
    engine::AudioDevice::Install(&audio);
    content::RegisterSounds();
    benchsupport::BenchRideOptions ride;
    ride.quality = std::nullopt;  // the save's default, as the figures were first taken
    benchsupport::LoadBenchWorld(ride);
    game::Autopilot bot(1.0f, ride.seed);
    // The hook captures the bot by reference. Declared after it, the hook is destroyed first and
    // can't outlive it.
    const engine::ScopedPollHook pollHook([&] { bot.Poll(); });
    for (int i = 0; i < 60 * 25; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);  // up to speed, traffic full
    }
    std::vector<double> micros;
    // Room for 65,536 times, reserved before the allocation count is read: the 3,000 push_backs
    // then never grow the vector and add nothing to allocs_per_frame.
    micros.reserve(1 << 16);
    const std::uint64_t before = benchsupport::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        // The end time is read while the argument is evaluated, so storing the sample is not part
        // of it.
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Taken before the sort and the counters, so any allocation they make stays out of the figure.
    const std::uint64_t allocations = benchsupport::AllocationCount() - before;
    std::sort(micros.begin(), micros.end());
    // With 3,000 samples this is index 1,500, the upper of the two middle values.
    state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<std::size_t>(1, micros.size()));
    state.counters["sounds_played"] = static_cast<double>(audio.Plays().size());
    engine::Process::Reset();
    // Clears the installed pointer before the local device goes out of scope, which would leave it
    // dangling for whatever runs next in the process.
    engine::AudioDevice::Install(nullptr);
}
BENCHMARK(BM_RideFrameWithSound)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
