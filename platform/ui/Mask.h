#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

class Graphic;

// Masks the graphics below it by the shape of the graphic on its own object, through
// the stencil: the mask graphic writes its shape, the graphics below draw only where it
// was written, and the shape is cleared after them. Masks inside masks test and write
// one stencil bit more each. With showMaskGraphic off the mask graphic writes the
// stencil but no colour. A point outside the mask graphic hits nothing below it.
class Mask : public scene::Behaviour {
  public:
    bool showMaskGraphic = true;

    // The graphic whose shape masks; none leaves the mask without effect.
    Graphic* graphic() const;
    // Whether it masks now: enabled, active, with a graphic.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(math::Vector2 screenPoint, const render::Camera* eventCamera) const;
    // How many masks draw the stencil at and above go, up to the canvas that sorts it.
    static int StencilDepth(const scene::GameObject* go);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::ui
