// Sorting from scripts: core.configutil.ListSortUtil.Sort(list, propertyName, sortBy) sorts
// a Lua array in place and returns it. Its items are values of one registered class,
// compared by the class's readable properties, or plain tables, compared by their fields.
#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/configutil/ListSortUtil.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaRef.h"

namespace core::configutil {

// The class scripts call; it has no instances.
struct ListSortUtilScript {};

}  // namespace core::configutil

namespace {

using core::configutil::detail::SortSubject;
using platform::lua::LuaTable;

// The registered class of the first item, when it is a bound value or object.
SortSubject SubjectOf(lua_State* L, platform::lua::Runtime& rt, const LuaTable& list) {
    SortSubject subject;
    list.Push(L);
    lua_rawgeti(L, -1, 1);
    if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1) != 0) {
        if (const auto* binding = rt.ByMetatable(lua_topointer(L, -1))) {
            subject.cls = binding->info;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return subject;
}

LuaTable Sort(LuaTable list, std::vector<std::string> propertyName,
              std::optional<std::vector<bool>> sortBy) {
    lua_State* L = list.state();
    platform::lua::Runtime& rt = *list.runtime();
    const std::size_t count = list.length();
    const SortSubject subject = SubjectOf(L, rt, list);
    const std::vector<bool> directions =
        sortBy.value_or(std::vector<bool>(propertyName.size(), true));
    const auto order = core::configutil::detail::SortedOrder(
        L, count,
        [&](std::size_t i) {
            list.Push(L);
            lua_rawgeti(L, -1, static_cast<int>(i) + 1);
            lua_remove(L, -2);
        },
        subject, propertyName, directions);
    list.Push(L);
    const int t = lua_gettop(L);
    lua_createtable(L, static_cast<int>(count), 0);
    for (std::size_t i = 0; i < count; ++i) {
        lua_rawgeti(L, t, static_cast<int>(order[i]) + 1);
        lua_rawseti(L, t + 1, static_cast<int>(i) + 1);
    }
    for (std::size_t i = 0; i < count; ++i) {
        lua_rawgeti(L, t + 1, static_cast<int>(i) + 1);
        lua_rawseti(L, t, static_cast<int>(i) + 1);
    }
    lua_pop(L, 2);
    return list;
}

}  // namespace

WL_DECLARE_CLASS(core::configutil::ListSortUtilScript, "core.configutil.ListSortUtil") {
    c.StaticMethod("Sort", &Sort, {"list", "propertyName", "sortBy"});
}
