#pragma once

#include <lua.hpp>

#include <string>

#include "platform/lua/ClassType.h"

namespace platform::lua {

// A class table that names a component class, where a component type is asked for:
// go:GetComponent(platform.ui.Image).
struct ComponentClass {
    const scene::ClassInfo* info = nullptr;
};

// Any other value, or the table of a class that is no component, is the call's
// argument error.
template <>
struct Stack<ComponentClass> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, const ComponentClass& c) {
        return Stack<ClassType>::Push(rt, L, ClassType{c.info});
    }
    static ComponentClass Get(Runtime& rt, lua_State* L, int idx);
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_istable(L, idx); }
    static std::string Name() { return "table"; }
};

}  // namespace platform::lua
