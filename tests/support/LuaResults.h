#pragma once

#include <lua.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lua/LuaState.h"

namespace wltest {

// Helpers for such scripts: err(f, ...) is the first line of the error f raises ("no
// error" when it runs), vec(v) a vector's components rounded to hundredths ("1 0.5 -2").
constexpr const char* kResultHelpers = R"(
function err(f, ...)
    local ok, msg = pcall(f, ...)
    if ok then return "no error" end
    return tostring(msg):match("[^\n]*")
end
local function round(x) return math.floor(x * 100 + 0.5) / 100 end
function vec(v)
    if v.z == nil then return string.format("%g %g", round(v.x), round(v.y)) end
    return string.format("%g %g %g", round(v.x), round(v.y), round(v.z))
end
)";

// Runs a script that records what it finds in the global table r (r.key = value) and
// gives every entry as Lua's tostring writes it. r starts empty for each script.
inline std::map<std::string, std::string> ScriptResults(platform::lua::LuaState& lua,
                                                        const std::string& code) {
    lua.DoString("r = {}\n" + code);
    lua_State* L = lua.L();
    std::map<std::string, std::string> out;
    lua_getglobal(L, "r");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, -2);
        lua_call(L, 1, 1);
        lua_pushvalue(L, -3);
        const std::string key = lua_tostring(L, -1);
        lua_pop(L, 1);
        out[key] = lua_tostring(L, -1);
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return out;
}

// Compares a script's findings with the expected text of each; a key the script never
// recorded reads "<missing>".
inline void ExpectResults(const std::map<std::string, std::string>& found,
                          const std::vector<std::pair<std::string, std::string>>& expected) {
    for (const auto& [key, value] : expected) {
        const auto it = found.find(key);
        EXPECT_EQ(it != found.end() ? it->second : "<missing>", value) << "r." << key;
    }
}

}  // namespace wltest
