#pragma once

#include <string>

#include "platform/lua/Stack.h"

namespace platform::lua {

// A registered class named by its class table, the way scripts pass a type:
// Util.GetOrCreate(go, platform.ui.Image).
struct ClassType {
    const scene::ClassInfo* info = nullptr;
};

// The registered class whose class table sits at idx; null for any other value.
const scene::ClassInfo* ClassOfTable(Runtime& rt, lua_State* L, int idx);
// Pushes the class table of info, as scripts reach it by its dotted name (nil once a
// script has removed it).
void PushClassTable(lua_State* L, const scene::ClassInfo& info);

template <>
struct Stack<ClassType> {
    static constexpr bool supported = true;
    static int Push(Runtime&, lua_State* L, const ClassType& v) {
        if (v.info == nullptr) {
            lua_pushnil(L);
        } else {
            PushClassTable(L, *v.info);
        }
        return 1;
    }
    static ClassType Get(Runtime& rt, lua_State* L, int idx) {
        const scene::ClassInfo* info = ClassOfTable(rt, L, idx);
        if (info == nullptr) {
            ThrowArgError(L, idx, "class table");
        }
        return ClassType{info};
    }
    static bool Is(lua_State* L, int idx, Runtime& rt) {
        return ClassOfTable(rt, L, idx) != nullptr;
    }
    static std::string Name() { return "table"; }
};

}  // namespace platform::lua
