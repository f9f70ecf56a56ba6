/*
 * Plays the part of a reward-video SDK without showing a video: load and show calls become
 * listener events chosen by the options. LoadRewardAd and ShowRewardAd pass a list of events to
 * Send, which queues it for a later Tick or starts a thread for it, and both ways end in Deliver.
 * The loaded flag is set when a load's answer is delivered and used up by a show, so a show needs
 * such a delivery before it. One mutex guards the state that changes, and it is released before
 * the listener is called.
 */
#include "platform/device/StandInRewardAd.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "platform/io/Settings.h"
#include "platform/log/Log.h"

namespace platform::device {

std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
    if (text == "complete") {
        return AdOutcome::Complete;
    }
    if (text == "skip") {
        return AdOutcome::Skip;
    }
    if (text == "fail") {
        return AdOutcome::Fail;
    }
    if (text == "double-close") {
        return AdOutcome::DoubleClose;
    }
    return std::nullopt;
}

StandInAdOptions AdOptionsFromSettings(const platform::io::Settings& settings) {
    StandInAdOptions options;
    if (const auto outcome = settings.Find("adOutcome")) {
        if (const auto parsed = ParseAdOutcome(*outcome)) {
            options.outcome = *parsed;
        } else {
            platform::log::Error(
                "the setting adOutcome must be complete, skip, fail or "
                "double-close; complete is used");
        }
    }
    if (const auto delay = settings.Find("adDelayFrames")) {
        int frames = 0;
        const auto [end, ec] =
            std::from_chars(delay->data(), delay->data() + delay->size(), frames);
        // from_chars stops at the first character it cannot use, so the end check refuses "3x"; ec
        // reports text without a number or one too large for an int. 0 is accepted here, and Send
        // raises it to 1.
        if (ec == std::errc{} && end == delay->data() + delay->size() && frames >= 0) {
            options.delayFrames = frames;
        } else {
            platform::log::Error("the setting adDelayFrames must be a frame count; 1 is used");
        }
    }
    return options;
}

StandInRewardAdSdk::StandInRewardAdSdk(StandInAdOptions options) : options_(options) {}

StandInRewardAdSdk::~StandInRewardAdSdk() {
    // Sender threads use this object, so they must finish before its members are destroyed.
    JoinSenders();
}

void StandInRewardAdSdk::JoinSenders() {
    std::vector<std::thread> senders;
    {
        const std::lock_guard lock(mutex_);
        // Swapped out under the lock and joined without it: Deliver takes the same mutex, so
        // joining with it held would deadlock.
        senders.swap(senders_);
    }
    for (auto& t : senders) {
        t.join();
    }
}

void StandInRewardAdSdk::SetListener(std::weak_ptr<RewardAdListener> listener) {
    const std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void StandInRewardAdSdk::LoadRewardAd() {
    Send({options_.outcome == AdOutcome::Fail ? Event::Failed : Event::Loaded});
}

void StandInRewardAdSdk::ShowRewardAd() {
    bool loaded = false;
    {
        const std::lock_guard lock(mutex_);
        // Read and cleared in one locked step, so one loaded video serves one show.
        loaded = std::exchange(loaded_, false);
    }
    if (!loaded) {
        Send({Event::NoVideo});
        return;
    }
    switch (options_.outcome) {
        case AdOutcome::Complete:
            Send({Event::Completed, Event::Closed});
            break;
        case AdOutcome::Skip:
            Send({Event::Closed});
            break;
        case AdOutcome::DoubleClose:
            Send({Event::Completed, Event::Closed, Event::Closed});
            break;
        case AdOutcome::Fail:
            Send({Event::NoVideo});
            break;
    }
}

void StandInRewardAdSdk::Send(std::vector<Event> events) {
    if (options_.fromThread) {
        std::thread sender([this, events = std::move(events)] { Deliver(events); });
        const std::lock_guard lock(mutex_);
        senders_.push_back(std::move(sender));
        return;
    }
    const std::lock_guard lock(mutex_);
    // With frame_ at 10 and delayFrames at 3 the events are due at 13, the third Tick from now.
    due_.push_back({frame_ + std::max(options_.delayFrames, 1), std::move(events)});
}

void StandInRewardAdSdk::Tick() {
    std::vector<std::vector<Event>> now;
    {
        const std::lock_guard lock(mutex_);
        ++frame_;
        // Entries still to come move to the front and due ones to the back. The stable order means
        // that answers due in the same Tick go out in the order they were sent.
        auto split = std::stable_partition(due_.begin(), due_.end(),
                                           [this](const Due& d) { return d.frame > frame_; });
        for (auto it = split; it != due_.end(); ++it) {
            now.push_back(std::move(it->events));
        }
        due_.erase(split, due_.end());
    }
    // The lock is free here, so a listener may load or show from its callback; what that queues
    // waits for a later Tick.
    for (const auto& events : now) {
        Deliver(events);
    }
}

void StandInRewardAdSdk::Deliver(const std::vector<Event>& events) {
    std::shared_ptr<RewardAdListener> listener;
    {
        const std::lock_guard lock(mutex_);
        listener = listener_.lock();
        // Set before the listener hears of it, so OnRewardVideoLoaded can call ShowRewardAd at
        // once. It is set even when no listener is left.
        if (!events.empty() && events.front() == Event::Loaded) {
            loaded_ = true;
        }
    }
    if (!listener) {
        return;
    }
    for (const Event e : events) {
        switch (e) {
            case Event::Loaded:
                listener->OnRewardVideoLoaded();
                break;
            case Event::Completed:
                listener->OnRewardVideoCompleted();
                break;
            case Event::Closed:
                listener->OnAdClosed();
                break;
            case Event::Failed:
                listener->OnAdFailed(20001, "no reward video to load (stand-in)");
                break;
            case Event::NoVideo:
                listener->OnAdFailed(40002, "no loaded reward video to show (stand-in)");
                break;
        }
    }
}

}  // namespace platform::device
