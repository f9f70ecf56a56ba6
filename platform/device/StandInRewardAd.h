#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/device/RewardAd.h"

namespace platform::io {
class Settings;
}

namespace platform::device {

// How the desktop stand-in's videos end.
enum class AdOutcome {
    Complete,     // loaded, played to its end, closed
    Skip,         // loaded, closed before its end
    Fail,         // the load fails
    DoubleClose,  // as Complete, with the close reported twice
};

// "complete", "skip", "fail", "double-close"; none for anything else.
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

struct StandInAdOptions {
    AdOutcome outcome = AdOutcome::Complete;
    // Each answer (the load's, the show's) arrives in the delayFrames-th Tick after the
    // call (at least the next one).
    int delayFrames = 1;
    // Answers come at once from a thread of their own instead, as a phone SDK's do.
    bool fromThread = false;
};

// Settings "adOutcome" (as ParseAdOutcome) and "adDelayFrames"; unreadable values are
// logged and the defaults kept.
StandInAdOptions AdOptionsFromSettings(const platform::io::Settings& settings);

// The reward-video SDK on a host without one: no video, but the events of a real one in
// the order a real one sends them, with the outcome chosen up front. A show without a
// loaded video fails.
class StandInRewardAdSdk final : public RewardAdSdk {
  public:
    explicit StandInRewardAdSdk(StandInAdOptions options = {});
    ~StandInRewardAdSdk() override;
    StandInRewardAdSdk(const StandInRewardAdSdk&) = delete;
    StandInRewardAdSdk& operator=(const StandInRewardAdSdk&) = delete;

    void SetListener(std::weak_ptr<RewardAdListener> listener) override;
    void LoadRewardAd() override;
    void ShowRewardAd() override;
    void Tick() override;

    const StandInAdOptions& options() const { return options_; }
    // Waits for the answers sent from threads so far (fromThread).
    void JoinSenders();

  private:
    enum class Event { Loaded, Completed, Closed, Failed, NoVideo };
    struct Due {
        std::int64_t frame;
        std::vector<Event> events;
    };
    void Send(std::vector<Event> events);
    void Deliver(const std::vector<Event>& events);

    const StandInAdOptions options_;
    std::mutex mutex_;
    std::weak_ptr<RewardAdListener> listener_;
    bool loaded_ = false;
    std::int64_t frame_ = 0;
    std::vector<Due> due_;
    std::vector<std::thread> senders_;
};

}  // namespace platform::device
