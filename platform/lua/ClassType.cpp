#include "platform/lua/ClassType.h"

#include "platform/lua/LuaState.h"

namespace platform::lua {
namespace {

// Registry key of this state's map from class table to class.
const char kClassTablesKey = 0;

// Pushes the map, built on first use: the class tables exist from the state's start.
void PushClassTables(Runtime& rt, lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kClassTablesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    for (const auto& info : scene::TypeRegistry::Instance().classes()) {
        if (rt.Binding(info.get()) == nullptr) {
            continue;
        }
        LuaState::PushPath(L, info->name);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, info.get());
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kClassTablesKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

const scene::ClassInfo* ClassOfTable(Runtime& rt, lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TTABLE) {
        return nullptr;
    }
    const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    PushClassTables(rt, L);
    lua_pushvalue(L, abs);
    lua_rawget(L, -2);
    const auto* info = static_cast<const scene::ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return info;
}

void PushClassTable(lua_State* L, const scene::ClassInfo& info) {
    LuaState::PushPath(L, info.name);
}

}  // namespace platform::lua
