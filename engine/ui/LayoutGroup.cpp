// Layout group basics: which children take part and how a child is placed.
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// Settles a group's own size through its fitter, if any, and then lets the subclass place the
// children inside the final rectangle. The helpers pick the children taking part, read their
// current sizes and write their new rectangles.
void LayoutGroup::ApplyLayout(RectTransform& self) {
    if (auto* fitter = gameObject().GetComponent<ContentSizeFitter>()) {
        fitter->ApplyLayout(self);
    }
    PlaceChildren(self);
}

RectTransform* LayoutGroup::LayoutChild(const GameObject& child) {
    if (!child.ActiveSelf()) {
        return nullptr;
    }
    if (const auto* element = child.GetComponent<LayoutElement>();
        element != nullptr && element->ignoreLayout) {
        return nullptr;
    }
    return child.GetComponent<RectTransform>();
}

glm::vec2 LayoutGroup::SizeIn(const RectTransform& child, glm::vec2 parentSize) {
    // With anchors from 0 to 1, a parent of 200 and a sizeDelta of -20, the child is 180 wide.
    return parentSize * (child.anchorMax - child.anchorMin) + child.sizeDelta;
}

void LayoutGroup::PlaceChild(RectTransform& child, glm::vec2 fromTopLeft, glm::vec2 size) {
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    // Converts a top-left corner to the pivot's position, with y turned upward: corner (10, 20),
    // size (100, 40) and a central pivot give (60, -40).
    child.anchoredPosition = {fromTopLeft.x + size.x * child.pivot.x,
                              -(fromTopLeft.y + size.y * (1.0f - child.pivot.y))};
}

glm::vec2 LayoutGroup::AlignmentShare() const {
    // Value 5 is column 2, row 1, giving (1, 0.5).
    const int column = static_cast<int>(childAlignment) % 3;
    const int row = static_cast<int>(childAlignment) / 3;
    return {static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f};
}

}  // namespace engine
