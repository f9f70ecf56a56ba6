#pragma once

#include "platform/lua/LuaRef.h"
#include "platform/scene/Behaviour.h"

namespace Client::ObjBehaviour {

// Calls a Lua function, without arguments, at each moment of its object's life that has
// one set.
class LuaBehaviourPatch : public platform::scene::Behaviour {
  public:
    platform::lua::LuaRef awake, start, update, fixedUpdate, lateUpdate, onEnable, onDisable,
        onDestroy;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Client::ObjBehaviour
