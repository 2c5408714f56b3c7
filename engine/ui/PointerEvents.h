// What a touch (or the mouse, as finger 0) does to the interface, and the interfaces a component
// implements to hear it. The event system finds the topmost graphic under the finger and sends
// each event to the first object at or above it that handles that kind.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom left
    glm::vec2 delta{0.0f};          // pixels moved since the previous event
    glm::vec2 pressPosition{0.0f};  // where the finger went down
    bool dragging = false;
    // Canvas units (the interface's own measure) of `position` and `delta`.
    [[nodiscard]] glm::vec2 CanvasPosition() const;
    [[nodiscard]] glm::vec2 CanvasDelta() const;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// Down and up on the same object without dragging in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& /*data*/) {}
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData& /*data*/) {}
};

// Return, Space, or game-pad button A, on the selected control.
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

// The back key, offered to the selected control and the objects above it (or, with nothing
// selected, to the top focus layer's object and those above it) before the screens read it.
// True: it did its work (an open list closed) and the screen beneath must not go back too.
class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual bool OnCancel() = 0;
};

}  // namespace engine
