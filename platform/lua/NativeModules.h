#pragma once

#include "platform/lua/LuaState.h"

namespace platform::lua {

// Opens "lpeg", "bit" and "socket.core", then registers "cjson" and "cjson.safe" in
// package.loaded. Each also becomes a global the way its own opener makes one.
void OpenNativeModules(LuaState& state);

}  // namespace platform::lua
