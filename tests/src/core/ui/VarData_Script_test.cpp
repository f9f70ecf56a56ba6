// A named object variable as scripts build and read it.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/VarData.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"

namespace {

// All rows run in one Lua state on the same global v, so their order matters and a row sees what
// earlier rows left behind.
TEST(VarDataScript, ScriptsReadAndWriteEveryPartAndSetKeepsBothTypes) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(R"lua(
        VarType = core.ui.VarType
        go = platform.scene.GameObject.New('close')
        v = core.ui.VarData()
    )lua");
    // Row two leaves type 4 and lastType 3, row three adds an object value. The last row assigns
    // only name, type and tranValue on n, yet v ends with 1 in both type fields and objValue back
    // at nil.
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"v.name .. ' ' .. v.type .. ' ' .. v.lastType", " 0 0"},
        {"(function() v.name = 'closeBtn'; v.type = VarType.Button; v.lastType = VarType.Text\n"
         "  return v.name .. ' ' .. v.type .. ' ' .. v.lastType end)()",
         "closeBtn 4 3"},
        {"(function() v.type = VarType.SceneObject; v.objValue = go\n"
         "  return v:GetValue() == go end)()",
         "true"},
        {"(function() local n = core.ui.VarData(); n.name = 'title'; n.type = VarType.Transform\n"
         "  n.tranValue = go.transform; v:Set(n)\n"
         "  return table.concat({v.name, v.type, v.lastType, tostring(v.objValue),\n"
         "    tostring(v:GetValue() == go.transform)}, ' ') end)()",
         "title 1 1 nil true"},
    };
    for (const auto& c : cases) {
        // Rows that need statements wrap them in a function called on the spot, so each row is
        // still one expression that tostring can take.
        lua.DoString(std::string("out = tostring(") + c.script + ")");
        lua_getglobal(lua.L(), "out");
        EXPECT_STREQ(lua_tostring(lua.L(), -1), c.expected) << c.script;
        lua_pop(lua.L(), 1);
    }
}

}  // namespace
