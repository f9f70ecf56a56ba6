#pragma once

#include <utility>

#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"

namespace platform::lua {

// A Lua function called with no arguments for its first result. It holds the function
// by reference; calling it after the state has closed raises LuaError.
class CallbackReturn {
  public:
    explicit CallbackReturn(LuaFunction fn) : fn_(std::move(fn)) {}
    Value Invoke() const { return fn_.Invoke<Value>(); }
    Value operator()() const { return Invoke(); }

    // The function it calls, by which the messenger knows it again.
    const LuaFunction& function() const { return fn_; }

  private:
    LuaFunction fn_;
};

}  // namespace platform::lua
