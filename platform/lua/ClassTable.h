#pragma once

#include <lua.hpp>

#include <string>

#include "platform/lua/Stack.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// The registry class whose class table (such as platform.ui.Image) is at idx; null for
// any other value.
const scene::ClassInfo* ClassOfTable(Runtime& rt, lua_State* L, int idx);

// A parameter that names a component class by its class table, as in
// go:GetComponent(platform.ui.Image).
struct ComponentClass {
    const scene::ClassInfo* info = nullptr;
};

// Any other value, or the table of a class that is no component, is the call's
// argument error.
template <>
struct Stack<ComponentClass> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, const ComponentClass& c);
    static ComponentClass Get(Runtime& rt, lua_State* L, int idx);
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_istable(L, idx); }
    static std::string Name() { return "table"; }
};

}  // namespace platform::lua
