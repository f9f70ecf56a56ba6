#pragma once

#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace platform::ui {

// Children side by side, left to right (right to left when reversed).
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override {
        LayoutGroup::CalculateLayoutInputVertical();
        CalcAlongAxis(1, false);
    }

  protected:
    void ArrangeAlongAxis(int axis) override { SetChildrenAlongAxis(axis, false); }
};

}  // namespace platform::ui
