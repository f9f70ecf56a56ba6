/*
 * Drives the frame loop: Step and Run both lead to RunFrame, which moves time on once and then
 * walks the stages, so a frame's stages work with the delta computed at its start. Run adds pacing
 * and the pause without focus, while Step moves a virtual clock first. Quit only raises a flag:
 * the Quit stage turns it into a single broadcast, and Run stops before its next frame.
 */
#include "platform/loop/Player.h"

#include <algorithm>
#include <stdexcept>

namespace platform::loop {
namespace {
Player* current = nullptr;
}

// A newer player takes over as the current one and hands the place back when it goes, so players
// that overlap must be destroyed in reverse order of creation.
Player::CurrentScope::CurrentScope(Player* self) : previous(current) {
    current = self;
}
Player::CurrentScope::~CurrentScope() {
    current = previous;
}

Player::Player(std::unique_ptr<Clock> clock) : scope_(this), clock_(std::move(clock)) {
    world_.MakeCurrent();
    // Without this starting point, a clock already reading 100 would give the first frame a real
    // delta of 100 seconds.
    lastRealTime_ = clock_->Now();
}

Player::~Player() = default;

Player& Player::Current() {
    if (current == nullptr) {
        throw std::logic_error("no player: create a platform::loop::Player first");
    }
    return *current;
}

Player* Player::CurrentOrNull() {
    return current;
}

RoutineHandle Player::StartRoutine(scene::Behaviour* owner, Routine routine) {
    return routines_.Start(owner, std::move(routine), time_.time, time_.unscaledTime,
                           time_.frameCount);
}

void Player::Step(double dt) {
    if (VirtualClock* v = virtualClock()) {
        v->Advance(dt);
    }
    RunFrame();
}

void Player::RunFrame() {
    AdvanceTime();
    for (const FrameStage stage : kFrameStages) {
        RunStage(stage);
    }
}

void Player::AdvanceTime() {
    const double now = clock_->Now();
    const double realDelta = std::max(0.0, now - lastRealTime_);
    lastRealTime_ = now;
    // Only the game's clocks are capped. With a maximum of 0.1 and a time scale of 0.5, a 2-second
    // stall adds 0.1 to unscaledTime and 0.05 to time, but 2 to realtimeSinceStartup.
    const double delta = std::min(realDelta, time_.maximumDeltaTime);

    time_.frameCount += 1;
    time_.unscaledDeltaTime = delta;
    time_.deltaTime = delta * time_.timeScale;
    time_.unscaledTime += delta;
    time_.realtimeSinceStartup += realDelta;
    time_.time += time_.deltaTime;
}

void Player::RunStage(FrameStage stage) {
    switch (stage) {
        case FrameStage::Input:
        case FrameStage::Canvas:
        case FrameStage::Render:
            break;  // the stage is its callbacks
        case FrameStage::Start:
            world_.RunPendingStarts();
            break;
        case FrameStage::FixedUpdate:
            fixedAccumulator_ += time_.deltaTime;
            // What is left over carries to the next frame: with a step of 0.25 and frames of
            // 0.375, the first frame runs one step and keeps 0.125, the second runs two. A step of
            // zero or less runs none, where it would otherwise loop forever.
            while (time_.fixedDeltaTime > 0 && fixedAccumulator_ >= time_.fixedDeltaTime) {
                fixedAccumulator_ -= time_.fixedDeltaTime;
                world_.RunPass(scene::World::Pass::FixedUpdate);
                stages_->Run(stage);
            }
            return;  // the callbacks ran after each step
        case FrameStage::Update:
            world_.RunPass(scene::World::Pass::Update);
            break;
        case FrameStage::Routines:
            routines_.ResumeAfterUpdate(time_.time, time_.unscaledTime, time_.frameCount);
            break;
        case FrameStage::LateUpdate:
            world_.RunPass(scene::World::Pass::LateUpdate);
            break;
        case FrameStage::EndOfFrame:
            routines_.ResumeAtEndOfFrame(time_.time, time_.unscaledTime, time_.frameCount);
            break;
        case FrameStage::Destroy:
            world_.ProcessDestroys();
            break;
        case FrameStage::Quit:
            // Returning here also skips the stage's callbacks, so they run once, in the frame that
            // broadcasts the quit.
            if (!quitRequested_ || quitSent_) {
                return;
            }
            quitSent_ = true;
            world_.BroadcastQuit();
            break;
    }
    stages_->Run(stage);
}

double Player::FramePeriod() const {
    // Vertical sync outranks the target rate: a count of 2 gives 2/60 of a second whatever
    // targetFrameRate says. Zero means no waiting.
    if (application_.vSyncCount > 0) {
        return application_.vSyncCount / 60.0;
    }
    if (application_.targetFrameRate > 0) {
        return 1.0 / application_.targetFrameRate;
    }
    return 0;
}

long Player::Run(long frameLimit) {
    long frames = 0;
    double next = clock_->Now();
    while (!quitRequested_ && (frameLimit < 0 || frames < frameLimit)) {
        const double period = FramePeriod();
        if (!hasFocus_ && !application_.runInBackground) {
            // Paused in the background: frames wait for the focus to return.
            next = clock_->Now() + 0.1;
            clock_->SleepUntil(next);
            continue;
        }
        RunFrame();
        ++frames;
        // Counting from the last deadline rather than from now keeps small oversleeps from adding
        // up.
        next += period;
        const double now = clock_->Now();
        if (next < now) {
            next = now;  // late frames do not pile up
        }
        clock_->SleepUntil(next);
    }
    return frames;
}

void Player::SetFocus(bool focus) {
    if (hasFocus_ == focus) {
        return;
    }
    hasFocus_ = focus;
    world_.BroadcastFocus(focus);
}

void Player::Quit() {
    quitRequested_ = true;
}

}  // namespace platform::loop
