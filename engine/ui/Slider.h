// A value picked by dragging along a bar (volume, sensitivity), left to right: its fill
// grows from the left to the value and its handle sits at it. A touch on the bar jumps to the
// touched point; while selected, the left and right keys step it.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Values are rounded to whole numbers (a count, a level).
    bool wholeNumbers = false;
    // Its anchorMax.x (and anchorMin.x = 0) follow the value; may be null.
    RectTransform* fillRect = nullptr;
    // Both x anchors sit at the value; may be null.
    RectTransform* handleRect = nullptr;
    // Raised with the new value, only when it changes.
    Event<float> onValueChanged;

    [[nodiscard]] float value() const { return _value; }
    // Clamped to minValue..maxValue and rounded when wholeNumbers.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    bool OnMove(glm::vec2 direction) override;

protected:
    void Start() override;

private:
    void Set(float value, bool notify);
    [[nodiscard]] float Clean(float value) const;
    void PlaceFillAndHandle();
    // The value under the finger along the track.
    void SetFromPointer(const PointerEventData& data);

    float _value = 0.0f;
};

}  // namespace engine
