#pragma once

namespace platform::ui {

// What a layout asks of a rect: its minimum, preferred and flexible sizes. Layout runs
// the horizontal pass before the vertical one, so a height may depend on the width
// (wrapped text): CalculateLayoutInput* is called first, children before parents.
class ILayoutElement {
  public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    // Among the elements on one object, the highest priority answering (>= 0) wins.
    virtual int layoutPriority() const { return 0; }

  protected:
    ~ILayoutElement() = default;
};

// Sets the size of rects: a group sets its children's, a fitter its own.
class ILayoutController {
  public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

  protected:
    ~ILayoutController() = default;
};

}  // namespace platform::ui
