/*
 * Brings a tree of rects up to date and queues the work when something in it changes.
 * MarkLayoutForRebuild climbs from the changed rect, tells the groups it passes which child leads
 * to the change, and registers a LayoutRootElement. That entry, called for the Layout stage, runs
 * Rebuild on its owner's rect with full off; ForceRebuildLayoutImmediate runs the same pass at
 * once with full on. For each axis, Calculate gathers inputs from the leaves up and Control then
 * sets rects from the top down. Components that are switched off take no part in any of these
 * walks.
 */
#include "platform/ui/layout/LayoutRebuilder.h"

#include <vector>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutGroup.h"
#include "platform/ui/layout/LayoutRoot.h"

namespace platform::ui {

namespace {

// A component that is not a Behaviour has no enabled state to ask about, so it counts as enabled.
bool Enabled(const scene::Component* c) {
    const auto* b = dynamic_cast<const scene::Behaviour*>(c);
    return b == nullptr || b->isActiveAndEnabled();
}

// Component order decides which match is returned. A null rect gives null, so callers can pass a
// parent without testing it first.
template <class T>
T* FirstEnabled(const scene::RectTransform* rect) {
    if (rect == nullptr) {
        return nullptr;
    }
    for (const auto& c : rect->gameObject()->components()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && Enabled(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
void EnabledOf(const scene::RectTransform& rect, std::vector<T*>& out) {
    for (const auto& c : rect.gameObject()->components()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && Enabled(c.get())) {
            out.push_back(t);
        }
    }
}

// May be null when the child's object has no rect transform; both walks skip such a child along
// with everything below it.
scene::RectTransform* ChildRect(const scene::RectTransform& rect, int i) {
    return rect.GetChild(i)->gameObject()->rectTransform();
}

// Inputs, children first: a group asks again only the children it has to.
void Calculate(scene::RectTransform& rect, int axis, bool full) {
    std::vector<ILayoutElement*> elements;
    EnabledOf(rect, elements);
    auto* group = FirstEnabled<LayoutGroup>(&rect);
    // A LayoutGroup chooses which children to ask. Any other enabled ILayoutGroup has all its
    // child rects visited, and a rect with elements but no group is descended into only on a full
    // pass.
    if (group != nullptr) {
        // Copied: a child's pass must not see the list change under it.
        const std::vector<scene::RectTransform*> children = group->ChildrenToCalculate(axis, full);
        for (scene::RectTransform* child : children) {
            Calculate(*child, axis, full);
        }
    } else if (FirstEnabled<ILayoutGroup>(&rect) != nullptr || (full && !elements.empty())) {
        for (int i = 0; i < rect.childCount(); ++i) {
            if (auto* child = ChildRect(rect, i); child != nullptr) {
                Calculate(*child, axis, full);
            }
        }
    }
    // Asked after the recursion, because an element here may derive its size from the answers its
    // children have just given.
    for (ILayoutElement* e : elements) {
        if (axis == 0) {
            e->CalculateLayoutInputHorizontal();
        } else {
            e->CalculateLayoutInputVertical();
        }
    }
}

// Rects, parents first: the rect's own size, then its children's.
void Control(scene::RectTransform& rect, int axis, bool full) {
    std::vector<ILayoutController*> controllers;
    EnabledOf(rect, controllers);
    // A rect without an enabled controller ends the descent, so controllers further down are not
    // reached through it.
    if (controllers.empty()) {
        return;
    }
    const auto set = [axis](ILayoutController* c) {
        if (axis == 0) {
            c->SetLayoutHorizontal();
        } else {
            c->SetLayoutVertical();
        }
    };
    // Controllers that size the rect itself go first; the others arrange children inside it and
    // need its final size.
    for (ILayoutController* c : controllers) {
        if (dynamic_cast<ILayoutSelfController*>(c) != nullptr) {
            set(c);
        }
    }
    for (ILayoutController* c : controllers) {
        if (dynamic_cast<ILayoutSelfController*>(c) == nullptr) {
            set(c);
        }
    }
    auto* group = FirstEnabled<LayoutGroup>(&rect);
    // With full off, only the children the group hands over are followed. A full pass goes on to
    // the loop below and visits every child rect.
    if (group != nullptr && !full) {
        const std::vector<scene::RectTransform*> children = group->TakeChildrenToControl(axis);
        for (scene::RectTransform* child : children) {
            Control(*child, axis, full);
        }
        return;
    }
    for (int i = 0; i < rect.childCount(); ++i) {
        if (auto* child = ChildRect(rect, i); child != nullptr) {
            Control(*child, axis, full);
        }
    }
}

bool HasController(const scene::RectTransform* rect) {
    return FirstEnabled<ILayoutController>(rect) != nullptr;
}

}  // namespace

void LayoutRootElement::Rebuild(CanvasUpdate stage) {
    if (stage != CanvasUpdate::Layout) {
        return;
    }
    if (auto* rect = owner_.gameObject()->rectTransform()) {
        LayoutRebuilder::Rebuild(*rect, false);
    }
}

// Counts the transforms above the owner: 0 for an object without a parent, 2 for a grandchild of
// one.
int LayoutRootElement::depth() const {
    int n = 0;
    for (const scene::Transform* t = owner_.transform()->parent(); t != nullptr; t = t->parent()) {
        ++n;
    }
    return n;
}

void LayoutRebuilder::MarkLayoutForRebuild(scene::RectTransform* rect) {
    // Rects the running pass sizes report it back; that pass already covers them.
    if (rect == nullptr || CanvasUpdateRegistry::Instance().IsRebuildingLayout()) {
        return;
    }
    // The root is the topmost of the groups above; it is queued through the highest
    // controller on the way that has a queue entry (ours all have one).
    scene::RectTransform* root = rect;
    // Starting with rect's own entry lets a controller that has no group above it still be queued.
    ILayoutRoot* owner = FirstEnabled<ILayoutRoot>(rect);
    while (true) {
        auto* parent = dynamic_cast<scene::RectTransform*>(root->parent());
        // The climb ends at the first parent without an enabled group. If a group sits above that
        // gap, it is not part of this layout and is not marked.
        if (parent == nullptr || FirstEnabled<ILayoutGroup>(parent) == nullptr) {
            break;
        }
        if (auto* group = FirstEnabled<LayoutGroup>(parent)) {
            // Each LayoutGroup on the way records its direct child on the path, which lets a pass
            // with full off find its way back down to the change.
            group->MarkChildDirty(root);
        }
        if (auto* above = FirstEnabled<ILayoutRoot>(parent)) {
            owner = above;
        }
        root = parent;
    }
    // No group above and no controller on the rect itself means there is nothing to lay out.
    if (root == rect && !HasController(rect)) {
        return;
    }
    // A controller of another kind without an entry is laid out by whoever drives it.
    if (owner != nullptr) {
        CanvasUpdateRegistry::Instance().RegisterForLayoutRebuild(owner->layoutRootElement());
    }
}

// Starts at rect itself without climbing, so groups above it are neither marked nor run.
void LayoutRebuilder::ForceRebuildLayoutImmediate(scene::RectTransform* rect) {
    if (rect != nullptr) {
        Rebuild(*rect, true);
    }
}

void LayoutRebuilder::Rebuild(scene::RectTransform& root, bool full) {
    // The order is Calculate 0, Control 0, Calculate 1, Control 1. Running both Calculate calls
    // first would ask for heights before the widths are set.
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis, full);
        Control(root, axis, full);
    }
}

}  // namespace platform::ui

using platform::ui::LayoutRebuilder;
WL_DECLARE_CLASS(LayoutRebuilder, "platform.ui.LayoutRebuilder") {
    c.StaticMethod("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild, {"rect"})
        .StaticMethod("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate,
                      {"rect"});
}
