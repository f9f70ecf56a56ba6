/*
 * Derives a UI object's rectangle and local position from its anchors, pivot, size delta and
 * anchored position, measured against the parent's rectangle. Changes that can alter the rectangle
 * go through ValuesChanged, which marks the world placement dirty and lets UpdateRect compare the
 * result with the cached rect_, tell the components about a new size and go down to the children.
 * A parent must store its rect_ before its children recompute, as they read it.
 */
#include "platform/scene/RectTransform.h"

#include <exception>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/World.h"

namespace platform::scene {

namespace {

float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float At(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

// rect_ is declared after the values ComputeRect reads, so they are initialised by then; moving it
// ahead of them would break this.
RectTransform::RectTransform() : rect_(ComputeRect()) {
    drawnByUi_ = true;
}

Rect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect_;
    }
    return {};
}

// The pivot picks a point between the anchors. In a parent that starts at x = -200 and is 400
// wide, anchors 0.25 and 0.75 with pivot 0 give -200 + 400 * 0.25 = -100.
Vector2 RectTransform::AnchorReference() const {
    const Rect parentRect = ParentRect();
    const Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                         anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

// In a parent 400 wide, anchors 0 and 1 with a size delta of -20 give a width of 380, and pivot
// 0.5 puts x at -190.
Rect RectTransform::ComputeRect() const {
    const Rect parentRect = ParentRect();
    const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::ValuesChanged() {
    MarkWorldDirty();
    UpdateRect();
}

void RectTransform::UpdateRect() {
    const Rect next = ComputeRect();
    // An unchanged rectangle ends the walk, so a child of fixed size does not pass its parent's
    // resize further down.
    if (next == rect_) {
        return;
    }
    // A new pivot shifts the rectangle without resizing it: the children still follow, but no
    // component is told.
    const bool resized = next.size() != rect_.size();
    rect_ = next;
    if (resized) {
        SendDimensionsChange();
    }
    // The children's anchors measure from this rectangle: their placement moved, and
    // their rectangles follow when they stretch.
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) {
            child->ValuesChanged();
        }
    }
}

void RectTransform::SendDimensionsChange() {
    GameObject* go = gameObject();
    if (go == nullptr || !go->activeInHierarchy()) {
        return;
    }
    // Indexes and a handle: a receiver may add or remove components.
    const Ref<GameObject> alive(go);
    // alive is tested first on each pass, because a receiver may destroy the game object and go
    // would then dangle.
    for (std::size_t i = 0; alive && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        try {
            c->OnRectTransformDimensionsChange();
        } catch (const std::exception& e) {
            World::ReportCallbackError(c, "OnRectTransformDimensionsChange", e.what());
        }
    }
}

void RectTransform::set_anchorMin(Vector2 v) {
    if (v == anchorMin_) {
        return;
    }
    anchorMin_ = v;
    ValuesChanged();
}

void RectTransform::set_anchorMax(Vector2 v) {
    if (v == anchorMax_) {
        return;
    }
    anchorMax_ = v;
    ValuesChanged();
}

void RectTransform::set_pivot(Vector2 v) {
    if (v == pivot_) {
        return;
    }
    pivot_ = v;
    ValuesChanged();
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    // A root canvas sets its values every frame: unchanged ones keep the caches below.
    if (v == anchoredPosition_) {
        return;
    }
    anchoredPosition_ = v;
    // ComputeRect does not read the position, so the rectangles stand and UpdateRect is not
    // needed.
    MarkWorldDirty();
}

void RectTransform::set_anchoredPosition3D(Vector3 v) {
    if (v == anchoredPosition3D()) {
        return;
    }
    anchoredPosition_ = {v.x, v.y};
    localZ_ = v.z;
    MarkWorldDirty();
}

void RectTransform::set_sizeDelta(Vector2 v) {
    if (v == sizeDelta_) {
        return;
    }
    sizeDelta_ = v;
    ValuesChanged();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::set_offsetMin(Vector2 v) {
    const Vector2 shift = v - offsetMin();
    sizeDelta_ = sizeDelta_ - shift;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(shift, Vector2::one() - pivot_);
    ValuesChanged();
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::set_offsetMax(Vector2 v) {
    const Vector2 shift = v - offsetMax();
    sizeDelta_ = sizeDelta_ + shift;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(shift, pivot_);
    ValuesChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Vector2 parentSize = ParentRect().size();
    // This is ComputeRect solved for the size delta: a width of 300 in a parent 400 wide with
    // anchors 0 and 1 needs -100.
    Along(sizeDelta_, a) = size - At(parentSize, a) * (At(anchorMax_, a) - At(anchorMin_, a));
    ValuesChanged();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int a = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Along(anchorMin_, a) = anchor;
    Along(anchorMax_, a) = anchor;
    Along(sizeDelta_, a) = size;
    const float pivot = At(pivot_, a);
    // The position is that of the pivot, counted inwards from the edge: inset 10, size 50 and
    // pivot 0.5 give 35 from the left but -35 from the top.
    Along(anchoredPosition_, a) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    ValuesChanged();
}

void RectTransform::ForceUpdateRectTransforms() {
    ValuesChanged();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect_;
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Matrix4x4& m = localToWorldMatrix();
    auto corners = GetLocalCorners();
    for (auto& c : corners) {
        c = m.MultiplyPoint3x4(c);
    }
    return corners;
}

Vector3 RectTransform::localPosition() const {
    const Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localZ_};
}

void RectTransform::set_localPosition(Vector3 p) {
    // Reverses localPosition: with the reference point at x = 200, a local x of 250 is stored as
    // an anchored 50.
    set_anchoredPosition3D(Vector3(Vector2{p.x, p.y} - AnchorReference()) + Vector3{0, 0, p.z});
}

void RectTransform::OnParentChanged() {
    ValuesChanged();
}

}  // namespace platform::scene

using platform::scene::RectTransform;

// rect_ is not declared here, since it follows from these values and the parent's rectangle.
WL_DECLARE_SCENE_CLASS(RectTransform, "platform.scene.RectTransform") {
    c.Base<platform::scene::Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::set_anchoredPosition);
}
