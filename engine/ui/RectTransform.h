// Where an interface element sits: a rectangle placed by anchors on its parent's rectangle, a
// pivot, an anchored position and a size delta, in canvas units (720 to the screen's height, y
// up, origin at the bottom left). The object's Transform adds rotation (about z, degrees) and
// scale about the pivot; its local position is not used by interface objects.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>

#include "engine/core/Component.h"

namespace engine {

// x, y: the bottom-left corner; width, height: the size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] glm::vec2 Min() const { return {x, y}; }
    [[nodiscard]] glm::vec2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] glm::vec2 Size() const { return {width, height}; }
    [[nodiscard]] glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutController;
class RectMask;

// What the interface walk found among an element's components, kept so a frame's walk does no
// type searches; checked against the component list and found again when it changes.
struct UiParts {
    static constexpr std::size_t MaxComponents = 12;
    const Component* seen[MaxComponents] = {};
    std::size_t count = static_cast<std::size_t>(-1);
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    LayoutController* layout = nullptr;
    Canvas* canvas = nullptr;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
    bool cacheable = true;  // more components than fit: searched every time
};

// The axis-aligned bounds of `rect` carried through `transform`.
[[nodiscard]] UiRect TransformedBounds(const glm::mat3& transform, const UiRect& rect);

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    // [Section] Setting up
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors, pivot and position in one call: a fixed-size box at `anchor`.
    void Place(glm::vec2 anchor, glm::vec2 pivotIn, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by `left, bottom, right, top` canvas units.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    // The corners relative to the anchor corners (the stretched form of position and size).
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    [[nodiscard]] glm::vec2 OffsetMin() const;
    [[nodiscard]] glm::vec2 OffsetMax() const;
    // Places the pivot at `point` of the parent's rectangle, measured from the parent's pivot
    // (the way a plain transform's local position reads).
    void SetLocalPosition(glm::vec2 point);
    [[nodiscard]] glm::vec2 LocalPosition() const;

    // [Section] Reading (worked out from the parents on each call)
    // The own rectangle relative to the own pivot: (-pivot * size, size).
    [[nodiscard]] UiRect Rect() const;
    [[nodiscard]] glm::vec2 Size() const;
    // The parent's size in canvas units; the canvas size at a root.
    [[nodiscard]] glm::vec2 ParentSize() const;
    [[nodiscard]] RectTransform* ParentRect() const;
    // Local (pivot-relative) point to canvas space and back, through every parent's
    // placement, rotation and scale.
    [[nodiscard]] glm::mat3 LocalToCanvas() const;
    [[nodiscard]] glm::vec2 LocalToCanvasPoint(glm::vec2 local) const;
    [[nodiscard]] glm::vec2 CanvasToLocalPoint(glm::vec2 canvasPoint) const;
    // The rectangle's corners in canvas space, axis-aligned bounds (rotation widens them).
    [[nodiscard]] UiRect CanvasBounds() const;
    // Own pivot-relative space to the parent's, for a parent of this size and pivot: the anchors'
    // placement, then the object's rotation about z and scale about the pivot.
    [[nodiscard]] glm::mat3 PlacementIn(glm::vec2 parentSize, glm::vec2 parentPivot) const;
    // The canvas this element draws on, or nullptr when it has none above it.
    [[nodiscard]] class Canvas* OwningCanvas() const;

    // The walk's record of this element's interface components (see UiWalk.cpp).
    [[nodiscard]] const UiParts& Parts() const;

private:
    mutable UiParts _parts;
    [[nodiscard]] glm::vec2 PivotInParent(glm::vec2 parentSize, glm::vec2 parentPivot) const;
};

}  // namespace engine
