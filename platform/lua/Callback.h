#pragma once

#include <utility>

#include "platform/lua/LuaRef.h"

namespace platform::lua {

// A Lua function for framework code, called with no arguments and no result. Scripts
// build one with Callback(function() end); it holds the function by reference, and
// calling it after the state has closed raises LuaError.
class Callback {
  public:
    explicit Callback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke() const { fn_.Call(); }
    void operator()() const { Invoke(); }

    // The function it calls, by which the messenger knows it again.
    const LuaFunction& function() const { return fn_; }

  private:
    LuaFunction fn_;
};

}  // namespace platform::lua
