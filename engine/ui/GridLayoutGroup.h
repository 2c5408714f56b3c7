// Children in a grid of equal cells, filled row by row from the top left (garage colours,
// reward cases, flags): each child is sized to the cell; the rows are as long as the width
// allows, or as a fixed column or row count says.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint : std::uint8_t {
        Flexible,          // as many columns as fit the width
        FixedColumnCount,  // constraintCount columns
        FixedRowCount,     // constraintCount rows
    };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Width: the grid's columns (a flexible grid prefers a square-ish block, at least one
    // column); height: the rows its columns give.
    [[nodiscard]] LayoutSizes SizesOf(RectTransform& self, int axis) override;

protected:
    void PlaceChildren(RectTransform& self) override;

private:
    [[nodiscard]] int CountChildren() const;
    // Columns for `count` children in an inner width of `innerWidth`.
    [[nodiscard]] int Columns(int count, float innerWidth) const;
    [[nodiscard]] float Span(int cells, int axis) const;
};

}  // namespace engine
