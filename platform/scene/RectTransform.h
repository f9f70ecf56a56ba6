#pragma once

#include <array>

#include "platform/math/Rect.h"
#include "platform/scene/Transform.h"

namespace platform::scene {

using math::Rect;

// A transform for UI: the object's rectangle is anchored to its parent's rectangle.
// The local position follows from the anchors, so resizing a parent moves its
// anchored children as a player expects.
//
// The rectangle is kept up to date as values change: every setter recomputes it and
// those of the children whose rectangles follow it, and each object whose size changed
// hears OnRectTransformDimensionsChange on its components (active objects only).
class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    // The pivot's offset from the point between the anchors that the pivot picks.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const {
        return {anchoredPosition_.x, anchoredPosition_.y, localZ_};
    }
    void set_anchoredPosition3D(Vector3 v);
    // The size beyond the distance between the anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to their anchors; setting one
    // moves that corner alone.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const { return rect_; }
    // Sets the size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSizeWithCurrentAnchors(int axis, float size) {
        SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
    }
    // Anchors the object to one edge of the parent, inset from it, with the given size
    // along that edge's axis; the other axis is left as it is.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Recomputes the rectangle from the parent's and brings the children along; the
    // setters do this already, so only code that bypassed them needs it.
    void ForceUpdateRectTransforms();
    // Corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    Vector3 localPosition() const override;
    void set_localPosition(Vector3 p) override;
    void OnParentChanged() override;

  private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    Rect ComputeRect() const;
    // After an own value changed: the placement moved, the rectangle may have.
    void ValuesChanged();
    // Takes the rectangle the values give now; tells the object and the children when
    // it changed.
    void UpdateRect();
    void SendDimensionsChange();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    float localZ_ = 0;
    Rect rect_;
};

}  // namespace platform::scene
