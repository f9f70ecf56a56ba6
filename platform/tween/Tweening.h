#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform::scene {
class Object;
}

namespace platform::tween {

// How a tween turns its progress into values. begin runs once, when the tween starts
// after its delay (getter-based tweens read their start value there); apply receives
// the eased progress: 0 at the start value, 1 at the end value, beyond 1 for the later
// loops of an incremental tween.
struct TweenPlugin {
    std::function<void()> begin;
    std::function<void(float progress)> apply;
};

// The tweening library. Tweens are stepped once per frame by the current player (a
// persistent object made on first use runs them after the other behaviours' Update, by
// its execution order); tests without frames call Update themselves.
class Tweening {
  public:
    // recycleAllByDefault: finished tweens go back to a pool instead of being freed.
    // useSafeMode: a tween whose target is gone, or whose callback fails, stops quietly.
    static void Init(bool recycleAllByDefault, bool useSafeMode);
    static bool initialized();
    static bool recycleAllByDefault();
    static bool useSafeMode();

    static constexpr Ease kDefaultEase = Ease::OutQuad;

    // A tween of a value read through getter (when the tween starts) to endValue.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    // A tween of a value from startValue to endValue.
    static Tween To(std::function<void(float)> setter, float startValue, float endValue,
                    float duration);
    // Any value type with +, - and × float (vectors): the same as the float tweens.
    template <class T>
    static Tween To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                    float duration);
    // The generic entry the typed tweens are built on.
    static Tween Create(TweenPlugin plugin, float duration);

    // Advances every tween by one frame.
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Returns the number of tweens killed.
    static int KillAll(bool complete = false);
    static int Kill(const scene::Object* target, bool complete = false);
    // Drops every tween without callbacks (the player's world is going).
    static void Clear();

    static int TotalActiveTweens();
    static int TotalPooledTweens();
};

template <class T>
Tween Tweening::To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                   float duration) {
    auto start = std::make_shared<T>();
    TweenPlugin plugin;
    plugin.begin = [getter = std::move(getter), start] { *start = getter(); };
    plugin.apply = [setter = std::move(setter), start, endValue](float progress) {
        setter(*start + (endValue - *start) * progress);
    };
    return Create(std::move(plugin), duration);
}

}  // namespace platform::tween
