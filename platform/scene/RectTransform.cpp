#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneClassBuilder.h"

namespace platform::scene {

Rect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect();
    }
    return {};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parentRect = ParentRect();
    const Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                         anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

Rect RectTransform::rect() const {
    const Rect parentRect = ParentRect();
    const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::set_offsetMin(Vector2 v) {
    const Vector2 shift = v - offsetMin();
    sizeDelta_ = sizeDelta_ - shift;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(shift, Vector2::one() - pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::set_offsetMax(Vector2 v) {
    const Vector2 shift = v - offsetMax();
    sizeDelta_ = sizeDelta_ + shift;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(shift, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parentRect = ParentRect();
    if (axis == 0) {
        sizeDelta_.x = size - parentRect.width * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta_.y = size - parentRect.height * (anchorMax_.y - anchorMin_.y);
    }
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (auto& c : corners) {
        c = TransformPoint(c);
    }
    return corners;
}

Vector3 RectTransform::localPosition() const {
    const Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localZ_};
}

void RectTransform::set_localPosition(Vector3 p) {
    anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference();
    localZ_ = p.z;
}

}  // namespace platform::scene

using platform::scene::RectTransform;

WL_DECLARE_SCENE_CLASS(RectTransform, "platform.scene.RectTransform") {
    c.Base<platform::scene::Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::set_anchoredPosition);
}
