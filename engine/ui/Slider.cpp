// Slider value, its fill and handle, and the touch along its track.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// One key press moves a free slider by a tenth of its range (whole-number sliders by 1).
constexpr float KeyStepShare = 0.1f;

}  // namespace

float Slider::Clean(float value) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float v = std::clamp(std::isfinite(value) ? value : low, low, high);
    if (wholeNumbers) {
        v = std::clamp(std::round(v), std::ceil(low), std::floor(high));
    }
    return v;
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    const float clean = Clean(value);
    const bool changed = clean != _value;
    _value = clean;
    PlaceFillAndHandle();
    if (changed && notify) {
        onValueChanged.Raise(clean);
    }
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range == 0.0f ? 0.0f : std::clamp((_value - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::PlaceFillAndHandle() {
    const float n = normalizedValue();
    if (fillRect != nullptr) {
        fillRect->anchorMin.x = 0.0f;
        fillRect->anchorMax.x = n;
    }
    if (handleRect != nullptr) {
        handleRect->anchorMin.x = n;
        handleRect->anchorMax.x = n;
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The track is the area the handle rides in (its parent), so the handle stays under the
    // finger; else the fill's area; else the slider itself.
    const RectTransform* track = nullptr;
    if (handleRect != nullptr) {
        track = handleRect->ParentRect();
    }
    if (track == nullptr && fillRect != nullptr) {
        track = fillRect->ParentRect();
    }
    if (track == nullptr) {
        track = gameObject().GetComponent<RectTransform>();
    }
    const UiRect rect = track->Rect();
    if (rect.width <= 0.0f) {
        return;
    }
    const glm::vec2 local = track->CanvasToLocalPoint(data.CanvasPosition());
    SetNormalizedValue((local.x - rect.x) / rect.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(data);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(data);
    }
}

bool Slider::OnMove(glm::vec2 direction) {
    if (!IsInteractable() || direction.x == 0.0f) {
        return false;  // up and down move the focus on
    }
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * KeyStepShare;
    SetValue(_value + (direction.x > 0.0f ? step : -step));
    return true;
}

void Slider::Start() {
    // Fields set after the slider was made (range, fill, handle) take effect.
    Set(_value, false);
}

}  // namespace engine
