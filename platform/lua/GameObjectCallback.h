#pragma once

#include <utility>

#include "platform/lua/LuaRef.h"
#include "platform/scene/GameObject.h"

namespace platform::lua {

// A Lua function called with a scene object. It holds the function by reference;
// calling it after the state has closed raises LuaError.
class GameObjectCallback {
  public:
    explicit GameObjectCallback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke(scene::GameObject* go) const { fn_.Call(go); }
    void operator()(scene::GameObject* go) const { Invoke(go); }

    // The function it calls, by which the messenger knows it again.
    const LuaFunction& function() const { return fn_; }

  private:
    LuaFunction fn_;
};

}  // namespace platform::lua
