#pragma once

namespace core::manager {

// A manager in the registry; updated each frame only while isOnUpdate is set.
class BaseManager {
  public:
    virtual ~BaseManager() = default;
    bool isOnUpdate = false;
    virtual void Initialize() = 0;
    virtual void OnUpdate(float deltaTime) = 0;
    virtual void OnDispose() = 0;
    // The application gained or lost focus (the registry tells every manager).
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
};

}  // namespace core::manager
