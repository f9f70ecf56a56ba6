#pragma once

#include "platform/lua/LuaRef.h"

namespace core::ui {

// Calls a Lua function field when it holds a function; nil and other values do nothing.
template <class... A>
void CallIfFunction(const platform::lua::LuaRef& ref, const A&... args) {
    if (ref.alive() && ref.type() == LUA_TFUNCTION) {
        platform::lua::LuaFunction(ref).Call(args...);
    }
}

}  // namespace core::ui

// A Lua function field that scripts read and write (nil clears it).
#define WL_LUA_FUNCTION_FIELD(Type, member)               \
    ScriptProperty(                                       \
        #member, +[](const Type& o) { return o.member; }, \
        +[](Type& o, platform::lua::LuaRef v) { o.member = std::move(v); })
