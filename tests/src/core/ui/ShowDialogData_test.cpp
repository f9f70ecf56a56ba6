// The panel request as scripts build it.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/ShowDialogData.h"
#include "platform/lua/LuaState.h"

namespace {

// A lone table becomes dataList, and its first entry also becomes data, so an empty table leaves
// data nil. In the other forms data stays nil even with a filled list. The leading numbers are the
// position, of which x is checked.
TEST(ShowDialogData, ScriptsBuildItWithEachConstructor) {
    platform::lua::LuaState lua;
    const struct {
        const char* build;
        const char* expect;  // data, #dataList, pos.x, hide, layer type
    } cases[] = {
        {"ShowDialogData()", "nil 0 0 true 0"},
        {"ShowDialogData({ 'a', 'b' })", "a 2 0 true 0"},
        {"ShowDialogData({})", "nil 0 0 true 0"},
        {"ShowDialogData(1, 2, 3, { 'p' })", "nil 1 1 true 0"},
        {"(function() local i = ShowDialogData.LayerInfo(); i.tp = "
         "ShowDialogData.LayerType.TOPMOST; "
         "return ShowDialogData(i, { 'x' }) end)()",
         "nil 1 0 true 4"},
    };
    for (const auto& c : cases) {
        // Taking the length of dataList or indexing pos and layerInfo would raise an error on nil,
        // so every constructor has to fill all three. The result is a global because a local would
        // end with the chunk.
        lua.DoString(std::string("local d = ") + c.build +
                     "; out = tostring(d.data) .. ' ' .. #d.dataList .. ' ' .. d.pos.x .. ' ' .. "
                     "tostring(d.hide) .. ' ' .. d.layerInfo.tp");
        lua_getglobal(lua.L(), "out");
        EXPECT_STREQ(lua_tostring(lua.L(), -1), c.expect) << c.build;
        lua_pop(lua.L(), 1);
    }
}

}  // namespace
