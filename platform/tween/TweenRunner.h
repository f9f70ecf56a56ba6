#pragma once

#include "platform/scene/Behaviour.h"

namespace platform::tween {

// Steps the tweens once per frame; lives on a persistent object of the player's world.
// When the world goes, so do the tweens.
class TweenRunner : public scene::Behaviour {
  protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace platform::tween
