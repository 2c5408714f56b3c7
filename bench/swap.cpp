// What an empty frame costs on this display and these cores: the game's window at 1280x720 with
// vsync and the limiter off, cleared and swapped, nothing drawn. The window ride benchmark puts
// its frame times beside this floor. Prints the median and 99th-percentile frame in ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "backend/sdl/SdlWindow.h"

namespace {

constexpr int WarmUpFrames = 60;

double PercentileMs(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void BM_EmptyFrame(benchmark::State& state) {
    backend::WindowConfig config;
    config.width = 1280;
    config.height = 720;
    config.vsync = false;
    config.fpsLimit = 0;
    config.title = "Lanesplit empty frame";
    backend::SdlWindow window;
    if (const auto opened = window.Open(config); !opened) {
        state.SkipWithError(opened.Error().c_str());
        return;
    }
    const auto frame = [&window] {
        SDL_PumpEvents();
        glViewport(0, 0, window.DrawableWidth(), window.DrawableHeight());
        glClearColor(0.55f, 0.72f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.Present();
        return static_cast<double>(window.MeasureFrameSeconds()) * 1000.0;
    };
    for (int i = 0; i < WarmUpFrames; ++i) {
        frame();
    }
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        frameMs.push_back(frame());
    }
    state.counters["p50_ms"] = PercentileMs(frameMs, 0.5);
    state.counters["p99_ms"] = PercentileMs(frameMs, 0.99);
    state.counters["width"] = window.DrawableWidth();
    state.counters["height"] = window.DrawableHeight();
    window.Close();
}
BENCHMARK(BM_EmptyFrame)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
