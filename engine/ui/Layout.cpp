// Layout sizes of an element, and laying a subtree out on demand.
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

// Lays out a subtree on demand and works out what an element asks for along one axis. LayOut runs
// an object's own controllers before going into its active children, since a parent's layout sets
// the rectangles its children work from. An object without a RectTransform ends the walk there,
// along with everything beneath it.
void LayOut(GameObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* controller = dynamic_cast<LayoutController*>(&object.ComponentAt(i))) {
            controller->ApplyLayout(*rect);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (child.ActiveSelf()) {
            LayOut(child);
        }
    }
}

}  // namespace

LayoutSizes GetLayoutSizes(RectTransform& rect, int axis) {
    const GameObject& object = rect.gameObject();
    LayoutSizes sizes;
    // A group wins over a graphic on the same object, whose natural size is then ignored.
    if (auto* group = object.GetComponent<LayoutGroup>()) {
        sizes = group->SizesOf(rect, axis);
    } else if (auto* graphic = object.GetComponent<Graphic>()) {
        sizes.preferred = graphic->PreferredSize()[axis];
    }
    if (const auto* element = object.GetComponent<LayoutElement>()) {
        const float min = axis == 0 ? element->minWidth : element->minHeight;
        const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // Zero is a real override; only negative values leave the size found above.
        if (min >= 0.0f) {
            sizes.min = min;
        }
        if (preferred >= 0.0f) {
            sizes.preferred = preferred;
        }
        if (flexible >= 0.0f) {
            sizes.flexible = flexible;
        }
    }
    // Done after the overrides, which may disagree: minimum 120 with preferred 80 gives preferred
    // 120.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

void ApplyLayoutNow(GameObject& root) {
    LayOut(root);
}

}  // namespace engine
