#pragma once

#include "platform/scene/Component.h"

namespace platform::loop {
class Routine;
class RoutineHandle;
}  // namespace platform::loop

namespace platform::scene {

// A component with an enabled switch and the per-frame hooks.
//
// Order for one component: Awake (first time its object is active in the hierarchy),
// OnEnable (each time it becomes active and enabled), Start (once, before its first
// Update), FixedUpdate / Update / LateUpdate every frame while active and enabled,
// OnDisable (each time it stops being so), OnDestroy.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const { return enableSent_; }
    bool started() const { return started_; }

    // Frame-stepped routines owned by this behaviour; they stop when it is disabled or
    // destroyed, as the engine's do.
    loop::RoutineHandle StartRoutine(loop::Routine routine);
    void StopAllRoutines();

  protected:
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    void RefreshEnabledState() override;

  private:
    friend class World;
    bool enabled_ = true;
    bool enableSent_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace platform::scene
