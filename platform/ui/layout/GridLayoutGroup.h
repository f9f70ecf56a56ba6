#pragma once

#include "platform/ui/layout/LayoutGroup.h"

namespace platform::ui {

// Children in cells of one size, filled row by row (or column by column) from a corner.
// Without a constraint the grid takes as many columns as its width holds.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    math::Vector2 cellSize() const { return cellSize_; }
    void set_cellSize(math::Vector2 v) { Set(cellSize_, v); }
    math::Vector2 spacing() const { return spacing_; }
    void set_spacing(math::Vector2 v) { Set(spacing_, v); }
    Corner startCorner() const { return startCorner_; }
    void set_startCorner(Corner v) { Set(startCorner_, v); }
    Axis startAxis() const { return startAxis_; }
    void set_startAxis(Axis v) { Set(startAxis_, v); }
    Constraint constraint() const { return constraint_; }
    void set_constraint(Constraint v) { Set(constraint_, v); }
    // At least 1.
    int constraintCount() const { return constraintCount_; }
    void set_constraintCount(int v) { Set(constraintCount_, v < 1 ? 1 : v); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;

  protected:
    bool readsChildSizes() const override { return false; }
    void ArrangeAlongAxis(int axis) override;

  private:
    // How many cells fit in size along an axis, at least one.
    int CellsThatFit(float size, int padding, float cell, float gap) const;

    math::Vector2 cellSize_{100, 100};
    math::Vector2 spacing_;
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace platform::ui
