#pragma once

#include <utility>

#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"

namespace platform::lua {

// A Lua function called with an argument array, passed as one table. It holds the
// function by reference; calling it after the state has closed raises LuaError.
class LuaCallback {
  public:
    explicit LuaCallback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke(const Args& args) const { fn_.Call(args); }
    void operator()(const Args& args) const { Invoke(args); }

  private:
    LuaFunction fn_;
};

}  // namespace platform::lua
