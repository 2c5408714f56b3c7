// Walks the interface trees in drawing order (canvases by sorting order, then each tree depth
// first in sibling order), working out each element's placement once on the way down, applying
// layout controllers, and multiplying group opacity and interactivity. The draw list and the
// touch ray-caster both use it, so what is hit is what is drawn.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;

struct UiNode {
    RectTransform* rect = nullptr;
    glm::mat3 toCanvas{1.0f};  // local (pivot-relative) to canvas units
    glm::vec2 size{0.0f};
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    UiRect clip;  // canvas units, when clipped
};

class UiVisitor {
public:
    virtual ~UiVisitor() = default;
    // Each enabled graphic on an active element, in drawing order.
    virtual void VisitGraphic(Graphic& graphic, const UiNode& node) = 0;
};

// Walks every enabled canvas.
void WalkInterface(UiVisitor& visitor);
// Walks one canvas's tree (its nested canvases are left to their own turn).
void WalkCanvas(Canvas& canvas, UiVisitor& visitor);

// The effective interactivity and touch blocking of an element through its groups.
[[nodiscard]] bool IsInteractableInHierarchy(const class GameObject& object);

}  // namespace engine
