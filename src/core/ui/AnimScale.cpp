/*
 * Shrinks a transform on press and restores its saved scale on release.
 */
#include "core/ui/AnimScale.h"

namespace core::ui {

void AnimScale::Init(platform::scene::Transform* target) {
    target_ = target;
    if (target != nullptr) {
        original_ = target->localScale();
    }
}

void AnimScale::clickScale() {
    auto* t = target_.get();
    if (t == nullptr) {
        return;
    }
    // Saved on the first press only: a repeated press would otherwise store the shrunken 0.9 as
    // the original 1.
    if (!pressed_) {
        original_ = t->localScale();
    }
    pressed_ = true;
    t->set_localScale(
        {original_.x * kPressedScale, original_.y * kPressedScale, original_.z * kPressedScale});
}

void AnimScale::reClickScale() {
    if (auto* t = target_.get(); t != nullptr && pressed_) {
        t->set_localScale(original_);
    }
    pressed_ = false;
}

}  // namespace core::ui
