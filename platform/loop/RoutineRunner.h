#pragma once

#include <memory>
#include <vector>

#include "platform/loop/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform::loop {

// Advances the started routines once per frame. A routine belongs to a behaviour and
// stops with it (owner destroyed or its object inactive).
class RoutineRunner {
  public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineHandle Start(scene::Behaviour* owner, Routine routine, double gameTime, double realTime,
                        long frame);
    void StopAll(const scene::Behaviour* owner);

    // Resumes the routines whose wait is over: after Update for frame, time and
    // condition waits; at the end of the frame for end-of-frame waits.
    void ResumeAfterUpdate(double gameTime, double realTime, long frame);
    void ResumeAtEndOfFrame(double gameTime, double realTime, long frame);

    std::size_t count() const { return active_.size() + starting_.size(); }

  private:
    struct Entry {
        Routine::Handle handle;
        scene::Ref<scene::Behaviour> owner;
        const scene::Behaviour* ownerKey = nullptr;
        std::shared_ptr<bool> running;
        long readyFrame = 0;
        double readyGameTime = 0;
        double readyRealTime = 0;
    };
    // Runs the routine until its next wait; false when it is finished.
    bool Step(Entry& e, double gameTime, double realTime, long frame, bool endPhase);
    void Arm(Entry& e, double gameTime, double realTime, long frame, bool endPhase);
    bool Ready(const Entry& e, double gameTime, double realTime, long frame, bool endOfFrame) const;
    void Resume(bool endOfFrame, double gameTime, double realTime, long frame);
    static void Destroy(Entry& e);

    std::vector<Entry> active_;
    std::vector<Entry> starting_;  // started while the list was being walked
    bool walking_ = false;
    bool inEndPhase_ = false;
};

}  // namespace platform::loop
