/*
 * Turns a Lua class table back into the registered class it stands for, and carries component
 * classes in and out of script calls. The first lookup walks the type registry and keeps a map
 * from table to class in the Lua registry, so later ones are a single raw read. Get relies on that
 * map, while Push goes by the class's dotted name.
 */
#include "platform/lua/ClassTable.h"

#include <typeinfo>

#include "platform/lua/LuaState.h"
#include "platform/scene/Component.h"

namespace platform::lua {
namespace {

// Only the address matters, as a registry key that no other variable shares.
const char kClassTablesKey = 0;

// Pushes this state's table from class table to registry entry, made at the first ask
// (every class table exists by then: the runtime makes them all at once).
void PushClassTables(Runtime& rt, lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kClassTablesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    // Weak keys: the map alone does not keep a class table alive.
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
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
    if (!lua_istable(L, idx)) {
        return nullptr;
    }
    // PushClassTables grows the stack, so a relative index is fixed first: with three values, -1
    // becomes 3 - 1 + 1 = 3.
    const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    PushClassTables(rt, L);
    lua_pushvalue(L, abs);
    lua_rawget(L, -2);
    // A table that is no class reads as nil, for which lua_touserdata gives null.
    const auto* info = static_cast<const scene::ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return info;
}

int Stack<ComponentClass>::Push(Runtime&, lua_State* L, const ComponentClass& c) {
    if (c.info == nullptr) {
        lua_pushnil(L);
    } else {
        LuaState::PushPath(L, c.info->name);
    }
    return 1;
}

ComponentClass Stack<ComponentClass>::Get(Runtime& rt, lua_State* L, int idx) {
    const scene::ClassInfo* info = ClassOfTable(rt, L, idx);
    if (info == nullptr) {
        ThrowArgError(L, idx, "component class");
    }
    if (!info->IsA(typeid(scene::Component))) {
        throw BindingError("bad argument #" + std::to_string(idx) +
                           " (component class expected, got the class " + info->name + ")");
    }
    return ComponentClass{info};
}

}  // namespace platform::lua
