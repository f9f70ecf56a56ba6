#pragma once

#include "platform/ui/layout/LayoutGroup.h"

namespace platform::ui {

// Children in one row or one column: along the main axis each gets its minimum, then
// up to its preferred size as space allows, then a share of what is left by its
// flexible size; across it each fills the inner size within its own limits.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing() const { return spacing_; }
    void set_spacing(float v) { Set(spacing_, v); }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void set_childForceExpandWidth(bool v) { Set(forceExpand_[0], v); }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void set_childForceExpandHeight(bool v) { Set(forceExpand_[1], v); }
    bool childControlWidth() const { return control_[0]; }
    void set_childControlWidth(bool v) { Set(control_[0], v); }
    bool childControlHeight() const { return control_[1]; }
    void set_childControlHeight(bool v) { Set(control_[1], v); }
    bool childScaleWidth() const { return scale_[0]; }
    void set_childScaleWidth(bool v) { Set(scale_[0], v); }
    bool childScaleHeight() const { return scale_[1]; }
    void set_childScaleHeight(bool v) { Set(scale_[1], v); }
    bool reverseArrangement() const { return reverse_; }
    void set_reverseArrangement(bool v) { Set(reverse_, v); }

  protected:
    // isVertical: the main axis is the vertical one.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

  private:
    LayoutUtility::Sizes ChildSizes(const Child& child, int axis) const;
    float ScaleOf(const Child& child, int axis) const;

    float spacing_ = 0;
    std::array<bool, 2> forceExpand_{true, true};
    std::array<bool, 2> control_{true, true};
    std::array<bool, 2> scale_{false, false};
    bool reverse_ = false;
};

}  // namespace platform::ui
