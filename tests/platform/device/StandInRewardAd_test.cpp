// The desktop reward-video stand-in sends a real SDK's events in order, each answer in
// the chosen frame after the call, or at once from a thread of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/device/StandInRewardAd.h"
#include "platform/io/Settings.h"
#include "platform/log/CaptureSink.h"

namespace {
using platform::device::AdOutcome;
using platform::device::StandInAdOptions;
using platform::device::StandInRewardAdSdk;

// Joins the events into one comma-separated string, so a single comparison checks both which
// events came and their order. The mutex is needed because the SDK may call from a thread of its
// own.
class Recorder final : public platform::device::RewardAdListener {
  public:
    void OnRewardVideoLoaded() override { Add("loaded"); }
    void OnRewardVideoCompleted() override { Add("completed"); }
    void OnAdClosed() override { Add("closed"); }
    void OnAdFailed(int code, const std::string&) override {
        Add("failed " + std::to_string(code));
    }
    // Returns the events since the last Take and empties the record, so each check sees only what
    // its own step caused.
    std::string Take() {
        const std::lock_guard lock(mutex);
        return std::exchange(events, "");
    }
    // Thread of the latest event. It is written under the mutex but read directly, so read it only
    // after JoinSenders has returned.
    std::thread::id lastThread;

  private:
    void Add(const std::string& e) {
        const std::lock_guard lock(mutex);
        events += (events.empty() ? "" : ",") + e;
        lastThread = std::this_thread::get_id();
    }
    std::mutex mutex;
    std::string events;
};

TEST(StandInRewardAdTest, EachOutcomeSendsItsEventsInTheChosenFrame) {
    const struct {
        AdOutcome outcome;
        int delay;
        const char* onLoad;
        const char* onShow;
    } cases[] = {
        {AdOutcome::Complete, 1, "loaded", "completed,closed"},
        {AdOutcome::Skip, 2, "loaded", "closed"},
        {AdOutcome::Fail, 3, "failed 20001", "failed 40002"},
        {AdOutcome::DoubleClose, 1, "loaded", "completed,closed,closed"},
        {AdOutcome::Complete, 0, "loaded", "completed,closed"},  // 0: the next frame
    };
    for (const auto& c : cases) {
        const auto recorder = std::make_shared<Recorder>();
        StandInRewardAdSdk sdk({c.outcome, c.delay, false});
        sdk.SetListener(recorder);
        // A delay of 0 waits as long as a delay of 1, so max(0, 1) gives one frame.
        const int frames = std::max(c.delay, 1);
        sdk.LoadRewardAd();
        // Stops one tick short of delivery. With a delay of 3, two ticks must stay silent and the
        // third brings the answer.
        for (int f = 1; f < frames; ++f) {
            sdk.Tick();
        }
        EXPECT_EQ(recorder->Take(), "") << c.onLoad << " came early";
        sdk.Tick();
        EXPECT_EQ(recorder->Take(), c.onLoad);
        // After a failed load there is nothing to show, so the Fail row expects the same code
        // 40002 here as the second show does in every row.
        sdk.ShowRewardAd();
        for (int f = 0; f < frames; ++f) {
            sdk.Tick();
        }
        EXPECT_EQ(recorder->Take(), c.onShow);
        // The video is used up: a second show has nothing to play.
        sdk.ShowRewardAd();
        for (int f = 0; f < frames; ++f) {
            sdk.Tick();
        }
        EXPECT_EQ(recorder->Take(), "failed 40002");
    }
}

TEST(StandInRewardAdTest, FromAThreadTheEventsComeOnAnotherThread) {
    const auto recorder = std::make_shared<Recorder>();
    StandInRewardAdSdk sdk({AdOutcome::Complete, 1, true});
    sdk.SetListener(recorder);
    sdk.LoadRewardAd();
    // No Tick is called in this test: the events come from the sender threads, and joining them
    // makes the checks independent of timing.
    sdk.JoinSenders();
    EXPECT_EQ(recorder->Take(), "loaded");
    EXPECT_NE(recorder->lastThread, std::this_thread::get_id());
    sdk.ShowRewardAd();
    sdk.JoinSenders();
    EXPECT_EQ(recorder->Take(), "completed,closed");
}

TEST(StandInRewardAdTest, AListenerThatIsGoneHearsNothing) {
    StandInRewardAdSdk sdk;
    {
        // The test's only reference to the recorder ends with this block, before the load is asked
        // for.
        const auto recorder = std::make_shared<Recorder>();
        sdk.SetListener(recorder);
    }
    sdk.LoadRewardAd();
    sdk.Tick();  // nothing to call, nothing to crash
    SUCCEED();
}

TEST(StandInRewardAdTest, SettingsChooseTheOutcome) {
    const struct {
        const char* outcome;
        const char* delay;
        AdOutcome expected;
        int expectedDelay;
        // Whether reading the settings must leave a log entry, as it does for a value that cannot
        // be used.
        bool logged;
    } cases[] = {
        {"skip", "5", AdOutcome::Skip, 5, false},
        {"double-close", "0", AdOutcome::DoubleClose, 0, false},
        {"fail", "1", AdOutcome::Fail, 1, false},
        {"sometimes", "2", AdOutcome::Complete, 2, true},
        {"complete", "-1", AdOutcome::Complete, 1, true},
        {"complete", "3x", AdOutcome::Complete, 1, true},
    };
    platform::log::Logger::Engine().SetEnabled(true);
    for (const auto& c : cases) {
        // A new sink for each row, so an entry from one row cannot satisfy the next.
        platform::log::CaptureSink log;
        platform::io::Settings settings;
        settings.Set("adOutcome", c.outcome);
        settings.Set("adDelayFrames", c.delay);
        // The two settings fall back separately: "sometimes" becomes Complete but keeps its delay
        // of 2, while "-1" and "3x" both give a delay of 1. A delay of 0 is valid and is not
        // logged.
        const StandInAdOptions o = platform::device::AdOptionsFromSettings(settings);
        EXPECT_EQ(o.outcome, c.expected) << c.outcome;
        EXPECT_EQ(o.delayFrames, c.expectedDelay) << c.delay;
        EXPECT_EQ(!log.entries().empty(), c.logged) << c.outcome << " " << c.delay;
    }
}

}  // namespace
