// Graphic basics: its rectangle, default hit test, quad helpers.
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void UiMesh::AddRect(const UiRect& rect, glm::vec4 uv, glm::vec4 color) {
    const glm::vec2 lo = rect.Min();
    const glm::vec2 hi = rect.Max();
    AddQuad({lo, {uv.x, uv.y}, color}, {{hi.x, lo.y}, {uv.z, uv.y}, color},
            {hi, {uv.z, uv.w}, color}, {{lo.x, hi.y}, {uv.x, uv.w}, color});
}

Graphic::Graphic() {
    // Every graphic lives on a rectangle; make one if the builder did not.
    if (gameObject().GetComponent<RectTransform>() == nullptr) {
        gameObject().AddComponent<RectTransform>();
    }
}

RectTransform& Graphic::rectTransform() const {
    return *gameObject().GetComponent<RectTransform>();
}

bool Graphic::HitsLocal(glm::vec2 local) const {
    return rectTransform().Rect().Contains(local);
}

std::uint32_t PackColor(glm::vec4 color) {
    // Round half up by hand: lround is a library call, and this runs for every corner drawn.
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return channel(color.r) | (channel(color.g) << 8U) | (channel(color.b) << 16U) |
           (channel(color.a) << 24U);
}

}  // namespace engine
