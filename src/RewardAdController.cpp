/*
 * Carries reward-video events from the SDK to AdSDKManager. The SDK is chosen on first need:
 * EnsureSdk runs from Awake, from sdk() and from Update, and keeps one already set by UseSdk. The
 * SDK's callbacks only queue events; Update ticks the SDK and then empties the queue. The queue is
 * created once per controller and given to each SDK it drives, so events already waiting survive a
 * change of SDK.
 */
#include "RewardAdController.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "AdSDKManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/device/StandInRewardAd.h"
#include "platform/lua/ClassBuilder.h"

namespace {
// Guards Factory(). Both are function-local statics, built on first use, so a factory can be set
// even while other globals are still being initialized.
std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}
RewardAdController::SdkFactory& Factory() {
    static RewardAdController::SdkFactory factory;
    return factory;
}
}  // namespace

// The listener given to the SDK. Callbacks just append under the lock, which keeps the SDK's
// threads from running any game code.
class RewardAdController::Events final : public platform::device::RewardAdListener {
  public:
    enum class Kind { Loaded, Completed, Closed, Failed };
    struct Event {
        Kind kind;
        // Filled for Failed; the other kinds leave it 0 and the message empty.
        int code = 0;
        std::string message;
    };

    void OnRewardVideoLoaded() override { Push({Kind::Loaded, 0, {}}); }
    void OnRewardVideoCompleted() override { Push({Kind::Completed, 0, {}}); }
    void OnAdClosed() override { Push({Kind::Closed, 0, {}}); }
    void OnAdFailed(int code, const std::string& message) override {
        Push({Kind::Failed, code, message});
    }

    // Moves the event out and drops the lock before returning, so handling it neither blocks the
    // SDK's threads nor deadlocks if the handler causes another event. An empty queue gives
    // nullopt, which ends the loop in Update.
    std::optional<Event> Pop() {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return std::nullopt;
        }
        Event e = std::move(queue_.front());
        queue_.pop_front();
        return e;
    }

  private:
    void Push(Event e) {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(e));
    }
    std::mutex mutex_;
    std::deque<Event> queue_;
};

void RewardAdController::SetSdkFactory(SdkFactory factory) {
    const std::lock_guard lock(FactoryMutex());
    Factory() = std::move(factory);
}

void RewardAdController::Awake() {
    EnsureSdk();
}

void RewardAdController::EnsureSdk() {
    if (!events_) {
        events_ = std::make_shared<Events>();
    }
    if (sdk_) {
        return;
    }
    SdkFactory factory;
    {
        // Copies the factory under the lock and calls it after release, so a factory that itself
        // calls SetSdkFactory does not lock the same mutex twice.
        const std::lock_guard lock(FactoryMutex());
        factory = Factory();
    }
    auto sdk = factory ? factory() : nullptr;
    UseSdk(sdk ? std::move(sdk) : std::make_shared<platform::device::StandInRewardAdSdk>());
}

void RewardAdController::UseSdk(std::shared_ptr<platform::device::RewardAdSdk> sdk) {
    // UseSdk may run before Awake, so the queue may not exist yet. A null sdk is accepted; the
    // next EnsureSdk then makes one.
    if (!events_) {
        events_ = std::make_shared<Events>();
    }
    sdk_ = std::move(sdk);
    if (sdk_) {
        sdk_->SetListener(events_);
    }
}

// Creates the SDK if needed, so it can be called before Awake. Do not keep the reference across
// UseSdk, which may release the object.
platform::device::RewardAdSdk& RewardAdController::sdk() {
    EnsureSdk();
    return *sdk_;
}

void RewardAdController::LoadRewardAd() {
    sdk().LoadRewardAd();
}

void RewardAdController::ShowRewardAd() {
    sdk().ShowRewardAd();
}

void RewardAdController::Update() {
    EnsureSdk();
    // Ticked before the queue is drained, so events raised during the tick are handled in this
    // same frame.
    sdk_->Tick();
    auto& manager = AdSDKManager::Instance();
    // One event at a time: a script error in the reward leaves the rest for next frame.
    while (const auto e = events_->Pop()) {
        switch (e->kind) {
            case Events::Kind::Loaded:
                manager.OnRewardVideoLoaded();
                break;
            case Events::Kind::Completed:
                manager.SetAdsShowComp();
                break;
            case Events::Kind::Closed:
                manager.OnShowAdEnd();
                break;
            case Events::Kind::Failed:
                // SDK errors stay here: logged, and the flow ends without a reward.
                core::gameutil::DebuggerUtil::LogError(
                    "RewardAdController->reward video failed: code={0},msg={1}",
                    {std::to_string(e->code), e->message});
                manager.OnRewardAdFailed();
                break;
        }
    }
}

WL_DECLARE_CLASS(RewardAdController, "RewardAdController") {
    c.Base<platform::scene::Behaviour>();
}
