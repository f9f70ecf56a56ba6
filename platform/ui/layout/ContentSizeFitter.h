#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutRoot.h"

namespace platform::ui {

// Sizes its own rect to what its layout elements ask for (a group on the same object,
// a text): its minimum or its preferred size, along each axis on its own.
class ContentSizeFitter : public scene::Behaviour,
                          public ILayoutSelfController,
                          public ILayoutRoot {
  public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() : rootElement_(*this) {}

    FitMode horizontalFit() const { return fit_[0]; }
    void set_horizontalFit(FitMode v) { Set(0, v); }
    FitMode verticalFit() const { return fit_[1]; }
    void set_verticalFit(FitMode v) { Set(1, v); }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void SetDirty();

    LayoutRootElement& layoutRootElement() override { return rootElement_; }

  protected:
    void HandleSelfFittingAlongAxis(int axis);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

  private:
    void Set(int axis, FitMode v);

    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
    LayoutRootElement rootElement_;
};

}  // namespace platform::ui
