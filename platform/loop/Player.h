#pragma once

#include <functional>
#include <memory>

#include "platform/loop/Application.h"
#include "platform/loop/Clock.h"
#include "platform/loop/FrameStage.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineRunner.h"
#include "platform/loop/StageCallbacks.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"

namespace platform::loop {

// The frame loop: runs the stages of FrameStage.h, in that order, every frame.
//
// Tests drive it with a virtual clock (Step); the runner with real time (Run).
class Player {
  public:
    explicit Player(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player& Current();
    static Player* CurrentOrNull();

    scene::World& world() { return world_; }
    const Time& time() const { return time_; }
    void set_timeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    Application& application() { return application_; }
    RoutineRunner& routines() { return routines_; }
    Clock& clock() { return *clock_; }
    // The virtual clock, or null when the player runs on real time.
    VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

    RoutineHandle StartRoutine(scene::Behaviour* owner, Routine routine);

    // Advances the virtual clock by dt seconds and runs one frame.
    void Step(double dt);
    // Runs frames until quit or frameLimit frames (negative: no limit), paced by the
    // target frame rate or vertical sync. Returns the number of frames run.
    long Run(long frameLimit = -1);
    // Runs one frame at the clock's current time.
    void RunFrame();

    bool hasFocus() const { return hasFocus_; }
    // Tells every active behaviour; frames pause without focus unless the application
    // runs in the background.
    void SetFocus(bool focus);
    // Ends the run after the current frame; behaviours hear OnApplicationQuit once.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Platform pieces plug into the frame here (the event system into Input, the
    // renderer and the views into Render, the UI system into Canvas): the callback runs
    // in every frame's stage, after the stage's own work, while the hook lives.
    [[nodiscard]] StageHook OnStage(FrameStage stage, std::function<void()> callback) {
        return stages_->Add(stage, std::move(callback));
    }

  private:
    double FramePeriod() const;
    void AdvanceTime();
    void RunStage(FrameStage stage);

    // Declared first so it goes last: objects may look the player up while they go.
    struct CurrentScope {
        explicit CurrentScope(Player* self);
        ~CurrentScope();
        Player* previous;
    };
    CurrentScope scope_;
    std::unique_ptr<Clock> clock_;
    std::shared_ptr<StageCallbacks> stages_ = std::make_shared<StageCallbacks>();
    RoutineRunner routines_;
    scene::World world_;
    Time time_;
    Application application_;
    double lastRealTime_ = 0;
    double fixedAccumulator_ = 0;
    bool hasFocus_ = true;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

}  // namespace platform::loop
