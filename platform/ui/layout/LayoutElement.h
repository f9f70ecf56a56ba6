#pragma once

#include "platform/scene/Behaviour.h"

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

// A controller of its children's rects; a rect under one is laid out with it.
class ILayoutGroup : public ILayoutController {
  protected:
    ~ILayoutGroup() = default;
};

// A controller of its own rect; it runs before the groups of its object.
class ILayoutSelfController : public ILayoutController {
  protected:
    ~ILayoutSelfController() = default;
};

// Something that can take its object out of the group above.
class ILayoutIgnorer {
  public:
    virtual bool ignoreLayout() const = 0;

  protected:
    ~ILayoutIgnorer() = default;
};

// Sizes set by hand on an object, over those its content gives (a higher layout
// priority than the content's). A value of -1 leaves that size to the others.
class LayoutElement : public scene::Behaviour, public ILayoutElement, public ILayoutIgnorer {
  public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void set_ignoreLayout(bool v) { Set(ignoreLayout_, v); }
    float minWidth() const override { return minWidth_; }
    void set_minWidth(float v) { Set(minWidth_, v); }
    float minHeight() const override { return minHeight_; }
    void set_minHeight(float v) { Set(minHeight_, v); }
    float preferredWidth() const override { return preferredWidth_; }
    void set_preferredWidth(float v) { Set(preferredWidth_, v); }
    float preferredHeight() const override { return preferredHeight_; }
    void set_preferredHeight(float v) { Set(preferredHeight_, v); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void set_flexibleWidth(float v) { Set(flexibleWidth_, v); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void set_flexibleHeight(float v) { Set(flexibleHeight_, v); }
    int layoutPriority() const override { return layoutPriority_; }
    void set_layoutPriority(int v) { Set(layoutPriority_, v); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnRectTransformDimensionsChange() override;

  private:
    template <class V>
    void Set(V& field, V value) {
        if (field != value) {
            field = value;
            SetDirty();
        }
    }
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

}  // namespace platform::ui
