#pragma once

// An updatable object that is not a manager, kept in the registry's extension map.
class BaseObject {
  public:
    virtual ~BaseObject() = default;
    bool isOnUpdate = false;
    virtual void Initialize() = 0;
    virtual void OnUpdate(float deltaTime) = 0;
    virtual void OnDispose() = 0;
};
