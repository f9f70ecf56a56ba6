/*
 * Drives coroutines through their waits, with a running flag in each entry shared with the handle
 * that Start gives out. Start runs a routine to its first wait, and Arm records when that wait may
 * end. Both per-frame passes go through Resume, which drops dead entries, asks Ready about the
 * rest and calls Step, which arms the next wait. Routines started during a pass are parked in
 * starting_ and join active_ when it ends, so the list being walked does not grow and references
 * into it stay valid.
 */
#include "platform/loop/RoutineRunner.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform::loop {

RoutineRunner::~RoutineRunner() {
    for (auto& e : active_) {
        Destroy(e);
    }
    for (auto& e : starting_) {
        Destroy(e);
    }
}

// Clearing the handle makes a second call harmless, and a null handle is also how Resume finds the
// entries to erase after its walk.
void RoutineRunner::Destroy(Entry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    if (e.running) {
        *e.running = false;
    }
}

RoutineHandle RoutineRunner::Start(scene::Behaviour* owner, Routine routine, double gameTime,
                                   double realTime, long frame) {
    Entry e;
    e.handle = routine.Release();
    e.owner = owner;
    e.ownerKey = owner;
    e.running = std::make_shared<bool>(true);
    RoutineHandle handle(e.running);
    if (!e.handle) {
        *e.running = false;
        return handle;
    }
    // The engine runs a new routine at once, up to its first wait.
    if (!Step(e, gameTime, realTime, frame, inEndPhase_)) {
        Destroy(e);
        return handle;
    }
    (walking_ ? starting_ : active_).push_back(std::move(e));
    return handle;
}

// Only clears the flags and leaves the coroutine frames to the next Resume pass, so a running
// routine can stop its owner's routines, itself included, without its frame being destroyed under
// it.
void RoutineRunner::StopAll(const scene::Behaviour* owner) {
    for (auto& e : active_) {
        if (e.ownerKey == owner && e.running) {
            *e.running = false;
        }
    }
    for (auto& e : starting_) {
        if (e.ownerKey == owner && e.running) {
            *e.running = false;
        }
    }
}

void RoutineRunner::Arm(Entry& e, double gameTime, double realTime, long frame, bool endPhase) {
    const WaitCondition& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitCondition::Kind::NextFrame:
        case WaitCondition::Kind::Until:
            e.readyFrame = frame + 1;
            break;
        case WaitCondition::Kind::Frames:
            e.readyFrame = frame + w.frames;
            break;
        case WaitCondition::Kind::Seconds:
            // The one-frame minimum keeps a zero-second wait from ending in the same frame.
            // Waiting 0.5 s at game time 10 in frame 7 gives frame 8 and time 10.5, and both must
            // be reached.
            e.readyFrame = frame + 1;
            e.readyGameTime = gameTime + w.seconds;
            break;
        case WaitCondition::Kind::RealSeconds:
            e.readyFrame = frame + 1;
            e.readyRealTime = realTime + w.seconds;
            break;
        case WaitCondition::Kind::EndOfFrame:
            // Waiting for the end of the frame from the end of a frame means the next one.
            e.readyFrame = endPhase ? frame + 1 : frame;
            break;
    }
}

bool RoutineRunner::Step(Entry& e, double gameTime, double realTime, long frame, bool endPhase) {
    e.handle.resume();
    if (e.handle.done()) {
        // A routine that failed is done as well, so its error is reported once and the entry is
        // then removed like a finished one.
        if (const auto error = e.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                scene::World::ReportCallbackError(e.owner.get(), "routine", ex.what());
            } catch (...) {
                scene::World::ReportCallbackError(e.owner.get(), "routine", "unknown error");
            }
        }
        return false;
    }
    Arm(e, gameTime, realTime, frame, endPhase);
    return true;
}

bool RoutineRunner::Ready(const Entry& e, double gameTime, double realTime, long frame,
                          bool endOfFrame) const {
    const WaitCondition& w = e.handle.promise().wait;
    const bool endWait = w.kind == WaitCondition::Kind::EndOfFrame;
    if (endWait != endOfFrame || frame < e.readyFrame) {
        return false;
    }
    switch (w.kind) {
        case WaitCondition::Kind::Seconds:
            return gameTime >= e.readyGameTime;
        case WaitCondition::Kind::RealSeconds:
            return realTime >= e.readyRealTime;
        case WaitCondition::Kind::Until:
            // Evaluated only from the frame after the wait began; an empty condition counts as
            // met.
            return !w.until || w.until();
        default:
            return true;
    }
}

void RoutineRunner::Resume(bool endOfFrame, double gameTime, double realTime, long frame) {
    walking_ = true;
    inEndPhase_ = endOfFrame;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Entry& e = active_[i];
        const scene::Behaviour* owner = e.owner.get();
        // Checked in both passes before the wait is looked at, so deactivating the object ends its
        // routines for good at the next pass instead of pausing them.
        if (!*e.running || owner == nullptr || !owner->gameObject()->activeInHierarchy()) {
            Destroy(e);
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(e, gameTime, realTime, frame, endOfFrame);
        } catch (const std::exception& ex) {
            scene::World::ReportCallbackError(owner, "routine condition", ex.what());
            Destroy(e);
            continue;
        }
        if (ready && !Step(e, gameTime, realTime, frame, endOfFrame)) {
            Destroy(e);
        }
    }
    walking_ = false;
    inEndPhase_ = false;
    std::erase_if(active_, [](const Entry& en) { return !en.handle; });
    for (auto& e : starting_) {
        active_.push_back(std::move(e));
    }
    starting_.clear();
}

void RoutineRunner::ResumeAfterUpdate(double gameTime, double realTime, long frame) {
    Resume(false, gameTime, realTime, frame);
}

void RoutineRunner::ResumeAtEndOfFrame(double gameTime, double realTime, long frame) {
    Resume(true, gameTime, realTime, frame);
}

}  // namespace platform::loop
