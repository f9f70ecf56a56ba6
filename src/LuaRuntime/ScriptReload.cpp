#include "LuaRuntime/ScriptReload.h"

#include <lua.hpp>
#include <map>
#include <set>

#include "LuaRuntime/LuaManager.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/ProtectedCall.h"

namespace LuaRuntime {
namespace {

namespace fs = std::filesystem;

std::string Normal(const fs::path& path) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(path, ec);
    return (ec ? path : full).lexically_normal().generic_string();
}

// Compiles the script's current text only to see that it does; the message names the
// file and line as Lua gives them ("file:line: message").
bool Compiles(LuaManager& manager, const std::string& name, std::string& error) {
    std::optional<std::string> text;
    try {
        text = manager.loader->ReadFile(name);
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
        return false;
    }
    if (!text) {
        error = name + ": the file is gone";
        return false;
    }
    lua_State* L = manager.lua->L();
    const std::string chunk = "@" + manager.loader->ChunkName(name);
    const bool ok = luaL_loadbuffer(L, text->data(), text->size(), chunk.c_str()) == 0;
    if (!ok) {
        error = lua_isstring(L, -1) ? lua_tostring(L, -1) : name + ": does not compile";
    }
    lua_pop(L, 1);
    return ok;
}

// Drops package.loaded[name]; true when it was there.
bool Unload(lua_State* L, const std::string& name) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_getfield(L, -1, name.c_str());
    const bool loaded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (loaded) {
        lua_pushnil(L);
        lua_setfield(L, -2, name.c_str());
    }
    lua_pop(L, 2);
    return loaded;
}

// The names reloading found required once; a require that failed since left no mark in
// package.loaded, yet the file is still a module to require again.
constexpr const char* kRequired = "wl.reload.required";

bool KnownRequired(lua_State* L, const std::string& name, bool mark) {
    lua_getfield(L, LUA_REGISTRYINDEX, kRequired);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kRequired);
    }
    if (mark) {
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, name.c_str());
    }
    lua_getfield(L, -1, name.c_str());
    const bool known = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return known;
}

void CallOnReload(LuaManager& manager, const std::vector<std::string>& modules) {
    lua_State* L = manager.lua->L();
    const int top = lua_gettop(L);
    lua_getglobal(L, "OnReload");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_createtable(L, static_cast<int>(modules.size()), 0);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        lua_pushlstring(L, modules[i].data(), modules[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    try {
        platform::lua::ProtectedCall(L, 1, 0);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    lua_settop(L, top);
}

}  // namespace

ScriptReload ReloadScripts(LuaManager& manager, const std::vector<fs::path>& changedFiles) {
    ScriptReload result;
    std::set<std::string> changed;
    for (const auto& file : changedFiles) {
        changed.insert(Normal(file));
    }
    // One name per file, the first it was asked under; every name of it leaves the cache.
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [name, file] : manager.loader->filesRead()) {
        if (changed.count(Normal(file)) != 0) {
            names[Normal(file)].push_back(name);
        }
    }
    lua_State* L = manager.lua->L();
    for (const auto& [file, asked] : names) {
        const std::string& name = asked.front();
        std::string error;
        if (!Compiles(manager, name, error)) {
            result.errors.push_back(error);
            continue;
        }
        bool required = false;
        for (const auto& n : asked) {
            required = Unload(L, n) || KnownRequired(L, n, false) || required;
        }
        if (required) {
            KnownRequired(L, name, true);
        }
        try {
            if (required) {
                manager.lua->Require(name);
            } else {
                manager.lua->DoFile(name);
            }
            result.modules.push_back(name);
        } catch (const platform::lua::LuaError& e) {
            // require leaves its in-progress mark behind a failure; without it the next
            // require tries the file again instead of reporting a loop.
            for (const auto& n : asked) {
                Unload(L, n);
            }
            result.errors.push_back(e.what());
        }
    }
    if (!result.modules.empty()) {
        try {
            CallOnReload(manager, result.modules);
        } catch (const platform::lua::LuaError& e) {
            result.errors.push_back(std::string("OnReload: ") + e.what());
        }
    }
    return result;
}

}  // namespace LuaRuntime
