/*
 * Runs Lua functions through lua_pcall and turns a failure into a LuaError that carries a
 * traceback. ProtectedCall puts the shared handler on the stack itself, while CallAbove expects
 * the caller to have pushed it before the function.
 */
#include "platform/lua/ProtectedCall.h"

#include <cstring>
#include <string>

namespace platform::lua {

int TracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (msg == nullptr) {
        // A non-string error value: describe it rather than lose it.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // An inner protected call already added its traceback; a second one would only repeat it.
    if (std::strstr(msg, kTracebackMark) != nullptr) {
        lua_pushstring(L, msg);
        return 1;
    }
    // Level 1 leaves this handler out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void PushTracebackHandler(lua_State* L) {
    // One closure per state, kept in the registry, instead of a new one per call.
    static const char key = 0;
    // Only the address of key matters, as a registry key nothing else can share.
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, &TracebackHandler);
        lua_pushlightuserdata(L, const_cast<char*>(&key));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // The function's own index: with top 5 and two arguments it is 3, and the handler takes that
    // place.
    const int base = lua_gettop(L) - nargs;
    PushTracebackHandler(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status != 0) {
        // Copied before the pop, after which Lua may free the text.
        std::string full = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_pop(L, 1);
        throw LuaError(full);
    }
}

void CallAbove(lua_State* L, int handler, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, handler) != 0) {
        std::string full = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_settop(L, handler - 1);
        throw LuaError(full);
    }
    lua_remove(L, handler);
}

}  // namespace platform::lua
