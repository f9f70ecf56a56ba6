/*
 * Hands the C openers of several Lua libraries to LuaState::OpenModule, each under the name that
 * require will look up.
 */
#include "platform/lua/NativeModules.h"

extern "C" {
// C linkage keeps these names unmangled, matching the libraries' own symbols.
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace platform::lua {

void OpenNativeModules(LuaState& state) {
    state.OpenModule("lpeg", &luaopen_lpeg);
    state.OpenModule("bit", &luaopen_bit);
    state.OpenModule("socket.core", &luaopen_socket_core);
    state.OpenModule("cjson", &luaopen_cjson);
    state.OpenModule("cjson.safe", &luaopen_cjson_safe);
}

}  // namespace platform::lua
