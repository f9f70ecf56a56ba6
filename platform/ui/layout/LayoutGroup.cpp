/*
 * Keeps one entry per child between layout passes, so that children whose answers still hold are
 * not asked again. A pass goes horizontal inputs, horizontal placement, vertical inputs, vertical
 * placement, because a new width can make a height out of date. Collect turns the requests in
 * pending_ into stale flags, RefreshInputs reads the sizes and clears the flags, and the
 * subclass's ArrangeAlongAxis places children through SetChildAlongAxis. Children whose inputs or
 * size changed gather in touched_ until TakeChildrenToControl hands them over. LateUpdate looks
 * for changes that nobody reported.
 */
#include "platform/ui/layout/LayoutGroup.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace platform::ui {

namespace {

bool Same(const scene::Transform* live, scene::InstanceId id, const scene::Transform* seen) {
    // The pointer alone could name a new object at a freed address; the id cannot.
    return live == seen && live->GetInstanceID() == id;
}

}  // namespace

void LayoutGroup::SetDirty() {
    if (isActiveAndEnabled()) {
        LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
    }
}

void LayoutGroup::MarkChildDirty(const scene::RectTransform* child) {
    if (child != nullptr) {
        // The id is stored rather than the pointer, so a child destroyed before the next Collect
        // simply matches nothing.
        pending_.push_back(child->GetInstanceID());
    }
}

bool LayoutGroup::Ignored(const scene::RectTransform* rect) {
    for (const auto& c : rect->gameObject()->components()) {
        const auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(c.get());
        if (ignorer == nullptr || !ignorer->ignoreLayout()) {
            continue;
        }
        const auto* b = dynamic_cast<const scene::Behaviour*>(c.get());
        // A disabled ignorer does not count. One that is not a Behaviour has no enabled state to
        // check, so it counts as it is.
        if (b == nullptr || b->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

void LayoutGroup::Collect(bool full) {
    const scene::Transform* self = transform();
    const int n = self->childCount();
    const auto pendingHas = [this](scene::InstanceId id) {
        return std::find(pending_.begin(), pending_.end(), id) != pending_.end();
    };

    // Mostly the children are the ones seen last time, in the same order: keep their
    // entries in place. Otherwise rebuild the list, reusing what matches by id.
    if (!SameChildren()) {
        // These lists may hold rects of children that are gone. They are emptied here, and the
        // flags of reused entries are reset below to match.
        touched_[0].clear();
        touched_[1].clear();
        std::unordered_map<scene::InstanceId, std::size_t> known;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            known.emplace(children_[i].id, i);
        }
        std::vector<Child> fresh(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            scene::Transform* t = self->GetChild(i);
            Child& c = fresh[static_cast<std::size_t>(i)];
            // Reuse needs both the id and the pointer to match. Reordering A, B, C to C, A, B
            // copies three entries with their sizes and stale flags, so the move alone asks no
            // child again.
            if (const auto it = known.find(t->GetInstanceID());
                it != known.end() && children_[it->second].transform == t) {
                c = children_[it->second];
                c.touched = {false, false};
            } else {
                c.transform = t;
                c.id = t->GetInstanceID();
                c.rect = t->gameObject()->rectTransform();
                c.stale = {true, true};
                c.active = false;
                if (c.rect != nullptr) {
                    c.sizeDelta = c.rect->sizeDelta();
                }
            }
        }
        children_ = std::move(fresh);
    }

    laidOut_.clear();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Child& c = children_[i];
        const bool active = c.rect != nullptr && c.transform->gameObject()->activeInHierarchy();
        // A child that has just turned on is asked again, since its cached sizes may date from
        // before it was turned off.
        if (full || (active && !c.active) || (!pending_.empty() && pendingHas(c.id))) {
            c.stale = {true, true};
        }
        c.active = active;
        if (!active) {
            continue;
        }
        // Looking through the components is repeated only while the entry is stale. The flag stays
        // set until RefreshInputs, so a second Collect in the same pass checks again.
        if (c.stale[0]) {
            c.ignored = Ignored(c.rect);
        }
        if (!c.ignored) {
            laidOut_.push_back(static_cast<int>(i));
        }
    }
    // The requests now live on as stale flags, so clearing the ids loses nothing, even if Collect
    // runs again before the sizes are read.
    pending_.clear();
}

bool LayoutGroup::SameChildren() const {
    const scene::Transform* self = transform();
    const int n = self->childCount();
    if (static_cast<int>(children_.size()) != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const Child& c = children_[static_cast<std::size_t>(i)];
        if (!Same(self->GetChild(i), c.id, c.transform)) {
            return false;
        }
    }
    return true;
}

bool LayoutGroup::Revalidate() {
    if (SameChildren()) {
        return false;
    }
    // Entries that still match keep their cached sizes; newcomers start stale on both axes.
    Collect(false);
    relayout_ = true;
    return true;
}

std::vector<scene::RectTransform*> LayoutGroup::TakeChildrenToControl(int axis) {
    // Flags and list are reset together, so a later Touch can queue the same child again.
    for (Child& c : children_) {
        c.touched[axis] = false;
    }
    return std::exchange(touched_[axis], {});
}

const std::vector<scene::RectTransform*>& LayoutGroup::ChildrenToCalculate(int axis, bool full) {
    // Only the horizontal call collects; the vertical one works on the entries that call left,
    // plus children whose width has changed since. The result refers to toCalculate_, which the
    // next call overwrites.
    if (axis == 0) {
        Collect(full);
    }
    toCalculate_.clear();
    for (const Child& c : children_) {
        if (c.active && c.stale[axis]) {
            toCalculate_.push_back(c.rect);
        }
    }
    return toCalculate_;
}

// Queues the child once per axis: the flag is true exactly while its rect is in the list.
void LayoutGroup::Touch(Child& child, int axis) {
    if (!child.touched[axis]) {
        child.touched[axis] = true;
        touched_[axis].push_back(child.rect);
    }
}

void LayoutGroup::RefreshInputs(int axis) {
    touched_[axis].clear();
    for (Child& c : children_) {
        c.touched[axis] = false;
        // An inactive child keeps its stale flag, so it is read once it is active again.
        if (!c.active || !c.stale[axis]) {
            continue;
        }
        // An ignored child's sizes are not needed, but it is still touched below so that its own
        // subtree gets laid out.
        if (readsChildSizes() && !c.ignored) {
            c.sizes[axis] = LayoutUtility::GetSizes(c.rect, axis);
        }
        c.stale[axis] = false;
        Touch(c, axis);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    Collect(false);
    RefreshInputs(0);
}

void LayoutGroup::CalculateLayoutInputVertical() {
    Revalidate();
    RefreshInputs(1);
}

void LayoutGroup::SetLayoutHorizontal() {
    // The virtual call also reaches a subclass's override, so its totals are worked out for the
    // new list before anything is placed.
    if (Revalidate()) {
        CalculateLayoutInputHorizontal();
    }
    arrangeSize_ = rectSize();
    ArrangeAlongAxis(0);
}

void LayoutGroup::SetLayoutVertical() {
    if (Revalidate()) {
        // Newcomers lack both axes, and a height may depend on the width, so the horizontal inputs
        // come first. Widths are not placed again here; relayout_ makes LateUpdate ask for another
        // pass.
        CalculateLayoutInputHorizontal();
        CalculateLayoutInputVertical();
    }
    // Taken once before placing, so that the children are aligned in one and the same size even if
    // the rect changes meanwhile.
    arrangeSize_ = rectSize();
    ArrangeAlongAxis(1);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    // Anchors run in rows of three: the column gives the horizontal share, the row the vertical
    // one. MiddleRight is 5, so 5 % 3 = 2 gives 1.0 and 5 / 3 = 1 gives 0.5.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

math::Vector2 LayoutGroup::rectSize() const {
    const auto* rect = gameObject()->rectTransform();
    return rect != nullptr ? rect->rect().size() : math::Vector2{};
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = axis == 0 ? arrangeSize_.x : arrangeSize_.y;
    // With padding 10 on both sides, a size of 200 and content of 100, 80 is free and centring
    // starts at 10 + 40 = 50. If the content does not fit, the surplus is negative and a centred
    // or far-aligned block starts before the padding edge.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
           surplus * alignmentOnAxis(axis);
}

namespace {

float& At(math::Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float At(const math::Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Children are anchored to the group's upper-left corner, so a position is a distance
// from the left or top edge whatever the group's size.
// Values are written only when they change, so a pass that moves nothing tells no one.
void PlaceAlongAxis(scene::RectTransform& rect, int axis, float pos, float size,
                    float scaleFactor) {
    const math::Vector2 upperLeft{0, 1};
    if (!(rect.anchorMin() == upperLeft) || !(rect.anchorMax() == upperLeft)) {
        rect.set_anchorMin(upperLeft);
        rect.set_anchorMax(upperLeft);
    }
    math::Vector2 p = rect.anchoredPosition();
    const float pivot = At(rect.pivot(), axis);
    // The rect scales about its pivot, so the distance from edge to pivot is scaled too. For pos
    // 10, size 40, pivot 0.5 and scale 2, x is 10 + 40 = 50. On the vertical axis y points up
    // while pos counts down, which gives -10 - 40 = -50.
    const float placed =
        axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor;
    if (At(p, axis) != placed) {
        At(p, axis) = placed;
        rect.set_anchoredPosition(p);
    }
}

}  // namespace

void LayoutGroup::SetChildAlongAxis(Child& child, int axis, float pos, float scaleFactor) {
    scene::RectTransform& rect = *child.rect;
    PlaceAlongAxis(rect, axis, pos, At(rect.sizeDelta(), axis), scaleFactor);
    // Recording the size keeps ChildrenChanged from taking it for a change made by someone else.
    child.sizeDelta = rect.sizeDelta();
}

void LayoutGroup::SetChildAlongAxis(Child& child, int axis, float pos, float size,
                                    float scaleFactor) {
    scene::RectTransform& rect = *child.rect;
    math::Vector2 s = rect.sizeDelta();
    const bool resized = At(s, axis) != size;
    At(s, axis) = size;
    // A size set the same way twice must not look like a change.
    if (resized) {
        rect.set_sizeDelta(s);
    }
    PlaceAlongAxis(rect, axis, pos, size, scaleFactor);
    child.sizeDelta = rect.sizeDelta();
    if (resized) {
        // The child's contents must be laid out in the new size, so it is queued for
        // TakeChildrenToControl.
        Touch(child, axis);
        if (axis == 0) {
            // A height may follow the width (wrapped text): ask again.
            child.stale[1] = true;
        }
    }
}

// Compares the live children with the entries without changing either. The loop can pair them by
// index because SameChildren has already confirmed count and order.
bool LayoutGroup::ChildrenChanged() const {
    if (!SameChildren()) {
        return true;
    }
    const scene::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        const scene::Transform* t = self->GetChild(i);
        const Child& c = children_[static_cast<std::size_t>(i)];
        if (c.rect == nullptr) {
            continue;
        }
        // A size counts only for children that are laid out; an ignored or inactive child may be
        // resized without causing a pass.
        if (t->gameObject()->activeInHierarchy() != c.active ||
            (c.active && !c.ignored && !(c.rect->sizeDelta() == c.sizeDelta))) {
            return true;
        }
    }
    return false;
}

void LayoutGroup::OnEnable() {
    // What the children answered while the group was off never reached it.
    children_.clear();
    laidOut_.clear();
    touched_[0].clear();
    touched_[1].clear();
    SetDirty();
}

void LayoutGroup::OnDisable() {
    // Withdraws the group's own root element first, then marks the rect directly, because SetDirty
    // could drop the request for a disabled group.
    CanvasUpdateRegistry::Instance().Unregister(rootElement_);
    LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void LayoutGroup::LateUpdate() {
    // Children come and go, turn on and off or are resized by scripts without telling
    // the group, and its own rect follows its parent's: look once a frame, before the
    // canvas stage lays out.
    if (relayout_ || !(rectSize() == arrangeSize_) || ChildrenChanged()) {
        // Cleared before marking, so one change found during a pass leads to one extra request and
        // not one in every frame.
        relayout_ = false;
        SetDirty();
    }
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    SetDirty();
}

}  // namespace platform::ui

using platform::ui::LayoutGroup;
WL_DECLARE_CLASS(LayoutGroup, "platform.ui.LayoutGroup") {
    // The six size properties have no setter, so scripts can read the group's results but not
    // overwrite them. Padding and alignment go through Set, which marks the group only when the
    // value differs.
    c.Base<platform::scene::Behaviour>()
        .Property("padding", &LayoutGroup::padding, &LayoutGroup::set_padding)
        .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::set_childAlignment)
        .Property("minWidth", &LayoutGroup::minWidth)
        .Property("preferredWidth", &LayoutGroup::preferredWidth)
        .Property("flexibleWidth", &LayoutGroup::flexibleWidth)
        .Property("minHeight", &LayoutGroup::minHeight)
        .Property("preferredHeight", &LayoutGroup::preferredHeight)
        .Property("flexibleHeight", &LayoutGroup::flexibleHeight)
        .Method("SetDirty", &LayoutGroup::SetDirty)
        .Method("CalculateLayoutInputHorizontal", &LayoutGroup::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &LayoutGroup::CalculateLayoutInputVertical)
        .Method("SetLayoutHorizontal", &LayoutGroup::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &LayoutGroup::SetLayoutVertical)
        .Enum("TextAnchor", {{"UpperLeft", 0},
                             {"UpperCenter", 1},
                             {"UpperRight", 2},
                             {"MiddleLeft", 3},
                             {"MiddleCenter", 4},
                             {"MiddleRight", 5},
                             {"LowerLeft", 6},
                             {"LowerCenter", 7},
                             {"LowerRight", 8}});
}
