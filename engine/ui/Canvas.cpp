// Canvas registry and the screen size the interface scales to.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Process.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct State {
    std::vector<Canvas*> canvases;
    glm::ivec2 screenPx{1280, 720};
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

float Canvas::ScaleFactor() {
    return static_cast<float>(std::max(1, Shared().screenPx.y)) / ReferenceHeight;
}

glm::vec2 Canvas::CanvasSize() {
    const glm::ivec2 px = Shared().screenPx;
    return {static_cast<float>(std::max(1, px.x)) / ScaleFactor(), ReferenceHeight};
}

glm::ivec2 Canvas::ScreenSizePx() {
    return Shared().screenPx;
}

void Canvas::SetScreenSize(int widthPx, int heightPx) {
    Shared().screenPx = {std::max(1, widthPx), std::max(1, heightPx)};
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
    // The order is a plain field, so it may be set after the canvas was enabled (made outside a
    // builder): it takes effect here. An insertion sort keeps equal orders in the order they
    // were enabled, allocates nothing and costs one pass over a list that is already in order.
    auto& list = Shared().canvases;
    for (std::size_t i = 1; i < list.size(); ++i) {
        Canvas* canvas = list[i];
        std::size_t j = i;
        for (; j > 0 && list[j - 1]->sortingOrder > canvas->sortingOrder; --j) {
            list[j] = list[j - 1];
        }
        list[j] = canvas;
    }
    return list;
}

void Canvas::Awake() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = &gameObject().AddComponent<RectTransform>();
    }
    if (rect->ParentRect() == nullptr) {
        rect->Stretch();
        rect->pivot = {0.0f, 0.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
    }
}

void Canvas::OnEnable() {
    auto& list = Shared().canvases;
    // Stable: among equal orders the one enabled first stays below.
    const auto at =
        std::upper_bound(list.begin(), list.end(), sortingOrder,
                         [](int order, const Canvas* c) { return order < c->sortingOrder; });
    list.insert(at, this);
}

void Canvas::OnDisable() {
    std::erase(Shared().canvases, this);
}

void Canvas::ResetState() {
    Shared() = State{};
}

LANESPLIT_REGISTER_RESET(Canvas, &Canvas::ResetState);

}  // namespace engine
