#pragma once

#include <array>

#include "platform/math/Rect.h"
#include "platform/scene/Transform.h"

namespace platform::scene {

using math::Rect;

// A transform for UI: the object's rectangle is anchored to its parent's rectangle.
// The local position follows from the anchors, so resizing a parent moves its
// anchored children as a player expects.
class RectTransform : public Transform {
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v) { sizeDelta_ = v; }
    // The lower-left and upper-right corners relative to their anchors; setting one
    // moves that corner alone.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // Sets the size along one axis (0 = horizontal, 1 = vertical) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    Vector3 localPosition() const override;
    void set_localPosition(Vector3 p) override;

  private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    float localZ_ = 0;
};

}  // namespace platform::scene
