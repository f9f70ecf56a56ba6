#pragma once

#include <memory>
#include <string>

namespace platform::device {

// What a reward-video SDK reports. SDKs call from threads of their own, so whoever
// listens hands the events to the main thread itself.
class RewardAdListener {
  public:
    virtual ~RewardAdListener() = default;
    virtual void OnRewardVideoLoaded() = 0;
    // The video played to its end.
    virtual void OnRewardVideoCompleted() = 0;
    virtual void OnAdClosed() = 0;
    virtual void OnAdFailed(int code, const std::string& message) = 0;
};

// A reward-video SDK: load a video, show the loaded one; the outcome comes back
// through the listener.
class RewardAdSdk {
  public:
    virtual ~RewardAdSdk() = default;
    // Held weakly: a listener that is gone hears nothing.
    virtual void SetListener(std::weak_ptr<RewardAdListener> listener) = 0;
    virtual void LoadRewardAd() = 0;
    virtual void ShowRewardAd() = 0;
    // Once a frame on the main thread, for SDKs that deliver on frames.
    virtual void Tick() {}
};

}  // namespace platform::device
