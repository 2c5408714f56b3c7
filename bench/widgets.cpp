// What the interface's controls cost each frame once a menu screen is running: a scroll list
// of 40 rows (picture, label, button) laid out by a vertical group and a size fitter, a slider,
// a pair of toggles, a text field being edited with its blinking caret, a looping clip, 30
// running tweens and a typewriter, walked into a draw list at 1280 x 720. One case leaves the
// screen alone; one drags the list up and down with a finger every frame; one holds the down
// and then the up arrow on the screen as a focus layer, so the focus repeats through the rows,
// the list scrolls after it and the focus ring follows. Prints ns per frame and the heap
// allocations per steady frame (must be 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Typewriter.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

constexpr int Rows = 40;
constexpr int Tweens = 30;
constexpr int WarmUpFrames = 120;

engine::RectTransform& Box(engine::GameObject& parent, const char* name, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
    auto& rect = engine::GameObject::Create(name, parent).AddComponent<engine::RectTransform>();
    rect.Place(anchor, {0.5f, 0.5f}, position, size);
    return rect;
}

engine::Text& Label(engine::GameObject& parent, std::string text) {
    auto& rect = Box(parent, "Label", {0, 0}, {0, 0}, {0, 0});
    rect.Stretch(10, 0, 10, 0);
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = 24;
    return label;
}

enum class Hands { Off, Dragging, HoldingArrows };

void BuildScreen(Hands hands) {
    engine::Input::InstallPollHook({});
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    auto& canvas = engine::GameObject::Create("Menu");
    canvas.AddComponent<engine::Canvas>();
    if (hands == Hands::HoldingArrows) {
        canvas.AddComponent<engine::FocusLayer>();
    }

    // The list: 500 x 600 on the left.
    auto& view = Box(canvas, "Scroll View", {0, 0}, {300, 360}, {500, 600});
    view.gameObject().AddComponent<engine::Image>();
    auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    auto& viewport = Box(view.gameObject(), "Viewport", {0, 0}, {0, 0}, {0, 0});
    viewport.Stretch();
    viewport.gameObject().AddComponent<engine::RectMask>();
    auto& content = Box(viewport.gameObject(), "Content", {0, 1}, {0, 0}, {0, 0});
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1.0f};
    auto& layout = content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 8;
    layout.padding = {10, 10, 10, 10};
    layout.childControlWidth = true;
    layout.childForceExpandWidth = true;
    content.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &content;
    scroll.viewport = &viewport;
    scroll.horizontal = false;
    for (int i = 0; i < Rows; ++i) {
        auto& row = Box(content.gameObject(), "Row", {0, 0}, {0, 0}, {100, 90});
        row.gameObject().AddComponent<engine::Image>().color = {0.2f, 0.2f, 0.3f, 1.0f};
        row.gameObject().AddComponent<engine::Button>();
        Label(row.gameObject(), "Race " + std::to_string(i + 1));
    }

    // Settings on the right: a slider, two toggles in a group, a name field.
    auto& slider = Box(canvas, "Slider", {0, 0}, {900, 600}, {400, 40});
    slider.gameObject().AddComponent<engine::Image>();
    auto& fill = Box(slider.gameObject(), "Fill", {0, 0}, {0, 0}, {0, 0});
    fill.Stretch();
    fill.gameObject().AddComponent<engine::Image>();
    auto& sliderControl = slider.gameObject().AddComponent<engine::Slider>();
    sliderControl.fillRect = &fill;
    sliderControl.SetValue(0.5f);
    auto& group = canvas.AddComponent<engine::ToggleGroup>();
    for (int i = 0; i < 2; ++i) {
        auto& rect = Box(canvas, "Toggle", {0, 0}, {800.0f + 200.0f * static_cast<float>(i), 500},
                         {150, 50});
        rect.gameObject().AddComponent<engine::Image>();
        auto& toggle = rect.gameObject().AddComponent<engine::Toggle>();
        toggle.group = &group;
        toggle.SetIsOn(i == 0);
    }
    auto& fieldRect = Box(canvas, "Name", {0, 0}, {900, 400}, {400, 60});
    fieldRect.gameObject().AddComponent<engine::Image>();
    auto& field = fieldRect.gameObject().AddComponent<engine::InputField>();
    field.textComponent = &Label(fieldRect.gameObject(), "");
    field.SetText("Rider");
    field.ActivateInputField();

    // Moving parts: a pulsing badge, tweens that outlast the run, a typing tip.
    auto& badge = Box(canvas, "Badge", {0, 0}, {1100, 300}, {80, 80});
    badge.gameObject().AddComponent<engine::Image>();
    auto& pulse = badge.gameObject().AddComponent<engine::UiAnimation>();
    pulse
        .AddClip("Pulse", 1.0f,
                 {{"", engine::UiAnimatedProperty::Scale, {{0, 1}, {0.5f, 1.2f}, {1, 1}}, {}}})
        .loop = true;
    pulse.Play("Pulse");
    static float sink = 0.0f;
    for (int i = 0; i < Tweens; ++i) {
        auto& dot =
            Box(canvas, "Dot", {0, 0}, {700.0f + 10.0f * static_cast<float>(i), 100}, {8, 8});
        dot.gameObject().AddComponent<engine::Image>();
        if (i % 3 == 0) {
            engine::Tween::Value(0.0f, 1.0f, 1e6f, [](float v) { sink = v; });
        } else {
            engine::Tween::MoveTo(dot, {700.0f + 10.0f * static_cast<float>(i), 600}, 1e6f);
        }
    }
    // 600 characters at 20 a second: still typing when the measured frames end.
    auto& tip = Box(canvas, "Tip", {0, 0}, {900, 200}, {500, 80});
    Label(tip.gameObject(), std::string(600, 'x'))
        .gameObject()
        .AddComponent<engine::Typewriter>()
        .charactersPerSecond = 20;
}

// The draw list's buffers grow to the most the screen ever draws; the typewriter reveals more
// each frame, so draw the whole tip once first (a frame allocates nothing only once they have).
void GrowDrawList(engine::UiDrawList& list) {
    auto* tip = engine::SceneManager::FindComponent<engine::Typewriter>();
    auto* text = tip->gameObject().GetComponent<engine::Text>();
    text->visibleCharacters = -1;
    list.Build(1280, 720);
    tip->Play();
}

void Run(benchmark::State& state, Hands hands) {
    engine::Process::Reset();
    const engine::LogCapture quiet;
    BuildScreen(hands);
    engine::UiDrawList list;
    GrowDrawList(list);
    int frame = 0;
    const auto step = [&] {
        engine::Touch touch;
        if (hands == Hands::HoldingArrows) {
            // Two seconds down, two seconds up: a move every 0.12 s after the first 0.4 s.
            const bool down = frame % 240 < 120;
            engine::Input::SetKey(engine::KeyCode::DownArrow, down);
            engine::Input::SetKey(engine::KeyCode::UpArrow, !down);
        }
        if (hands == Hands::Dragging) {
            // Up and down over the list, a full swing every two seconds.
            const float y = 360.0f + 200.0f * std::sin(static_cast<float>(frame) * 0.05f);
            touch.position = {300.0f, y};
            touch.phase = frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
            engine::Input::SetTouches({&touch, 1});
        }
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        list.Build(1280, 720);
        ++frame;
    };
    // The held arrows reach every row only over a whole down-and-up swing (4 s): the buffers
    // grow to the most the screen ever draws in the first one.
    const int warmUp = hands == Hands::HoldingArrows ? 2 * 240 : WarmUpFrames;
    for (int i = 0; i < warmUp; ++i) {
        step();
    }
    const std::uint64_t before = benchsupport::AllocationCount();
    for (auto _ : state) {
        step();
    }
    const std::uint64_t allocations = benchsupport::AllocationCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["quads"] = static_cast<double>(list.Vertices().size() / 4);
    state.counters["tweens"] = engine::Tween::ActiveCount();
    engine::Process::Reset();
}

void BM_MenuScreenAtRest(benchmark::State& state) {
    Run(state, Hands::Off);
}
BENCHMARK(BM_MenuScreenAtRest)->Unit(benchmark::kMicrosecond);

void BM_MenuScreenListDragged(benchmark::State& state) {
    Run(state, Hands::Dragging);
}
BENCHMARK(BM_MenuScreenListDragged)->Unit(benchmark::kMicrosecond);

void BM_MenuScreenArrowsHeld(benchmark::State& state) {
    Run(state, Hands::HoldingArrows);
}
BENCHMARK(BM_MenuScreenArrowsHeld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
