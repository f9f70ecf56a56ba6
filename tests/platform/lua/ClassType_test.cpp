// Class tables given where a type is expected.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/ClassType.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using platform::lua::ClassOfTable;
using platform::lua::LuaState;

TEST(ClassType, AClassTableNamesItsClassAndNothingElseDoes) {
    platform::loop::Player player;
    LuaState lua;
    lua_State* L = lua.L();
    // image is a second name for the class table, and a field added by a script must not hide its
    // class. v is an instance, which must not pass for the class itself.
    lua.DoString(
        "plain = {}; image = platform.ui.Image; image.extra = 1; v = platform.math.Vector3()");
    const struct {
        const char* path;
        const char* cls;  // empty: not a class
    } cases[] = {
        {"platform.ui.Image", "platform.ui.Image"},
        {"platform.math.Vector3", "platform.math.Vector3"},
        {"platform.scene.GameObject", "platform.scene.GameObject"},
        {"image", "platform.ui.Image"},
        {"plain", ""},
        {"platform.ui", ""},
        {"v", ""},
        {"print", ""},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        // One value is popped per case, also for a path that leads nowhere, so the stack check
        // after the loop holds.
        LuaState::PushPath(L, c.path);
        const auto* info = ClassOfTable(lua.runtime(), L, -1);
        EXPECT_EQ(info != nullptr ? info->name : "", c.cls) << c.path;
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 0);

    const auto* image = platform::scene::TypeRegistry::Instance().Find("platform.ui.Image");
    ASSERT_NE(image, nullptr);
    platform::lua::PushClassTable(L, *image);
    LuaState::PushPath(L, "platform.ui.Image");
    // Raw equality ignores metamethods: both routes must give the very same table, which is why a
    // field added through one is seen through the other.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

}  // namespace
