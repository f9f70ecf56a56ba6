#pragma once

#include <lua.hpp>

#include "platform/lua/LuaError.h"

namespace platform::lua {

// Calls the function below nargs arguments on L's stack through pcall with the
// traceback handler; leaves nresults results (LUA_MULTRET: all). Throws LuaError.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The message handler: adds the traceback to the error message once.
int TracebackHandler(lua_State* L);
// Pushes the state's one handler closure.
void PushTracebackHandler(lua_State* L);
// Calls the function above the handler at index handler; on success the handler is
// removed and the results stay; on error the stack goes back below the handler and
// LuaError is thrown.
void CallAbove(lua_State* L, int handler, int nargs, int nresults);

}  // namespace platform::lua
