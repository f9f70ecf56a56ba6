#pragma once

#include <array>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutRoot.h"
#include "platform/ui/layout/LayoutUtility.h"
#include "platform/ui/layout/RectOffset.h"

namespace platform::scene {
class RectTransform;
class Transform;
}  // namespace platform::scene

namespace platform::ui {

// The base of the groups that place their children: padding, alignment, the list of
// children that take part, and the group's own sizes for the layout above.
//
// A group remembers what each child answered the last time, so a layout pass after one
// child changed asks that child again and only redoes the sums and the placement.
class LayoutGroup : public scene::Behaviour,
                    public ILayoutElement,
                    public ILayoutGroup,
                    public ILayoutRoot {
  public:
    LayoutGroup() : rootElement_(*this) {}

    RectOffset padding() const { return padding_; }
    void set_padding(RectOffset v) { Set(padding_, v); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void set_childAlignment(TextAnchor v) { Set(childAlignment_, v); }

    // Subclasses that override these call them first.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() final;
    void SetLayoutVertical() final;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    // The layout of the group must run again (its own values changed).
    void SetDirty();
    // What a child answers may have changed: it is asked again in the next pass.
    void MarkChildDirty(const scene::RectTransform* child);

    // For the rebuilder: the children whose inputs along axis must be calculated
    // before the group's (every child when full), and after the group set the axis,
    // those whose subtree must be laid out again (inputs or size changed).
    const std::vector<scene::RectTransform*>& ChildrenToCalculate(int axis, bool full);
    std::vector<scene::RectTransform*> TakeChildrenToControl(int axis);

    LayoutRootElement& layoutRootElement() override { return rootElement_; }

  protected:
    // One child as the group last saw it.
    struct Child {
        scene::Transform* transform = nullptr;
        scene::RectTransform* rect = nullptr;  // null for a plain transform
        scene::InstanceId id = 0;
        bool active = false;
        bool ignored = false;
        std::array<bool, 2> stale{true, true};
        std::array<bool, 2> touched{false, false};
        std::array<LayoutUtility::Sizes, 2> sizes{};
        math::Vector2 sizeDelta;
    };

    // The children that are laid out, in sibling order.
    int rectChildCount() const { return static_cast<int>(laidOut_.size()); }
    Child& rectChild(int i) { return children_[laidOut_[i]]; }
    const Child& rectChild(int i) const { return children_[laidOut_[i]]; }

    // Places the children along one axis (0 horizontal, 1 vertical).
    virtual void ArrangeAlongAxis(int axis) = 0;

    // Whether the group reads its children's layout sizes (rows and columns do; a grid
    // does not).
    virtual bool readsChildSizes() const { return true; }

    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float totalMinSize(int axis) const { return totalMin_[axis]; }
    float totalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float totalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float alignmentOnAxis(int axis) const;
    // Where content of the given size starts along axis, aligned in the free space.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child's edge pos from the group's left (axis 0) or top (axis 1) edge;
    // with a size, sets that too.
    void SetChildAlongAxis(Child& child, int axis, float pos, float scaleFactor = 1);
    void SetChildAlongAxis(Child& child, int axis, float pos, float size, float scaleFactor);
    // The group's size now, and as it was when the running placement began (what
    // GetStartOffset aligns in).
    math::Vector2 rectSize() const;
    math::Vector2 arrangeSize() const { return arrangeSize_; }

    template <class V>
    void Set(V& field, V value) {
        if (!(field == value)) {
            field = value;
            SetDirty();
        }
    }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnRectTransformDimensionsChange() override;

  private:
    void Collect(bool full);
    // Whether the children are still the ones collected; if not, collects them again
    // (a child destroyed or moved since is never touched) and says so.
    bool Revalidate();
    bool SameChildren() const;
    void RefreshInputs(int axis);
    bool ChildrenChanged() const;
    static bool Ignored(const scene::RectTransform* rect);
    void Touch(Child& child, int axis);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::array<float, 2> totalMin_{};
    std::array<float, 2> totalPreferred_{};
    std::array<float, 2> totalFlexible_{};
    std::vector<Child> children_;
    std::vector<int> laidOut_;
    std::vector<scene::InstanceId> pending_;
    std::vector<scene::RectTransform*> toCalculate_;
    std::array<std::vector<scene::RectTransform*>, 2> touched_;
    // A pass found its children changed under it: lay out again in the next frame.
    bool relayout_ = false;
    math::Vector2 arrangeSize_;
    LayoutRootElement rootElement_;
};

}  // namespace platform::ui
