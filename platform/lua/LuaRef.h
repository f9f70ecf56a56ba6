#pragma once

#include <lua.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lua/ProtectedCall.h"
#include "platform/lua/Stack.h"

namespace platform::lua {

// A value kept alive by the registry: one reference made on construction or copy and
// released exactly once. Once the state has closed a reference reads as nil and its
// release does nothing.
class LuaRef {
  public:
    LuaRef() = default;
    // References the value at idx of L's stack.
    LuaRef(Runtime& rt, lua_State* L, int idx);
    LuaRef(const LuaRef& other);
    LuaRef& operator=(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    // Pushes the value (nil for an empty or orphaned reference) onto L.
    void Push(lua_State* L) const;
    int type() const;
    bool isNil() const { return type() == LUA_TNIL; }
    bool alive() const { return ref_ != LUA_NOREF && !alive_.expired(); }
    Runtime* runtime() const { return alive() ? rt_ : nullptr; }
    // The state the reference lives in; throws LuaError once it has closed.
    lua_State* state() const;

    // The same Lua value (raw equality); all nil references are equal.
    friend bool operator==(const LuaRef& a, const LuaRef& b);

    // For hot loops that keep a reference's registry number beside their own data: the
    // number stays valid while this reference lives and the token has not expired.
    int registryNumber() const { return ref_; }
    const std::weak_ptr<const char>& aliveToken() const { return alive_; }

  protected:
    // For calls that have checked state() already.
    Runtime& checkedRuntime() const { return *rt_; }
    int ref() const { return ref_; }

  private:
    void Release();

    Runtime* rt_ = nullptr;
    std::weak_ptr<const char> alive_;
    int ref_ = LUA_NOREF;
};

// A Lua function held from C++.
class LuaFunction : public LuaRef {
  public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}

    // Calls with the arguments; all results stay on the state's stack for reading.
    template <class... A>
    void CallKeep(int nresults, const A&... args) const {
        lua_State* L = state();
        const int handler = PushCall(L, args...);
        CallAbove(L, handler, static_cast<int>(sizeof...(A)), nresults);
    }
    template <class... A>
    void Call(const A&... args) const {
        lua_State* L = state();
        PushCall(L, args...);
        // The handler, below the function and its arguments, is addressed from the top.
        CallAt(L, -static_cast<int>(sizeof...(A) + 2), static_cast<int>(sizeof...(A)), 0);
        lua_pop(L, 1);
    }
    // For a caller making many calls in a row with the traceback handler kept at the
    // absolute index handler of L (the state() of this function): no handler is pushed or
    // popped per call. On an error the stack goes back below the handler (it is gone)
    // and LuaError is thrown.
    template <class... A>
    void CallWithHandler(lua_State* L, int handler, const A&... args) const {
        Runtime& rt = checkedRuntime();
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref());
        (StackOf<A>::Push(rt, L, args), ...);
        CallAt(L, handler, static_cast<int>(sizeof...(A)), 0);
    }
    // The first result read as R.
    template <class R, class... A>
    R Invoke(const A&... args) const {
        lua_State* L = state();
        const int top = lua_gettop(L);
        CallKeep(1, args...);
        struct Restore {
            lua_State* L;
            int top;
            ~Restore() { lua_settop(L, top); }
        } restore{L, top};
        return R(StackOf<R>::Get(*runtime(), L, -1));
    }

  private:
    // Pushes the traceback handler, the function and the arguments; the handler's
    // index. The handler goes first, so nothing has to be moved below the function.
    template <class... A>
    int PushCall(lua_State* L, const A&... args) const {
        Runtime& rt = checkedRuntime();
        rt.PushTracebackHandler(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref());
        (StackOf<A>::Push(rt, L, args), ...);
        return lua_gettop(L) - static_cast<int>(sizeof...(A)) - 1;
    }
};

// A Lua table held from C++.
class LuaTable : public LuaRef {
  public:
    LuaTable() = default;
    explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

    // t[key] read without metamethods; nil when absent.
    LuaRef Get(std::string_view key) const;
    LuaRef Get(int index) const;
    template <class V>
    void Set(std::string_view key, const V& value) const {
        lua_State* L = state();
        Push(L);
        lua_pushlstring(L, key.data(), key.size());
        StackOf<V>::Push(*runtime(), L, value);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    std::size_t length() const;
};

template <>
struct Stack<LuaRef> {
    static constexpr bool supported = true;
    static int Push(Runtime&, lua_State* L, const LuaRef& v) {
        v.Push(L);
        return 1;
    }
    static LuaRef Get(Runtime& rt, lua_State* L, int idx) { return LuaRef(rt, L, idx); }
    static bool Is(lua_State*, int, Runtime&) { return true; }
    static std::string Name() { return "any"; }
};

template <>
struct Stack<LuaFunction> {
    static constexpr bool supported = true;
    static int Push(Runtime&, lua_State* L, const LuaFunction& v) {
        v.Push(L);
        return 1;
    }
    static LuaFunction Get(Runtime& rt, lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TFUNCTION) {
            ThrowArgError(L, idx, "function");
        }
        return LuaFunction(LuaRef(rt, L, idx));
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TFUNCTION; }
    static std::string Name() { return "function"; }
};

template <>
struct Stack<LuaTable> {
    static constexpr bool supported = true;
    static int Push(Runtime&, lua_State* L, const LuaTable& v) {
        v.Push(L);
        return 1;
    }
    static LuaTable Get(Runtime& rt, lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE) {
            ThrowArgError(L, idx, "table");
        }
        return LuaTable(LuaRef(rt, L, idx));
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TTABLE; }
    static std::string Name() { return "table"; }
};

}  // namespace platform::lua
