#pragma once

#include <lua.hpp>

#include <exception>

#include "platform/lua/Runtime.h"

namespace platform::lua::pb {

// Runs the body of a C entry point; a C++ exception becomes a Lua error raised after
// the body's C++ objects are gone.
template <class F>
int Guard(lua_State* L, F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushliteral(L, "unknown C++ exception");
    }
    RaiseError(L);
}

}  // namespace platform::lua::pb
