#pragma once

namespace platform::tween {

// Global settings of the tweening library.
class Tweening {
  public:
    // recycleAllByDefault: finished tweens go back to a pool instead of being freed.
    // useSafeMode: a tween whose target is gone stops quietly instead of failing.
    static void Init(bool recycleAllByDefault, bool useSafeMode);
    static bool initialized();
    static bool recycleAllByDefault();
    static bool useSafeMode();
};

}  // namespace platform::tween
