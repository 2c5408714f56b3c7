// What deciding the interface costs each frame, without a GPU: a HUD-sized canvas of 40 pictures
// (sliced panels and pills, round gauges, a filled bar and a radial timer, plain boxes) and 15
// labels in the game's shadowed bold face, walked into a draw list at 1280 x 720. One case
// leaves the labels as they are; the other changes every label every frame between prebuilt
// strings (speed, score, distance, timers), which lays them out again. Prints ns per frame, the
// heap allocations per steady frame (must be 0), and the draw calls and quads the window
// would submit.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace {

constexpr int Pictures = 40;
constexpr int Labels = 15;
// Values each label cycles through: one per frame for a second at 60 fps.
constexpr int ValuesPerLabel = 60;

struct Hud {
    std::vector<engine::Text*> labels;
    std::vector<engine::Image*> gauges;
    // labels x values, made before the run so a frame only copies one into a label.
    std::vector<std::vector<std::string>> values;
};

Hud BuildHud() {
    namespace ui = content::ui;
    ui::RegisterSprites();
    auto& canvas = engine::GameObject::Create("HUD");
    canvas.AddComponent<engine::Canvas>();
    Hud hud;
    const std::string_view sprites[] = {ui::BoxSprite, ui::PillSprite, ui::CircleSprite,
                                        ui::RingSprite, ""};
    for (int i = 0; i < Pictures; ++i) {
        const glm::vec2 at(40.0f + static_cast<float>(i % 10) * 120.0f,
                           40.0f + static_cast<float>(i / 10) * 150.0f);
        auto& image =
            ui::Picture(canvas, "picture", sprites[i % 5], ui::Panel, {0, 0}, at, {100.0f, 60.0f});
        if (i == 7) {
            image.type = engine::Image::Type::Filled;  // the nitro bar
            image.fillMethod = engine::Image::FillMethod::Horizontal;
            hud.gauges.push_back(&image);
        } else if (i == 13) {
            image.type = engine::Image::Type::Filled;  // the countdown ring
            image.fillMethod = engine::Image::FillMethod::Radial360;
            hud.gauges.push_back(&image);
        }
    }
    for (int i = 0; i < Labels; ++i) {
        const glm::vec2 at(60.0f + static_cast<float>(i % 5) * 240.0f,
                           120.0f + static_cast<float>(i / 5) * 200.0f);
        hud.labels.push_back(&ui::Label(canvas, "label", "0", 30.0f, {0, 0}, at, {220.0f, 50.0f}));
        std::vector<std::string> values;
        for (int v = 0; v < ValuesPerLabel; ++v) {
            switch (i % 3) {
                case 0:
                    values.push_back(fmt::format("{} km/h", 120 + v * 3));
                    break;
                case 1:
                    values.push_back(fmt::format("{}", 48250 + v * 175));
                    break;
                default:
                    values.push_back(fmt::format("0:{:02}.{}", v, v % 10));
                    break;
            }
        }
        hud.values.push_back(std::move(values));
    }
    return hud;
}

void Animate(Hud& hud, std::uint64_t frame) {
    for (std::size_t i = 0; i < hud.labels.size(); ++i) {
        // Offset per label, so they do not all change to the same length at once.
        hud.labels[i]->text = hud.values[i][(frame + i * 7) % ValuesPerLabel];
    }
    for (engine::Image* gauge : hud.gauges) {
        gauge->fillAmount = static_cast<float>(frame % 100) / 100.0f;
    }
}

void RunHud(benchmark::State& state, bool changingTexts) {
    engine::Process::Reset();
    engine::Log::SetLevel(engine::LogLevel::Error);
    Hud hud = BuildHud();
    engine::UiDrawList list;
    // Warm up through every value, so glyphs are in the atlas and buffers at their size.
    for (std::uint64_t frame = 0; frame < ValuesPerLabel * 2; ++frame) {
        Animate(hud, frame);
        list.Build(1280, 720);
    }
    std::uint64_t frame = 0;
    std::uint64_t allocations = 0;
    double batches = 0.0;
    double quads = 0.0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        if (changingTexts) {
            Animate(hud, frame);
        }
        list.Build(1280, 720);
        allocations += benchsupport::AllocationCount() - before;
        batches += static_cast<double>(list.Batches().size());
        quads += static_cast<double>(list.Indices().size() / 6);
        ++frame;
    }
    const double frames = static_cast<double>(frame == 0 ? 1 : frame);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["draw_calls"] = batches / frames;
    state.counters["quads"] = quads / frames;
    engine::Process::Reset();
}

void BM_HudDrawListSteady(benchmark::State& state) {
    RunHud(state, false);
}
BENCHMARK(BM_HudDrawListSteady)->Unit(benchmark::kNanosecond);

void BM_HudDrawListChangingTexts(benchmark::State& state) {
    RunHud(state, true);
}
BENCHMARK(BM_HudDrawListChangingTexts)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
