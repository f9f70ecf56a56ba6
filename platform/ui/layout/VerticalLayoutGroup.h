#pragma once

#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace platform::ui {

// Children one under the other, top to bottom (bottom to top when reversed).
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override {
        LayoutGroup::CalculateLayoutInputVertical();
        CalcAlongAxis(1, true);
    }

  protected:
    void ArrangeAlongAxis(int axis) override { SetChildrenAlongAxis(axis, true); }
};

}  // namespace platform::ui
