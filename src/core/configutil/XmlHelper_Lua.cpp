// XML from scripts: core.configutil.XmlHelper.LoadXml(path) gives the root element as a
// plain Lua table tree, { name = "...", attributes = { key = value }, text = "...",
// children = { element, ... }, line = n }, which scripts walk with ordinary table code.
// A document that cannot be read raises a Lua error "path:line: message".
#include <lua.hpp>

#include <string>

#include "core/configutil/XmlHelper.h"
#include "platform/lua/ClassBuilder.h"

namespace core::configutil {
struct XmlHelperScript {};
}  // namespace core::configutil

namespace platform::lua {

template <>
struct Stack<core::configutil::XmlElement> {
    static constexpr bool supported = true;
    static int Push(Runtime& rt, lua_State* L, const core::configutil::XmlElement& e) {
        // Deep documents need stack room per level.
        if (lua_checkstack(L, 4) == 0) {
            throw BindingError("XML document too deep for the Lua stack");
        }
        lua_createtable(L, 0, 5);
        lua_pushlstring(L, e.name.data(), e.name.size());
        lua_setfield(L, -2, "name");
        lua_pushlstring(L, e.text.data(), e.text.size());
        lua_setfield(L, -2, "text");
        lua_pushinteger(L, e.line);
        lua_setfield(L, -2, "line");
        lua_createtable(L, 0, static_cast<int>(e.attributes.size()));
        for (const auto& [key, value] : e.attributes) {
            lua_pushlstring(L, key.data(), key.size());
            lua_pushlstring(L, value.data(), value.size());
            lua_rawset(L, -3);
        }
        lua_setfield(L, -2, "attributes");
        lua_createtable(L, static_cast<int>(e.children.size()), 0);
        int i = 0;
        for (const auto& child : e.children) {
            Push(rt, L, child);
            lua_rawseti(L, -2, ++i);
        }
        lua_setfield(L, -2, "children");
        return 1;
    }
    static std::string Name() { return "table"; }
};

}  // namespace platform::lua

WL_DECLARE_CLASS(core::configutil::XmlHelperScript, "core.configutil.XmlHelper") {
    c.StaticMethod("LoadXml", &core::configutil::XmlHelper::LoadXml, {"xmlPath"});
}
