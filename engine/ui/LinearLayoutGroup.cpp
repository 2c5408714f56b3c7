// One-row and one-column layouts.
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

// Lays children out in a single row or column and reports the sizes such a line needs. Both
// SizesOf and PlaceChildren ask ChildSizes what each child wants, so the reported size and the
// placement follow the same rules. PlaceChildren first gathers all children, then divides the room
// along the main axis, and finally places each child on both axes.
LayoutSizes LinearLayoutGroup::ChildSizes(RectTransform& child, glm::vec2 current, int axis) {
    LayoutSizes sizes;
    if (Controls(axis)) {
        sizes = GetLayoutSizes(child, axis);
    } else {
        sizes.min = current[axis];
        sizes.preferred = current[axis];
    }
    if (Expands(axis)) {
        // Expanding gives a child at least one share of the spare room, but keeps a larger share
        // it asked for.
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    }
    return sizes;
}

LayoutSizes LinearLayoutGroup::SizesOf(RectTransform& self, int axis) {
    const glm::vec2 size = self.Size();
    const GameObject& object = self.gameObject();
    LayoutSizes total;
    int count = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        RectTransform* child = LayoutChild(object.Child(i));
        if (child == nullptr) {
            continue;
        }
        const LayoutSizes s = ChildSizes(*child, SizeIn(*child, size), axis);
        // Along the line sizes add up; across it the largest child decides.
        if (axis == _mainAxis) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++count;
    }
    // Gaps lie only between children, so three children have two; the max keeps an empty group
    // from getting a negative gap.
    const float gaps =
        axis == _mainAxis ? spacing * static_cast<float>(std::max(0, count - 1)) : 0.0f;
    const float pad = PaddingSize()[axis];
    total.min += pad + gaps;
    total.preferred += pad + gaps;
    return total;
}

void LinearLayoutGroup::PlaceChildren(RectTransform& self) {
    const glm::vec2 size = self.Size();
    const GameObject& object = self.gameObject();
    _children.clear();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        RectTransform* child = LayoutChild(object.Child(i));
        if (child == nullptr) {
            continue;
        }
        // Current sizes are read before any child is placed, because PlaceChild overwrites the
        // anchors and sizes that SizeIn reads.
        Child c{child, {}, SizeIn(*child, size)};
        c.sizes[0] = ChildSizes(*child, c.current, 0);
        c.sizes[1] = ChildSizes(*child, c.current, 1);
        _children.push_back(c);
    }
    if (_children.empty()) {
        return;
    }
    const int main = _mainAxis;
    const int cross = 1 - main;
    const glm::vec2 inner = size - PaddingSize();
    const glm::vec2 start{padding.left, padding.top};
    const glm::vec2 align = AlignmentShare();

    // Along the line: preferred sizes plus shares of the spare room, or squeezed toward the
    // minimums when the room is short.
    float sumMin = 0.0f;
    float sumPreferred = 0.0f;
    float sumFlexible = 0.0f;
    for (const Child& c : _children) {
        sumMin += c.sizes[main].min;
        sumPreferred += c.sizes[main].preferred;
        sumFlexible += c.sizes[main].flexible;
    }
    const float gaps = spacing * static_cast<float>(_children.size() - 1);
    const float room = inner[main] - gaps;
    float squeeze = 1.0f;  // 0: minimum sizes, 1: preferred
    float perFlexible = 0.0f;
    if (room < sumPreferred) {
        // Room 150 with minimums 40 and 60 and preferred sizes 100 and 100 gives (150 - 100) /
        // (200 - 100) = 0.5, so the slots are 70 and 80. Equal sums would divide by zero; those
        // children keep their preferred sizes and may run past the group, as they do when even the
        // minimums do not fit.
        squeeze = sumPreferred > sumMin
                      ? std::clamp((room - sumMin) / (sumPreferred - sumMin), 0.0f, 1.0f)
                      : 1.0f;
    } else if (sumFlexible > 0.0f) {
        // Room 300 with preferred sizes adding up to 200 and shares 1 and 3 gives 25 per share, so
        // the children gain 25 and 75.
        perFlexible = (room - sumPreferred) / sumFlexible;
    }
    const auto slotOf = [&](const LayoutSizes& m) {
        return m.min + (m.preferred - m.min) * squeeze + m.flexible * perFlexible;
    };
    float used = 0.0f;
    for (const Child& c : _children) {
        used += slotOf(c.sizes[main]);
    }
    // Room left when nobody is flexible goes before the line according to the alignment. If the
    // slots overflow, the difference is negative and a centred line sticks out at both ends.
    float along = start[main] + (room - used) * align[main];

    for (const Child& c : _children) {
        const float slot = slotOf(c.sizes[main]);
        glm::vec2 childSize = c.current;
        glm::vec2 at(0.0f);
        // Main axis: a child the group does not size sits in its slot by the alignment.
        childSize[main] = Controls(main) ? slot : c.current[main];
        at[main] = along + (slot - childSize[main]) * align[main];
        // Cross axis: as wide (or high) as asked within the room, or all of it when flexible.
        const LayoutSizes& x = c.sizes[cross];
        if (Controls(cross)) {
            // A child's minimum holds even when the group is narrower. The inner max keeps the
            // bounds in order, as std::clamp requires.
            childSize[cross] = x.flexible > 0.0f
                                   ? inner[cross]
                                   : std::clamp(inner[cross], x.min, std::max(x.min, x.preferred));
        }
        at[cross] = start[cross] + (inner[cross] - childSize[cross]) * align[cross];
        PlaceChild(*c.rect, at, childSize);
        // Steps by the slot, not by the child's own size, so a child smaller than its slot does
        // not pull the next ones closer.
        along += slot + spacing;
    }
}

}  // namespace engine
