#pragma once

#include "platform/scene/Behaviour.h"

// Placed on a scene object: when it starts it registers the object's reward-video
// controller (added when missing) with AdSDKManager.
class AdSdkObj : public platform::scene::Behaviour {
  protected:
    void Start() override;
};
