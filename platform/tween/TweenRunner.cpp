/*
 * Hands each frame's scaled and unscaled time to Tweening::Update, where each tween takes the one
 * it is set to, and drops them all when the behaviour is destroyed.
 */
#include "platform/tween/TweenRunner.h"

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/tween/Tweening.h"

namespace platform::tween {

void TweenRunner::Update() {
    const auto& time = loop::Player::Current().time();
    Tweening::Update(static_cast<float>(time.deltaTime),
                     static_cast<float>(time.unscaledDeltaTime));
}

void TweenRunner::OnDestroy() {
    Tweening::Clear();
}

}  // namespace platform::tween

WL_DECLARE_CLASS(platform::tween::TweenRunner, "platform.tween.TweenRunner") {
    c.Base<platform::scene::Behaviour>();
}
