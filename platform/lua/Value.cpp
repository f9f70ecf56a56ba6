/*
 * Moves dynamically typed values between C++ and the Lua stack, singly or as whole arrays. Pushing
 * picks the Stack specialization from the alternative the variant holds; reading picks the
 * alternative from the Lua type, so no type is refused. The array functions build on the
 * single-value ones and shift between 0-based vector positions and 1-based table keys.
 */
#include "platform/lua/Value.h"

#include <cmath>

#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

void PushValue(Runtime& rt, lua_State* L, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<X, scene::Ref<scene::Object>>) {
                Stack<scene::Object*>::Push(rt, L, x.get());
            } else {
                Stack<X>::Push(rt, L, x);
            }
        },
        v);
}

Value ReadValue(Runtime& rt, lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return std::monostate{};
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER: {
            const double n = lua_tonumber(L, idx);
            // Below 2^53 a double holds every integer exactly: 3.0 becomes the integer 3, while
            // 3.5, NaN, the infinities and 2^53 itself stay doubles.
            if (std::trunc(n) == n && std::fabs(n) < 9.007199254740992e15) {
                return static_cast<std::int64_t>(n);
            }
            return n;
        }
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return std::string(s, len);
        }
        case LUA_TUSERDATA: {
            static const auto* objectInfo =
                scene::TypeRegistry::Instance().Find(typeid(scene::Object));
            const ClassBinding* object = rt.Binding(objectInfo);
            // Checked before the cast below, since other userdata need not hold a HandleBox; those
            // are kept by reference.
            if (object != nullptr && rt.IsInstance(L, idx, object)) {
                const auto* box = static_cast<HandleBox*>(lua_touserdata(L, idx));
                return scene::Ref<scene::Object>(box->anchor->object);
            }
            return LuaRef(rt, L, idx);
        }
        default:
            return LuaRef(rt, L, idx);
    }
}

void PushArgs(Runtime& rt, lua_State* L, const Args& args) {
    lua_createtable(L, static_cast<int>(args.size()), 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Numbers, the common arguments, without the visit.
        if (const auto* n = std::get_if<std::int64_t>(&args[i])) {
            lua_pushnumber(L, static_cast<lua_Number>(*n));
        } else {
            PushValue(rt, L, args[i]);
        }
        // Pops the element into its slot. A nil element leaves a hole, so the table's length may
        // stop short of args.size().
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

Args ReadArray(Runtime& rt, lua_State* L, int idx) {
    // Made absolute because each pushed element shifts negative indices: with 3 values on the
    // stack, -1 becomes 3.
    const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    const std::size_t n = lua_objlen(L, abs);
    Args out;
    out.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, abs, static_cast<int>(i));
        out.push_back(ReadValue(rt, L, -1));
        lua_pop(L, 1);
    }
    return out;
}

// Only numeric alternatives count: a boolean or the string "5" gives nullopt.
std::optional<double> AsNumber(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    return std::nullopt;
}

}  // namespace platform::lua
