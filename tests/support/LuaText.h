#pragma once

#include <string>

#include <lua.hpp>

namespace wltest {

// A Lua global as Lua's tostring writes it, so tests compare scripts' results as text.
inline std::string GlobalText(lua_State* L, const std::string& name) {
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name.c_str());
    lua_call(L, 1, 1);
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

}  // namespace wltest
