#pragma once

#include <functional>
#include <memory>

#include "platform/device/RewardAd.h"
#include "platform/scene/Behaviour.h"

// The scene's reward-video controller: it drives the SDK and hears its listener. The
// SDK reports on threads of its own; the events wait in a locked queue that Update
// drains on the main thread, one at a time, into AdSDKManager, so nothing reaches the
// scripts from another thread.
class RewardAdController : public platform::scene::Behaviour {
  public:
    using SdkFactory = std::function<std::shared_ptr<platform::device::RewardAdSdk>()>;
    // What controllers made from now on drive (the runner's stand-in from its settings,
    // or a test's choice). Without one, the stand-in with its defaults.
    static void SetSdkFactory(SdkFactory factory);

    void LoadRewardAd();
    void ShowRewardAd();
    platform::device::RewardAdSdk& sdk();
    // Replaces the SDK this controller drives.
    void UseSdk(std::shared_ptr<platform::device::RewardAdSdk> sdk);

    class Events;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void EnsureSdk();

    std::shared_ptr<Events> events_;
    std::shared_ptr<platform::device::RewardAdSdk> sdk_;
};
