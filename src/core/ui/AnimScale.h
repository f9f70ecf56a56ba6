#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace core::ui {

// The press feedback of a pointer listener: the transform shrinks while pressed and
// returns on release.
class AnimScale {
  public:
    static constexpr float kPressedScale = 0.9f;

    void Init(platform::scene::Transform* target);
    void clickScale();
    void reClickScale();
    // Back to the original scale at once.
    void Recover() { reClickScale(); }
    bool pressed() const { return pressed_; }

  private:
    platform::scene::Ref<platform::scene::Transform> target_;
    platform::math::Vector3 original_{1, 1, 1};
    bool pressed_ = false;
};

}  // namespace core::ui
