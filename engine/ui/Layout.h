// What interface elements ask of a layout, and laying a subtree out on demand. Layout groups
// place their children from these sizes; a content size fitter sizes its own element from
// them. Both run on the interface walk's way down (drawing and touches); ApplyLayoutNow runs
// them at once, for a screen that reads sizes right after filling a list.
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

// One axis of an element's wishes, in canvas units.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    // Its share of space left over (0: none).
    float flexible = 0.0f;
};

// An element's sizes on `axis` (0: width, 1: height): its layout group's (from its children)
// or else its first graphic's natural size (a text's, a sprite's; a plain box prefers the size
// it has), with a LayoutElement's values taking precedence where set. Minimum 0 unless set.
[[nodiscard]] LayoutSizes GetLayoutSizes(RectTransform& rect, int axis);

// Runs every layout controller of `root` and of its active descendants, parents first, as the
// interface walk would, without drawing. `root` is laid out even while hidden.
void ApplyLayoutNow(GameObject& root);

}  // namespace engine
