#pragma once

#include <lua.hpp>

#include <utility>

#include "platform/lua/Runtime.h"

namespace platform::lua::pb {

// The entry points of the pb modules guard their bodies like every other binding.
template <class F>
int Guard(lua_State* L, F&& body) {
    return Guarded(L, std::forward<F>(body));
}

}  // namespace platform::lua::pb
