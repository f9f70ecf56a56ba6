#pragma once

#include "platform/scene/Behaviour.h"

// Placed on a scene object: when created it registers the object's reward-video
// controller (added when missing) with AdSDKManager.
class AdSdkObj : public platform::scene::Behaviour {
  protected:
    void Awake() override;
};
