// Rectangle layout: anchors on the parent's rectangle, then pivot, rotation and scale.
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// Works out anchored rectangles as sizes and canvas matrices by climbing through the parents,
// computing every answer afresh from the current fields. Size needs only the parent's size, while
// the pivot's place also needs the parent's pivot; PlacementIn turns that place, with rotation and
// scale, into one matrix step, and LocalToCanvas multiplies the steps up to the root. An object
// whose direct parent has no RectTransform counts as a root and takes the canvas as its parent.
// Point conversion and bounds build on LocalToCanvas.
glm::mat3 Translation(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Rotation about the screen axis and scale from the object's transform.
glm::mat3 RotationScale(const Transform& transform) {
    const glm::vec3 scale = transform.LocalScale();
    const glm::quat rotation = transform.LocalRotation();
    // Only the turn about z matters on a flat canvas.
    const glm::vec3 axisX = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(axisX.y, axisX.x);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    glm::mat3 m(1.0f);
    // The columns are where the x and y axes land. Scale applies before the turn, so uneven scale
    // stretches along the element's own axes.
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

}  // namespace

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivotIn, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotIn;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // The pivot must already be set, since it decides how the offsets split into position and
    // size. Offsets (10, 20) and (-30, -40) with pivot 0.5 give sizeDelta (-40, -60) and position
    // (-10, -10).
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = offsetMin + sizeDelta * pivot;
}

glm::vec2 RectTransform::OffsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}

glm::vec2 RectTransform::OffsetMax() const {
    return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

RectTransform* RectTransform::ParentRect() const {
    const GameObject* parent = gameObject().Parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent != nullptr ? parent->Size() : Canvas::CanvasSize();
}

glm::vec2 RectTransform::Size() const {
    // Anchors that coincide leave sizeDelta as the whole size; anchors 0 to 1 in a parent 400 wide
    // with sizeDelta -40 give 360.
    return ParentSize() * (anchorMax - anchorMin) + sizeDelta;
}

UiRect RectTransform::Rect() const {
    const glm::vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::PivotInParent(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    // Measured from the parent's pivot, as the parent's Rect() is.
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 anchorLow = parentMin + anchorMin * parentSize;
    const glm::vec2 anchorHigh = parentMin + anchorMax * parentSize;
    // The own pivot picks a point between the anchors. In a parent 400 wide with pivot 0.5,
    // anchors 0 to 1 span -200 to 200, so an own pivot of 0.25 starts at -100.
    return anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
}

void RectTransform::SetLocalPosition(glm::vec2 point) {
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent != nullptr ? parent->Size() : Canvas::CanvasSize();
    const glm::vec2 parentPivot = parent != nullptr ? parent->pivot : glm::vec2(0.0f);
    // Position enters PivotInParent as a plain sum, so adding the difference lands exactly on
    // `point` and leaves anchors and size alone.
    anchoredPosition += point - PivotInParent(parentSize, parentPivot);
}

glm::vec2 RectTransform::LocalPosition() const {
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent != nullptr ? parent->Size() : Canvas::CanvasSize();
    const glm::vec2 parentPivot = parent != nullptr ? parent->pivot : glm::vec2(0.0f);
    return PivotInParent(parentSize, parentPivot);
}

glm::mat3 RectTransform::PlacementIn(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    // Rotation and scale act first, while the pivot is still the origin; the reverse order would
    // swing and scale the offset too.
    return Translation(PivotInParent(parentSize, parentPivot)) *
           RotationScale(gameObject().transform());
}

glm::mat3 RectTransform::LocalToCanvas() const {
    const RectTransform* parent = ParentRect();
    // A root rectangle hangs on the canvas with its parent pivot at the bottom left.
    const glm::mat3 parentMatrix = parent != nullptr ? parent->LocalToCanvas() : glm::mat3(1.0f);
    const glm::vec2 parentSize = parent != nullptr ? parent->Size() : Canvas::CanvasSize();
    const glm::vec2 parentPivot = parent != nullptr ? parent->pivot : glm::vec2(0.0f);
    return parentMatrix * PlacementIn(parentSize, parentPivot);
}

glm::vec2 RectTransform::LocalToCanvasPoint(glm::vec2 local) const {
    return glm::vec2(LocalToCanvas() * glm::vec3(local, 1.0f));
}

glm::vec2 RectTransform::CanvasToLocalPoint(glm::vec2 canvasPoint) const {
    // Needs a nonzero scale on both axes all the way up, because a zero makes the matrix singular.
    return glm::vec2(glm::inverse(LocalToCanvas()) * glm::vec3(canvasPoint, 1.0f));
}

UiRect TransformedBounds(const glm::mat3& transform, const UiRect& rect) {
    glm::vec2 low(INFINITY);
    glm::vec2 high(-INFINITY);
    // All four corners are needed once there is rotation: a 100 by 100 square turned 45 degrees
    // spans about 141, yet two opposite corners alone could give zero width.
    for (const glm::vec2 corner : {rect.Min(), glm::vec2(rect.x + rect.width, rect.y), rect.Max(),
                                   glm::vec2(rect.x, rect.y + rect.height)}) {
        const glm::vec2 p(transform * glm::vec3(corner, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

UiRect RectTransform::CanvasBounds() const {
    return TransformedBounds(LocalToCanvas(), Rect());
}

Canvas* RectTransform::OwningCanvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace engine
