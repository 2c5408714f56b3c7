// The shared part of the layout groups: padding, where the children sit when they do not fill
// the group, and which children take part (active ones with a rectangle, not ignoring layout).
// A group places each child by its top-left corner (the child's anchors go to the group's
// top-left), so it works whatever the child's pivot.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine {

// Space kept free inside a group's edges, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    [[nodiscard]] float Horizontal() const { return left + right; }
    [[nodiscard]] float Vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public LayoutController {
public:
    RectOffset padding;
    // Where the children sit inside the padding when they leave room over.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The group's own sizes on `axis` (0: width, 1: height), worked out from its children.
    [[nodiscard]] virtual LayoutSizes SizesOf(RectTransform& self, int axis) = 0;

    // Sizes this element first when a ContentSizeFitter sits beside the group (so the
    // children land in the final rectangle whatever the components' order), then places the
    // children.
    void ApplyLayout(RectTransform& self) final;

protected:
    virtual void PlaceChildren(RectTransform& self) = 0;

    // The rectangle of a child taking part in the layout, or null.
    [[nodiscard]] static RectTransform* LayoutChild(const GameObject& child);
    // A child's current size in a parent of `parentSize`.
    [[nodiscard]] static glm::vec2 SizeIn(const RectTransform& child, glm::vec2 parentSize);
    // Puts the child's top-left corner at `fromTopLeft` (x right, y down from the group's
    // top-left corner) with `size`.
    static void PlaceChild(RectTransform& child, glm::vec2 fromTopLeft, glm::vec2 size);
    // 0, 0.5 or 1 along x (left to right) and along y (top to bottom) for childAlignment.
    [[nodiscard]] glm::vec2 AlignmentShare() const;
    [[nodiscard]] glm::vec2 PaddingSize() const {
        return {padding.Horizontal(), padding.Vertical()};
    }
};

}  // namespace engine
