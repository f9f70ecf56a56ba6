/*
 * Lays out children in a grid of equal cells. The CalculateLayoutInput methods report the width
 * and then the height the grid wants, from the child count and the constraint. ArrangeAlongAxis
 * sets only the cell width in its horizontal pass and places the children in the vertical one, so
 * axis 0 must come before axis 1. CeilDiv and CellsThatFit turn counts and sizes into rows and
 * columns for both stages.
 */
#include "platform/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/lua/ClassBuilder.h"

namespace platform::ui {

namespace {

// Rounds up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows. A divisor of zero or less returns
// a itself.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

}  // namespace

int GridLayoutGroup::CellsThatFit(float size, int padding, float cell, float gap) const {
    // A step of zero or less uses up no room, and dividing by it would make no sense, so the count
    // is left unlimited.
    if (cell + gap <= 0) {
        return std::numeric_limits<int>::max();
    }
    // n cells have only n - 1 gaps, so one gap is added to the room before dividing. Size 320,
    // padding 10, cell 100 and gap 5 give 315.001 / 105, so 3 cells. The 0.001 keeps an exact fit
    // from losing a cell to rounding.
    const float fit =
        std::floor((size - static_cast<float>(padding) + gap + 0.001f) / (cell + gap));
    // Far beyond any child count; also keeps a NaN or huge value out of the int.
    if (!(fit >= 1)) {
        // NaN fails the comparison and lands here too. A grid narrower than one cell still gets
        // one.
        return 1;
    }
    return fit > 1e8f ? 100000000 : static_cast<int>(fit);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = rectChildCount();
    int minColumns = 1;
    int preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // The columns follow from the rows: 7 children in 2 rows need 4 columns.
        minColumns = preferredColumns = CeilDiv(count, constraintCount_);
    } else {
        // Without a constraint the preferred shape is roughly square: 10 children ask for 4
        // columns, while the minimum stays at 1.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const auto pad = static_cast<float>(padding().horizontal());
    const auto width = [&](int columns) {
        // The last column has no gap after it, so one spacing is taken off. Padding 20, cells of
        // 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340.
        return pad + (cellSize_.x + spacing_.x) * static_cast<float>(columns) - spacing_.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    LayoutGroup::CalculateLayoutInputVertical();
    const int count = rectChildCount();
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Depends on the rect's present width, so the width must be settled before this runs. At
        // width 250, with cells of 100 and no padding or spacing, 2 columns fit and 5 children
        // need 3 rows.
        minRows = CeilDiv(
            count, CellsThatFit(rectSize().x, padding().horizontal(), cellSize_.x, spacing_.x));
    }
    const float height = static_cast<float>(padding().vertical()) +
                         (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::ArrangeAlongAxis(int axis) {
    const int count = rectChildCount();
    if (axis == 0) {
        // The width first, so what lays out a cell's inside sees it; the places wait
        // for the vertical pass, which knows the whole arrangement.
        for (int i = 0; i < count; ++i) {
            SetChildAlongAxis(rectChild(i), 0, 0, cellSize_.x, 1);
        }
        return;
    }
    int cellsX = 1;
    int cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        // set_constraintCount keeps the count at 1 or more, so it can serve as a divisor here and
        // in the index arithmetic below.
        cellsX = constraintCount_;
        cellsY = std::max(1, CeilDiv(count, cellsX));
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = constraintCount_;
        cellsX = std::max(1, CeilDiv(count, cellsY));
    } else {
        const math::Vector2 size = arrangeSize();
        cellsX = CellsThatFit(size.x, padding().horizontal(), cellSize_.x, spacing_.x);
        cellsY = CellsThatFit(size.y, padding().vertical(), cellSize_.y, spacing_.y);
    }
    // Relies on the numbering of Corner: the remainder tells right from left, the quotient lower
    // from upper. LowerRight is 3, giving 1 and 1.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int perMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    const int atLeastOne = std::max(count, 1);
    if (startAxis_ == Axis::Horizontal) {
        perMainAxis = cellsX;
        // Counts the columns really used, not those that would fit: 3 children where 5 columns fit
        // make a block 3 wide, and that block is what gets aligned.
        actualX = std::clamp(cellsX, 1, atLeastOne);
        actualY = std::clamp(cellsY, 1, std::max(1, CeilDiv(count, perMainAxis)));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, atLeastOne);
        // The same with the axes swapped: columns are filled one after another, so their number
        // follows from the children per column.
        actualX = std::clamp(cellsX, 1, std::max(1, CeilDiv(count, perMainAxis)));
    }
    // The extent of the used cells and the gaps between them, without padding; GetStartOffset
    // turns it into the position of the first cell.
    const float requiredX =
        static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x;
    const float requiredY =
        static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y;
    const float startX = GetStartOffset(0, requiredX);
    const float startY = GetStartOffset(1, requiredY);
    for (int i = 0; i < count; ++i) {
        // With 3 per line, child 5 lands at x 2, y 1 when filling rows and at x 1, y 2 when
        // filling columns.
        int x = startAxis_ == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis_ == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (cornerX == 1) {
            // Mirrors within the used columns: of 3, column 0 becomes 2. Using the number that
            // would fit instead would push the children out of the aligned block.
            x = actualX - 1 - x;
        }
        if (cornerY == 1) {
            y = actualY - 1 - y;
        }
        Child& child = rectChild(i);
        // The horizontal pass left each child at position 0, so x is set here along with y.
        SetChildAlongAxis(child, 0, startX + (cellSize_.x + spacing_.x) * static_cast<float>(x),
                          cellSize_.x, 1);
        SetChildAlongAxis(child, 1, startY + (cellSize_.y + spacing_.y) * static_cast<float>(y),
                          cellSize_.y, 1);
    }
}

}  // namespace platform::ui

using platform::ui::GridLayoutGroup;
WL_DECLARE_CLASS(GridLayoutGroup, "platform.ui.GridLayoutGroup") {
    using G = GridLayoutGroup;
    // The enum numbers must match the C++ values; for Corner the placement arithmetic depends on
    // them as well.
    c.Base<platform::ui::LayoutGroup>()
        .Property("cellSize", &G::cellSize, &G::set_cellSize)
        .Property("spacing", &G::spacing, &G::set_spacing)
        .Property("startCorner", &G::startCorner, &G::set_startCorner)
        .Property("startAxis", &G::startAxis, &G::set_startAxis)
        .Property("constraint", &G::constraint, &G::set_constraint)
        .Property("constraintCount", &G::constraintCount, &G::set_constraintCount)
        .Enum("Corner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}})
        .Enum("Axis", {{"Horizontal", 0}, {"Vertical", 1}})
        .Enum("Constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
}
