#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace platform::scene {
class Object;
}

namespace platform::tween {

enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // every other loop runs backwards
    Incremental,  // every loop goes on from where the last one ended
};

// A handle to a running tween. Handles are cheap to copy and never dangle: once the
// tween was killed (or finished, or its storage reused for another tween) the handle
// reads inactive and every call on it does nothing.
class Tween {
  public:
    Tween() = default;

    bool IsActive() const;
    bool IsPlaying() const;
    // Finished all its loops (only seen on a tween that is not killed at the end).
    bool IsComplete() const;

    // Seconds to wait before the first step.
    Tween& SetDelay(float seconds);
    // loops: the number of runs, -1 for no end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    // In safe mode a tween stops quietly, without callbacks, once its target is gone.
    Tween& SetTarget(const scene::Object* target);
    // With true the tween runs on unscaled time.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Whether the tween's storage goes back to the pool when it is killed.
    Tween& SetRecyclable(bool recyclable);
    // With false a finished tween stays (paused at its end) until killed.
    Tween& SetAutoKill(bool autoKill);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Pause();
    void Play();
    // Jumps to the end: the end value, the complete callback, then the kill unless auto
    // kill is off.
    void Complete();
    // Stops the tween; with complete it first jumps to the end as Complete does.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

  private:
    friend class Tweening;
    Tween(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0: never pointed at a tween
};

}  // namespace platform::tween
