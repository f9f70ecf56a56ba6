#pragma once

#include "platform/loop/Routine.h"
#include "platform/lua/LuaRef.h"

namespace platform::lua {

// A Lua function, or a coroutine not yet finished, as a frame-stepped routine for a
// behaviour to run. It runs at once up to its first yield; what it yields is its wait:
// nothing the next frame, a number that many game seconds, a wait step
// (platform.loop.WaitAwaiter, such as AppConst.WaitTenthSecond) what that says. An
// error ends it and is written to the engine log with its traceback; it also ends once
// the state has closed. std::invalid_argument for any other value.
loop::Routine ScriptRoutine(const LuaRef& routine);

}  // namespace platform::lua
