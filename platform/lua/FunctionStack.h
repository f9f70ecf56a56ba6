#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "platform/lua/LuaRef.h"

namespace platform::lua {

// Framework code takes plain std::function parameters; scripts pass any callable value
// (a function, a callback object, a table with __call). Nil gives an empty function.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static constexpr bool supported = true;
    static int Push(Runtime&, lua_State*, const std::function<R(A...)>&) {
        throw BindingError("a C++ function cannot be handed to Lua");
    }
    static std::function<R(A...)> Get(Runtime& rt, lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) {
            return {};
        }
        if (t != LUA_TFUNCTION && t != LUA_TUSERDATA && t != LUA_TTABLE) {
            ThrowArgError(L, idx, "function");
        }
        LuaFunction fn(LuaRef(rt, L, idx));
        return [fn = std::move(fn)](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                fn.Call(args...);
            } else {
                return fn.template Invoke<R>(args...);
            }
        };
    }
    static bool Is(lua_State* L, int idx, Runtime&) {
        const int t = lua_type(L, idx);
        return t == LUA_TFUNCTION || t == LUA_TUSERDATA || t == LUA_TTABLE || t == LUA_TNIL;
    }
    static std::string Name() { return "function"; }
};

}  // namespace platform::lua
