#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/lua/LuaRef.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace platform::lua {

// One element of an argument or result array: nil, a boolean, a number (integral
// numbers read back as integers), a string, a scene object, or any other Lua value
// (tables, functions, values of registered classes) by reference.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                           scene::Ref<scene::Object>, LuaRef>;
using Args = std::vector<Value>;

void PushValue(Runtime& rt, lua_State* L, const Value& v);
Value ReadValue(Runtime& rt, lua_State* L, int idx);
// Pushes the array as one 1-based table.
void PushArgs(Runtime& rt, lua_State* L, const Args& args);
// The elements 1..#t of the table at idx.
Args ReadArray(Runtime& rt, lua_State* L, int idx);

// The number in v, if it holds one.
std::optional<double> AsNumber(const Value& v);

template <>
struct Stack<Value> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, const Value& v) {
        PushValue(rt, L, v);
        return 1;
    }
    static Value Get(Runtime& rt, lua_State* L, int idx) { return ReadValue(rt, L, idx); }
    static bool Is(lua_State*, int, Runtime&) { return true; }
    static std::string Name() { return "any"; }
};

}  // namespace platform::lua
