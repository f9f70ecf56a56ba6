/*
 * Reduces what several layout elements on one object ask for to a single minimum, preferred and
 * flexible size along one axis. GetSizes walks the enabled elements once and offers each answer to
 * one of three independent votes; the single-size getters call it and pick one result.
 */
#include "platform/ui/layout/LayoutUtility.h"

#include <algorithm>
#include <limits>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/layout/LayoutElement.h"

namespace platform::ui {

namespace {

// One size as the elements of an object agree on it.
struct Vote {
    // Zero is the result when nobody answers, and the lowest possible priority lets the first
    // valid answer in whatever its own priority is.
    float value = 0;
    int priority = std::numeric_limits<int>::min();

    // A negative value means no answer and leaves the priority alone too. Offers of (50, priority
    // 1), (30, 1), (20, 2) and (90, 1) in turn give 50, 50, 20 and 20: a higher priority replaces
    // even a larger value.
    void Offer(float v, int p) {
        if (v < 0 || p < priority) {
            return;
        }
        if (p > priority || v > value) {
            value = v;
        }
        priority = p;
    }
};

// A null rect returns before any visit, which leaves the caller's votes at zero.
template <class F>
void ForEachElement(const scene::RectTransform* rect, F&& each) {
    if (rect == nullptr) {
        return;
    }
    for (const auto& c : rect->gameObject()->components()) {
        auto* element = dynamic_cast<const ILayoutElement*>(c.get());
        if (element == nullptr) {
            continue;
        }
        if (const auto* b = dynamic_cast<const scene::Behaviour*>(c.get());
            b != nullptr && !b->isActiveAndEnabled()) {
            continue;
        }
        each(*element);
    }
}

}  // namespace

LayoutUtility::Sizes LayoutUtility::GetSizes(const scene::RectTransform* rect, int axis) {
    Vote min;
    Vote preferred;
    Vote flexible;
    // Each size is voted on separately, so an element that declines the minimum with a negative
    // value can still decide the preferred size.
    ForEachElement(rect, [&](const ILayoutElement& e) {
        const int p = e.layoutPriority();
        // Any axis other than 0 is treated as vertical.
        if (axis == 0) {
            min.Offer(e.minWidth(), p);
            preferred.Offer(e.preferredWidth(), p);
            flexible.Offer(e.flexibleWidth(), p);
        } else {
            min.Offer(e.minHeight(), p);
            preferred.Offer(e.preferredHeight(), p);
            flexible.Offer(e.flexibleHeight(), p);
        }
    });
    // A minimum of 40 with a preferred size of 25 gives a preferred size of 40; the flexible size
    // is not tied to either.
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

float LayoutUtility::GetMinSize(const scene::RectTransform* rect, int axis) {
    return GetSizes(rect, axis).min;
}

float LayoutUtility::GetPreferredSize(const scene::RectTransform* rect, int axis) {
    return GetSizes(rect, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const scene::RectTransform* rect, int axis) {
    return GetSizes(rect, axis).flexible;
}

}  // namespace platform::ui

using platform::ui::LayoutUtility;
WL_DECLARE_CLASS(LayoutUtility, "platform.ui.LayoutUtility") {
    c.StaticMethod("GetMinSize", &LayoutUtility::GetMinSize, {"rect", "axis"})
        .StaticMethod("GetPreferredSize", &LayoutUtility::GetPreferredSize, {"rect", "axis"})
        .StaticMethod("GetFlexibleSize", &LayoutUtility::GetFlexibleSize, {"rect", "axis"})
        .StaticMethod("GetMinWidth", &LayoutUtility::GetMinWidth, {"rect"})
        .StaticMethod("GetMinHeight", &LayoutUtility::GetMinHeight, {"rect"})
        .StaticMethod("GetPreferredWidth", &LayoutUtility::GetPreferredWidth, {"rect"})
        .StaticMethod("GetPreferredHeight", &LayoutUtility::GetPreferredHeight, {"rect"})
        .StaticMethod("GetFlexibleWidth", &LayoutUtility::GetFlexibleWidth, {"rect"})
        .StaticMethod("GetFlexibleHeight", &LayoutUtility::GetFlexibleHeight, {"rect"});
}
