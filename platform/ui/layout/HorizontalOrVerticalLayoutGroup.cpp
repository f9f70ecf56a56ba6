/*
 * Sums up what a row or column needs along one axis, then hands the space out. CalcAlongAxis
 * stores the minimum, preferred and flexible totals, and SetChildrenAlongAxis reads them back, so
 * for a given axis the sums must come before the placement. Both read children through ChildSizes
 * and ScaleOf, which keeps the sums and the placement in agreement. Sizes stay unscaled until a
 * caller multiplies them by the child's scale.
 */
#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {

namespace {

float At(math::Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float At(math::Vector3 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

LayoutUtility::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const Child& child,
                                                                 int axis) const {
    LayoutUtility::Sizes s;
    if (control_[axis]) {
        s = child.sizes[axis];
    } else {
        // An uncontrolled child keeps its own size.
        s.min = s.preferred = At(child.rect->sizeDelta(), axis);
        s.flexible = 0;
    }
    // Force expand lifts the weight to at least 1, even from -1 or 0, so the child shares in spare
    // space; a larger weight is kept.
    if (forceExpand_[axis]) {
        s.flexible = std::max(s.flexible, 1.0f);
    }
    return s;
}

float HorizontalOrVerticalLayoutGroup::ScaleOf(const Child& child, int axis) const {
    return scale_[axis] ? At(child.rect->localScale(), axis) : 1.0f;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const auto combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when axis runs across the group: a column (isVertical) asked about axis 0 gives true,
    // about axis 1 false.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int n = rectChildCount();
    for (int i = 0; i < n; ++i) {
        const Child& child = rectChild(i);
        LayoutUtility::Sizes s = ChildSizes(child, axis);
        const float scale = ScaleOf(child, axis);
        s.min *= scale;
        s.preferred *= scale;
        s.flexible *= scale;
        if (alongOtherAxis) {
            // Across the group children lie side by side, so the largest one decides and spacing
            // plays no part.
            totalMin = std::max(s.min + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing_;
            totalPreferred += s.preferred + spacing_;
            totalFlexible += s.flexible;
        }
    }
    // The loop added a gap after each child, one too many. With padding 20, spacing 5 and three
    // children of 30: 20 + 3 * 35 - 5 = 120. With no children there is no gap to take back and the
    // padding alone remains.
    if (!alongOtherAxis && n > 0) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = At(arrangeSize(), axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const float alignment = alignmentOnAxis(axis);
    const int n = rectChildCount();
    // Places a child in a cell of childSize. A controlled child is resized to the cell; any other
    // keeps its size and is aligned inside it: a child of 60 in a centred cell of 100 moves by 20.
    // The call with four arguments takes a scale last, not a size.
    const auto place = [&](Child& child, float pos, float childSize, float scale) {
        if (control_[axis]) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - At(child.rect->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
        }
    };

    if (alongOtherAxis) {
        const float innerSize =
            size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
        for (int i = 0; i < n; ++i) {
            Child& child = rectChild(i);
            const LayoutUtility::Sizes s = ChildSizes(child, axis);
            const float scale = ScaleOf(child, axis);
            // With an inner size of 180 and a preferred size of 50, a child that is not flexible
            // gets 50 and a flexible one 180. The inner max keeps the upper bound from falling
            // below s.min, which std::clamp requires.
            const float upper = s.flexible > 0 ? size : s.preferred;
            const float required = std::clamp(innerSize, s.min, std::max(s.min, upper));
            place(child, GetStartOffset(axis, required * scale), required, scale);
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferredSize(axis);
    if (surplus > 0) {
        if (totalFlexibleSize(axis) == 0) {
            // Nothing can grow, so the whole block is aligned instead. GetStartOffset adds the
            // padding itself, so it is taken out of the total here.
            pos = GetStartOffset(axis, totalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding().horizontal()
                                                                        : padding().vertical()));
        } else if (totalFlexibleSize(axis) > 0) {
            // Spare space per unit of flexible weight: 60 left over for weights 1 and 2 gives 20
            // per unit, so 20 and 40.
            flexibleMultiplier = surplus / totalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0;
    // How far children go from minimum to preferred: totals 100 and 200 in a size of 150 give 0.5,
    // so a child of 20 to 60 gets 40. Equal totals are skipped to avoid dividing by zero.
    if (totalMinSize(axis) != totalPreferredSize(axis)) {
        minMaxLerp = std::clamp(
            (size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)), 0.0f,
            1.0f);
    }
    for (int k = 0; k < n; ++k) {
        Child& child = rectChild(reverse_ ? n - 1 - k : k);
        const LayoutUtility::Sizes s = ChildSizes(child, axis);
        const float scale = ScaleOf(child, axis);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp;
        childSize += s.flexible * flexibleMultiplier;
        place(child, pos, childSize, scale);
        // The scaled size moves the cursor, matching the scaled sums in CalcAlongAxis.
        pos += childSize * scale + spacing_;
    }
}

}  // namespace platform::ui

using platform::ui::HorizontalOrVerticalLayoutGroup;
WL_DECLARE_CLASS(HorizontalOrVerticalLayoutGroup, "platform.ui.HorizontalOrVerticalLayoutGroup") {
    using G = HorizontalOrVerticalLayoutGroup;
    // The setters go through Set, so a script that assigns the value already held causes no new
    // layout.
    c.Base<platform::ui::LayoutGroup>()
        .Property("spacing", &G::spacing, &G::set_spacing)
        .Property("childForceExpandWidth", &G::childForceExpandWidth, &G::set_childForceExpandWidth)
        .Property("childForceExpandHeight", &G::childForceExpandHeight,
                  &G::set_childForceExpandHeight)
        .Property("childControlWidth", &G::childControlWidth, &G::set_childControlWidth)
        .Property("childControlHeight", &G::childControlHeight, &G::set_childControlHeight)
        .Property("childScaleWidth", &G::childScaleWidth, &G::set_childScaleWidth)
        .Property("childScaleHeight", &G::childScaleHeight, &G::set_childScaleHeight)
        .Property("reverseArrangement", &G::reverseArrangement, &G::set_reverseArrangement);
}
