#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/CanvasUpdateRegistry.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

class Canvas;

// Clips the graphics below it to its rectangle, without a stencil: each canvas pass it
// hands every graphic below its clip rectangle in the root canvas's space (the overlap
// with the masks above it), culls those wholly outside, and a point outside it hits
// nothing below it. A nested RectMask2D clips its own part of the tree.
class RectMask2D : public scene::Behaviour, public IClipper {
  public:
    // Shrinks the rectangle from its edges: left, bottom, right, top.
    math::Vector4 padding;
    // How far in from the edges the clipped graphics fade out.
    math::Vector2 softness;

    // The padded rectangle in the root canvas's space, overlapped with the masks above.
    math::Rect canvasRect() const;
    bool IsRaycastLocationValid(math::Vector2 screenPoint, const render::Camera* eventCamera) const;
    void PerformClipping() override;
    ~RectMask2D() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

  private:
    // The padded rectangle in the object's own space.
    math::Rect PaddedRect() const;
    // The padded rectangle in the root canvas's space, this mask alone.
    math::Rect OwnCanvasRect(const Canvas& root) const;
    void ClearBelow();
};

}  // namespace platform::ui
