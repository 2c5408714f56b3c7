// A scroll view (lists of races, motorbikes, offers): a finger drags the content inside the
// viewport; on release it glides on and slows down, and it always comes to rest inside its
// bounds, springing back from past an end (elastic) or stopping there (clamped). A drag that
// starts on a button in the list scrolls instead of pressing the button. A control in the list
// that the keys or a pad focus is scrolled into view as the focus arrives.
//
// Set-up: the viewport (a rectangle with a RectMask, usually a child of the scroll view) holds
// the content; the content's size is the list's (a layout group and a ContentSizeFitter, or
// set by hand). Motion uses the real clock, so lists scroll while the game is paused.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour, public DragHandler, public PointerDownHandler {
public:
    enum class MovementType : std::uint8_t {
        Elastic,  // may be pulled past an end, springs back
        Clamped,  // stops at the ends
    };

    RectTransform* content = nullptr;
    // Null: the scroll view's own rectangle.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring takes to pull the content back in (about the time to cover most of
    // the way).
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the glide speed kept after one second: 0.135 loses seven eighths per second.
    float decelerationRate = 0.135f;

    // 0..1 on each axis: x 0 shows the left end, 1 the right end; y 0 the bottom, 1 the top.
    // Content no bigger than the viewport reads 0 on that axis.
    [[nodiscard]] glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // The content's speed in canvas units per second (while gliding, or as measured while
    // dragged).
    [[nodiscard]] glm::vec2 velocity() const { return _velocity; }
    // Stops the glide where it is.
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    [[nodiscard]] bool IsDragging() const { return _dragging; }

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Moves the content the least that shows all of `object` (under it) in the viewport.
    void ScrollIntoView(const GameObject& object);
    [[nodiscard]] RectTransform* View() const;
    // The content's rectangle in the viewport's local units, and the viewport's own.
    [[nodiscard]] UiRect ContentBounds() const;
    // `rect`'s rectangle in the viewport's own units, whatever lies between them.
    [[nodiscard]] UiRect BoundsInView(const RectTransform& rect) const;
    [[nodiscard]] UiRect ViewBounds() const;
    // How far the content must move (viewport units) on the scrolling axes to lie inside its
    // bounds after moving by `delta`.
    [[nodiscard]] glm::vec2 OffsetToBounds(glm::vec2 delta) const;
    // Moves the content by `delta` viewport units on the enabled axes.
    void MoveContent(glm::vec2 delta);
    [[nodiscard]] glm::vec2 PointerInView(const PointerEventData& data) const;

    bool _dragging = false;
    glm::vec2 _velocity{0.0f};
    glm::vec2 _pointerStart{0.0f};  // viewport units, where the drag began
    glm::vec2 _contentStart{0.0f};  // content's min corner in viewport units then
    glm::vec2 _previousMin{0.0f};   // content's min corner at the previous LateUpdate
    Ref<GameObject> _focusSeen;     // the focused object at the previous LateUpdate
    bool _hasPrevious = false;
};

}  // namespace engine
