// Grid layout: columns, rows and the block's place in the group.
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Measures a grid of equal cells and places the children in it. Measuring and placing share the
// same child count and column rule, and the rows follow by rounding up: 7 children in 3 columns
// need (7 + 2) / 3 = 3 rows. The height pass reads the rectangle's current width, so the width has
// to be settled first.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : 0;
}

}  // namespace

int GridLayoutGroup::CountChildren() const {
    int count = 0;
    const GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        count += LayoutChild(object.Child(i)) != nullptr ? 1 : 0;
    }
    return count;
}

int GridLayoutGroup::Columns(int count, float innerWidth) const {
    const int fixed = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return fixed;
        case Constraint::FixedRowCount:
            // The row count is an upper limit: 4 children with 3 rows asked for give 2 columns,
            // and those fill only 2 rows.
            return std::max(1, CeilDiv(count, fixed));
        case Constraint::Flexible:
            break;
    }
    // The last cell has no gap after it, so one spacing is added to the width: cells of 100 with
    // gaps of 10 in 320 give 330 / 110 = 3 columns.
    const float pitch = cellSize.x + spacing.x;
    // A hair of tolerance so a width made for exactly n cells gives n.
    const float fit = pitch > 0.0f ? std::floor((innerWidth + spacing.x + 1e-3f) / pitch) : 1.0f;
    return std::max(1, static_cast<int>(fit));
}

float GridLayoutGroup::Span(int cells, int axis) const {
    return cells <= 0 ? 0.0f
                      : static_cast<float>(cells) * cellSize[axis] +
                            static_cast<float>(cells - 1) * spacing[axis];
}

LayoutSizes GridLayoutGroup::SizesOf(RectTransform& self, int axis) {
    const int count = CountChildren();
    LayoutSizes sizes;
    if (axis == 0) {
        int minColumns = 0;
        int columns = 0;
        if (constraint == Constraint::Flexible) {
            minColumns = std::min(count, 1);
            columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        } else {
            // The width of 0 is never read, as both fixed constraints return before the fitting
            // step.
            minColumns = std::min(count, Columns(count, 0.0f));
            columns = minColumns;
        }
        sizes.min = padding.Horizontal() + Span(minColumns, 0);
        sizes.preferred = padding.Horizontal() + Span(columns, 0);
    } else {
        const int columns = Columns(count, self.Size().x - padding.Horizontal());
        const int rows = CeilDiv(count, columns);
        sizes.min = padding.Vertical() + Span(rows, 1);
        sizes.preferred = sizes.min;
    }
    return sizes;
}

void GridLayoutGroup::PlaceChildren(RectTransform& self) {
    const int count = CountChildren();
    if (count == 0) {
        return;
    }
    const glm::vec2 inner = self.Size() - PaddingSize();
    const int columns = Columns(count, inner.x);
    // Aligns only the columns in use: 2 children in a grid of 5 columns are placed as a block 2
    // cells wide.
    const int usedColumns = std::min(columns, count);
    const int rows = CeilDiv(count, columns);
    const glm::vec2 block{Span(usedColumns, 0), Span(rows, 1)};
    const glm::vec2 start =
        glm::vec2(padding.left, padding.top) + (inner - block) * AlignmentShare();
    const GameObject& object = gameObject();
    int index = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        RectTransform* child = LayoutChild(object.Child(i));
        if (child == nullptr) {
            continue;
        }
        // The index skips children that LayoutChild rejects, so they leave no hole. With 3
        // columns, index 4 lands in column 1, row 1.
        const glm::vec2 cell(static_cast<float>(index % columns),
                             static_cast<float>(index / columns));
        PlaceChild(*child, start + cell * (cellSize + spacing), cellSize);
        ++index;
    }
}

}  // namespace engine
