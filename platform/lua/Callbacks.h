#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"
#include "platform/scene/GameObject.h"

namespace platform::lua {

// The callback types scripts build from Lua functions, such as Callback(function() end),
// to hand to framework code. Each holds the function by reference; calling one after
// the state has closed raises LuaError.

// No arguments, no result.
class Callback {
  public:
    explicit Callback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke() const { fn_.Call(); }
    void operator()() const { Invoke(); }

  private:
    LuaFunction fn_;
};

// No arguments; the function's first result.
class CallbackReturn {
  public:
    explicit CallbackReturn(LuaFunction fn) : fn_(std::move(fn)) {}
    Value Invoke() const { return fn_.Invoke<Value>(); }
    Value operator()() const { return Invoke(); }

  private:
    LuaFunction fn_;
};

// An argument array, passed as one table.
class LuaCallback {
  public:
    explicit LuaCallback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke(const Args& args) const { fn_.Call(args); }
    void operator()(const Args& args) const { Invoke(args); }

  private:
    LuaFunction fn_;
};

// A scene object.
class GameObjectCallback {
  public:
    explicit GameObjectCallback(LuaFunction fn) : fn_(std::move(fn)) {}
    void Invoke(scene::GameObject* go) const { fn_.Call(go); }
    void operator()(scene::GameObject* go) const { Invoke(go); }

  private:
    LuaFunction fn_;
};

// Framework code takes plain std::function parameters; scripts pass any callable value
// (a function, a callback above, a table with __call). Nil gives an empty function.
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
