// Children in one row or one column (the common part of HorizontalLayoutGroup and
// VerticalLayoutGroup): spaced evenly, sized to what they ask where the group controls that
// size, with spare room shared by flexible children (or left over and placed by the
// alignment), and squeezed from preferred toward minimum sizes when room is short.
#pragma once

#include <vector>

#include "engine/ui/LayoutGroup.h"

namespace engine {

class LinearLayoutGroup : public LayoutGroup {
public:
    // Canvas units between neighbours.
    float spacing = 0.0f;
    // The group sets its children's widths / heights (else they keep their own).
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Children share spare room on that axis (as if flexible 1); on the cross axis they fill it.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    [[nodiscard]] LayoutSizes SizesOf(RectTransform& self, int axis) override;

protected:
    // 0: a row (left to right), 1: a column (top to bottom).
    explicit LinearLayoutGroup(int mainAxis) : _mainAxis(mainAxis) {}
    void PlaceChildren(RectTransform& self) override;

private:
    struct Child {
        RectTransform* rect;
        LayoutSizes sizes[2];
        glm::vec2 current;
    };
    [[nodiscard]] bool Controls(int axis) const {
        return axis == 0 ? childControlWidth : childControlHeight;
    }
    [[nodiscard]] bool Expands(int axis) const {
        return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    }
    [[nodiscard]] LayoutSizes ChildSizes(RectTransform& child, glm::vec2 current, int axis);

    int _mainAxis;
    std::vector<Child> _children;  // reused each layout
};

}  // namespace engine
