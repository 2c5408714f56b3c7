// Scroll view motion: the drag, the rubber band past the ends, the glide and the spring back,
// and following the keys' focus through the list.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

// Past an end the content follows the finger less and less: a pull of one viewport length
// shows a third of it, and it never shows more than a whole viewport.
constexpr float RubberBandStiffness = 0.5f;
// The speed measured while dragging follows the finger with a lag of about 1/10 s.
constexpr float VelocitySmoothingPerSecond = 10.0f;
// Below 1 canvas unit per second the content counts as at rest.
constexpr float RestSpeed = 1.0f;
// Closer than this (canvas units) to its bound the spring snaps the content there.
constexpr float SnapDistance = 0.01f;

float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    const float shown =
        (1.0f - 1.0f / (std::abs(overshoot) * RubberBandStiffness / viewSize + 1.0f)) * viewSize;
    return std::copysign(shown, overshoot);
}

// A critically damped spring toward `target` (Game Programming Gems 4, 1.10): no overshoot,
// reaches most of the way in about `smoothSeconds`. `speed` is carried between calls.
float SpringToward(float current, float target, float& speed, float smoothSeconds, float dt) {
    const float omega = 2.0f / std::max(1e-4f, smoothSeconds);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        speed = 0.0f;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    return viewport != nullptr ? viewport : gameObject().GetComponent<RectTransform>();
}

UiRect ScrollRect::ViewBounds() const {
    return View()->Rect();
}

UiRect ScrollRect::ContentBounds() const {
    return BoundsInView(*content);
}

UiRect ScrollRect::BoundsInView(const RectTransform& rect) const {
    const glm::mat3 toView = glm::inverse(View()->LocalToCanvas()) * rect.LocalToCanvas();
    const UiRect r = rect.Rect();
    glm::vec2 low(INFINITY);
    glm::vec2 high(-INFINITY);
    for (const glm::vec2 corner : {r.Min(), r.Max()}) {
        const glm::vec2 p(toView * glm::vec3(corner, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

glm::vec2 ScrollRect::OffsetToBounds(glm::vec2 delta) const {
    const UiRect view = ViewBounds();
    UiRect c = ContentBounds();
    c.x += delta.x;
    c.y += delta.y;
    glm::vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) {
            continue;  // an axis that does not scroll is left where the layout put it
        }
        const float viewMin = view.Min()[axis];
        const float viewSize = view.Size()[axis];
        const float contentMin = c.Min()[axis];
        const float contentSize = c.Size()[axis];
        if (contentSize < viewSize) {
            // A short list rests on the side of its pivot (a list pinned at the top stays there).
            const float rest = viewMin + (viewSize - contentSize) * content->pivot[axis];
            offset[axis] = rest - contentMin;
        } else if (contentMin > viewMin) {
            offset[axis] = viewMin - contentMin;
        } else if (contentMin + contentSize < viewMin + viewSize) {
            offset[axis] = viewMin + viewSize - (contentMin + contentSize);
        }
    }
    return offset;
}

void ScrollRect::MoveContent(glm::vec2 delta) {
    if (delta == glm::vec2(0.0f)) {
        return;
    }
    // From the viewport's units into those of the content's parent, where its position lives.
    const RectTransform* view = View();
    const glm::vec2 a = view->LocalToCanvasPoint({0.0f, 0.0f});
    const glm::vec2 b = view->LocalToCanvasPoint(delta);
    const RectTransform* parent = content->ParentRect();
    const glm::vec2 moved =
        parent != nullptr ? parent->CanvasToLocalPoint(b) - parent->CanvasToLocalPoint(a) : b - a;
    content->anchoredPosition += moved;
}

glm::vec2 ScrollRect::PointerInView(const PointerEventData& data) const {
    return View()->CanvasToLocalPoint(data.CanvasPosition());
}

glm::vec2 ScrollRect::normalizedPosition() const {
    if (content == nullptr) {
        return glm::vec2(0.0f);
    }
    const UiRect view = ViewBounds();
    const UiRect c = ContentBounds();
    glm::vec2 position(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = c.Size()[axis] - view.Size()[axis];
        if (spare > 0.0f) {
            position[axis] = (view.Min()[axis] - c.Min()[axis]) / spare;
        }
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    if (content == nullptr) {
        return;
    }
    // Screens set it right after filling a list: size the content first.
    ApplyLayoutNow(content->gameObject());
    const UiRect view = ViewBounds();
    const UiRect c = ContentBounds();
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = c.Size()[axis] - view.Size()[axis];
        if (spare <= 0.0f) {
            continue;  // all of it shows: nothing to choose
        }
        const float wantedMin = view.Min()[axis] - std::clamp(position[axis], 0.0f, 1.0f) * spare;
        delta[axis] = wantedMin - c.Min()[axis];
    }
    MoveContent(delta);
    _velocity = glm::vec2(0.0f);
    _previousMin = ContentBounds().Min();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::OnPointerDown(PointerEventData& /*data*/) {
    // A finger on a gliding list holds it.
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (content == nullptr) {
        return;
    }
    _dragging = true;
    _velocity = glm::vec2(0.0f);
    // From where the finger went down, so the content stays under it from the drag threshold on.
    _pointerStart = View()->CanvasToLocalPoint(data.pressPosition / Canvas::ScaleFactor());
    _contentStart = ContentBounds().Min();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || content == nullptr) {
        return;
    }
    const glm::vec2 axes(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f);
    const glm::vec2 wantedMin = _contentStart + (PointerInView(data) - _pointerStart) * axes;
    glm::vec2 delta = (wantedMin - ContentBounds().Min()) * axes;
    const glm::vec2 offset = OffsetToBounds(delta);
    const glm::vec2 viewSize = ViewBounds().Size();
    for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] == 0.0f) {
            continue;
        }
        delta[axis] += offset[axis];
        if (movementType == MovementType::Elastic) {
            delta[axis] -= RubberBand(offset[axis], viewSize[axis]);
        }
    }
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) {
    _dragging = false;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = glm::vec2(0.0f);
    _hasPrevious = false;
}

void ScrollRect::LateUpdate() {
    if (content == nullptr) {
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 axes(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f);
    const glm::vec2 offset = OffsetToBounds(glm::vec2(0.0f));
    if (!_dragging && dt > 0.0f && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 delta(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = _velocity[axis];
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float moved = SpringToward(0.0f, offset[axis], speed, elasticity, dt);
                if (std::abs(offset[axis] - moved) < SnapDistance) {
                    moved = offset[axis];
                    speed = 0.0f;
                }
                delta[axis] = moved;
            } else if (inertia && axes[axis] != 0.0f) {
                speed *= std::pow(decelerationRate, dt);
                if (std::abs(speed) < RestSpeed) {
                    speed = 0.0f;
                }
                delta[axis] = speed * dt;
            } else {
                speed = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            const glm::vec2 clamp = OffsetToBounds(delta);
            for (int axis = 0; axis < 2; ++axis) {
                if (clamp[axis] != 0.0f) {
                    delta[axis] += clamp[axis];
                    _velocity[axis] = 0.0f;  // stopped by the end
                }
            }
        }
        MoveContent(delta);
    }
    const glm::vec2 currentMin = ContentBounds().Min();
    if (_dragging && inertia && _hasPrevious && dt > 0.0f) {
        const glm::vec2 measured = (currentMin - _previousMin) / dt * axes;
        _velocity += (measured - _velocity) * std::min(1.0f, dt * VelocitySmoothingPerSecond);
    }
    _previousMin = currentMin;
    _hasPrevious = true;

    const EventSystem* events = EventSystem::Current();
    GameObject* focused = events != nullptr ? events->Selected() : nullptr;
    if (focused != _focusSeen.Get()) {
        _focusSeen = focused;
        if (focused != nullptr && !_dragging && focused->IsChildOf(content->gameObject())) {
            ScrollIntoView(*focused);
        }
    }
}

void ScrollRect::ScrollIntoView(const GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const UiRect bounds = BoundsInView(*rect);
    const glm::vec2 low = bounds.Min();
    const glm::vec2 high = bounds.Max();
    const UiRect view = ViewBounds();
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) {
            continue;
        }
        if (low[axis] < view.Min()[axis]) {
            delta[axis] = view.Min()[axis] - low[axis];
        } else if (high[axis] > view.Max()[axis]) {
            delta[axis] = view.Max()[axis] - high[axis];
        }
    }
    _velocity = glm::vec2(0.0f);
    MoveContent(delta);
}

}  // namespace engine
