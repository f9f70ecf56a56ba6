#pragma once

#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/lua/BindingError.h"
#include "platform/lua/Handle.h"
#include "platform/lua/Integers.h"
#include "platform/lua/Runtime.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// Bytes reach Lua as strings.
using Bytes = std::vector<std::uint8_t>;

// The binding of C++ class T in this state; throws for a class nobody registered.
template <class T>
const ClassBinding* BindingOf(Runtime& rt) {
    static const scene::ClassInfo* const info = scene::TypeRegistry::Instance().Find(typeid(T));
    const ClassBinding* b = rt.Binding(info);
    if (b == nullptr) {
        throw BindingError(std::string("class not registered for scripts: ") + typeid(T).name());
    }
    return b;
}

// The registry entry of C++ class T; throws for a class nobody registered. Scene
// objects are checked against it, which needs no state.
template <class T>
const scene::ClassInfo* ClassInfoOf() {
    static const scene::ClassInfo* const info = scene::TypeRegistry::Instance().Find(typeid(T));
    if (info == nullptr) [[unlikely]] {
        throw BindingError(std::string("class not registered for scripts: ") + typeid(T).name());
    }
    return info;
}

template <class T>
std::string ClassNameOf() {
    const auto* info = scene::TypeRegistry::Instance().Find(typeid(T));
    return info != nullptr ? info->name : "any";
}

// How one C++ type crosses the stack. Push returns the number of values pushed; Get
// throws BindingError for a value that does not fit; Is answers the same question
// without throwing (for overload choice); Name is the Lua type for the IDE stubs.
//
// The primary template serves registered classes, by value.
template <class T, class Enable = void>
struct Stack {
    static constexpr bool supported = std::is_class_v<T> && std::is_copy_constructible_v<T>;
    static int Push(Runtime& rt, lua_State* L, const T& v) {
        if constexpr (std::is_base_of_v<scene::Object, T>) {
            rt.PushObject(L, const_cast<T*>(&v), BindingOf<T>(rt));
        } else {
            rt.PushValue(L, &v, BindingOf<T>(rt));
        }
        return 1;
    }
    // Scene objects are read without the state's runtime; values need their metatable.
    static T& Get(const auto&, lua_State* L, int idx) requires std::is_base_of_v<scene::Object, T> {
        return *static_cast<T*>(ObjectAt(L, idx, ClassInfoOf<T>(), false));
    }
    static T& Get(Runtime& rt, lua_State* L,
                  int idx) requires(!std::is_base_of_v<scene::Object, T>) {
        return *static_cast<T*>(rt.CheckValue(L, idx, BindingOf<T>(rt)));
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) {
        return rt.IsInstance(L, idx, BindingOf<T>(rt));
    }
    static std::string Name() { return ClassNameOf<T>(); }
};

// Scene objects by pointer: nil for null.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<scene::Object, T>>> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, T* v) {
        rt.PushObject(L, v, BindingOf<std::remove_const_t<T>>(rt));
        return 1;
    }
    static T* Get(const auto&, lua_State* L, int idx) {
        return static_cast<T*>(ObjectAt(L, idx, ClassInfoOf<std::remove_const_t<T>>(), true));
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) {
        if (lua_isnil(L, idx)) {
            return true;
        }
        return rt.IsInstance(L, idx, BindingOf<std::remove_const_t<T>>(rt));
    }
    static std::string Name() { return ClassNameOf<std::remove_const_t<T>>() + "|nil"; }
};

// Values of a bound class by pointer, as parameters: the value in its userdata, read in
// place (an optional would copy it), nil for null.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<scene::Object, T>>> {
    using Value = std::remove_const_t<T>;
    static constexpr bool supported = Stack<Value>::supported;
    static int Push(Runtime& rt, lua_State* L, T* v) {
        if (v == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<Value>::Push(rt, L, *v);
    }
    static T* Get(Runtime& rt, lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) {
            return nullptr;
        }
        return &Stack<Value>::Get(rt, L, idx);
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) {
        return lua_isnoneornil(L, idx) || Stack<Value>::Is(L, idx, rt);
    }
    static std::string Name() { return Stack<Value>::Name() + "|nil"; }
};

template <class T>
struct Stack<scene::Ref<T>> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, const scene::Ref<T>& v) {
        return Stack<T*>::Push(rt, L, v.get());
    }
    static scene::Ref<T> Get(const auto& rt, lua_State* L, int idx) {
        return scene::Ref<T>(Stack<T*>::Get(rt, L, idx));
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) { return Stack<T*>::Is(L, idx, rt); }
    static std::string Name() { return Stack<T*>::Name(); }
};

template <>
struct Stack<bool> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, bool v) {
        lua_pushboolean(L, v ? 1 : 0);
        return 1;
    }
    // Lua truth: nil and false are false, everything else true.
    static bool Get(const auto&, lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static std::string Name() { return "boolean"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    // Numeric strings count as numbers, as everywhere in Lua. An integer parameter takes
    // only integral numbers in its range: a fraction is refused, not cut off.
    static T Get(const auto&, lua_State* L, int idx) {
        // One API call on the common path; zero needs a look at the type.
        const lua_Number n = lua_tonumber(L, idx);
        if (n == 0 && lua_isnumber(L, idx) == 0) {
            ThrowArgError(L, idx, "number");
        }
        if constexpr (std::is_integral_v<T>) {
            if (!IsIntegerOf<T>(n)) [[unlikely]] {
                ThrowNotInteger(idx, n);
            }
        }
        return static_cast<T>(n);
    }
    // Overloads are chosen by these: an integer form fits integral numbers only, so a
    // fraction goes on to a floating-point form.
    static bool Is(lua_State* L, int idx, Runtime&) {
        if (lua_type(L, idx) != LUA_TNUMBER) {
            return false;
        }
        if constexpr (std::is_integral_v<T>) {
            return IsIntegerOf<T>(lua_tonumber(L, idx));
        } else {
            return true;
        }
    }
    static std::string Name() { return std::is_integral_v<T> ? "integer" : "number"; }

  private:
    // Out of line, so that Get stays small enough to be inlined into every call.
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNotInteger(int idx, lua_Number n) {
        if constexpr (std::is_integral_v<T>) {
            ThrowNumberError(idx, IntegerWanted<T>(n), n);
        }
        std::terminate();  // not reached: only integer types call it
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool supported = true;
    using U = std::underlying_type_t<T>;
    static int Push(const auto& rt, lua_State* L, T v) {
        return Stack<U>::Push(rt, L, static_cast<U>(v));
    }
    static T Get(const auto& rt, lua_State* L, int idx) {
        return static_cast<T>(Stack<U>::Get(rt, L, idx));
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) { return Stack<U>::Is(L, idx, rt); }
    static std::string Name() { return "integer"; }
};

template <>
struct Stack<std::string> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    static std::string Get(const auto&, lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            ThrowArgError(L, idx, "string");
        }
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Name() { return "string"; }
};

// A view of the Lua string; valid while the value stays on the stack (a call's
// arguments do).
template <>
struct Stack<std::string_view> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    static std::string_view Get(const auto&, lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            ThrowArgError(L, idx, "string");
        }
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string_view(s, len);
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Name() { return "string"; }
};

template <>
struct Stack<const char*> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, const char* v) {
        if (v == nullptr) {
            lua_pushnil(L);
        } else {
            lua_pushstring(L, v);
        }
        return 1;
    }
    static const char* Get(const auto& rt, lua_State* L, int idx) {
        return Stack<std::string_view>::Get(rt, L, idx).data();
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Name() { return "string"; }
};

template <>
struct Stack<Bytes> {
    static constexpr bool supported = true;
    static int Push(const auto&, lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
        return 1;
    }
    static Bytes Get(const auto&, lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) {
            ThrowArgError(L, idx, "string");
        }
        std::size_t len = 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, idx, &len));
        return Bytes(s, s + len);
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Name() { return "string"; }
};

// Whether the table at abs has a positive integer key past n.
bool HasElementPast(lua_State* L, int abs, std::size_t n);

// Arrays are 1-based tables without holes.
template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static constexpr bool supported = Stack<T>::supported;
    static int Push(Runtime& rt, lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (std::size_t i = 0; i < v.size(); ++i) {
            Stack<T>::Push(rt, L, v[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    }
    static std::vector<T> Get(Runtime& rt, lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE) {
            ThrowArgError(L, idx, "table");
        }
        const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        const std::size_t n = lua_objlen(L, abs);
        std::vector<T> out;
        out.reserve(n);
        for (std::size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, static_cast<int>(i));
            // Elements are read while on the stack; copies survive the pop.
            try {
                out.push_back(std::remove_cvref_t<decltype(Stack<T>::Get(rt, L, -1))>(
                    Stack<T>::Get(rt, L, -1)));
            } catch (const ArgError& e) {
                lua_pop(L, 1);
                // Named by the argument holding the table, and where in it.
                throw ArgError(idx, "element " + std::to_string(i) + ": " + e.detail());
            }
            lua_pop(L, 1);
        }
        if (HasElementPast(L, abs, n) && !AcceptsNil(L, rt)) {
            // A nil inside the array: the length stops before it, the rest would be lost.
            throw ArgError(idx, "element " + std::to_string(n + 1) + ": " + Stack<T>::Name() +
                                    " expected, got nil");
        }
        return out;
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TTABLE; }
    static std::string Name() { return Stack<T>::Name() + "[]"; }

  private:
    static bool AcceptsNil(lua_State* L, Runtime& rt) {
        lua_pushnil(L);
        const bool accepts = Stack<T>::Is(L, -1, rt);
        lua_pop(L, 1);
        return accepts;
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static constexpr bool supported = Stack<T>::supported;
    static int Push(Runtime& rt, lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(rt, L, *v);
    }
    static std::optional<T> Get(Runtime& rt, lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) {
            return std::nullopt;
        }
        return T(Stack<T>::Get(rt, L, idx));
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) {
        return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx, rt);
    }
    static std::string Name() { return Stack<T>::Name() + "|nil"; }
};

// Several results, as Lua functions return them: a tuple pushes each element in order.
template <class... T>
struct Stack<std::tuple<T...>> {
    static constexpr bool supported = (Stack<T>::supported && ...);
    static int Push(Runtime& rt, lua_State* L, const std::tuple<T...>& v) {
        return std::apply([&](const T&... e) { return (0 + ... + Stack<T>::Push(rt, L, e)); }, v);
    }
    static std::string Name() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + Stack<T>::Name()), ...);
        return out;
    }
};

// The stack entry of a parameter type: references and const dropped, pointers kept.
template <class P>
using StackOf = Stack<std::remove_cvref_t<P>>;

}  // namespace platform::lua
