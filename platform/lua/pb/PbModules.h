#pragma once

#include "platform/lua/LuaState.h"

namespace platform::lua {

// Our "pb" over libprotobuf's descriptor pool and dynamic messages, with the
// sub-modules "pb.io", "pb.conv", "pb.buffer" and "pb.slice"; all made available to
// require through package.preload. docs/lua-runtime.md lists what they cover.
void PreloadPbModules(LuaState& state);

int OpenPb(lua_State* L);
int OpenPbIo(lua_State* L);
int OpenPbConv(lua_State* L);
int OpenPbBuffer(lua_State* L);
int OpenPbSlice(lua_State* L);

}  // namespace platform::lua
