#pragma once

#include "platform/scene/Behaviour.h"

// A component whose engine callbacks are overridable hooks that do nothing by default.
class GameBehaviour : public platform::scene::Behaviour {
  public:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroyMe() {}

  protected:
    void Awake() final { OnAwake(); }
    void Start() final { OnStart(); }
    void FixedUpdate() final { OnFixedUpdate(); }
    void Update() final { OnUpdate(); }
    void LateUpdate() final { OnLateUpdate(); }
    void OnDestroy() final { OnDestroyMe(); }
};
