// Scripts build and walk the scene tree through the declared scene classes.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace {

// Declared inner first: the outer class must not hide it.
struct Inner {
    // Differs from the 5 in Outer, so the test can tell which class a script really constructed.
    int value = 3;
};
struct Outer {
    int value = 5;
};

}  // namespace

// The name places Inner beneath test.nest.Outer, at a point where Outer itself has not been
// declared yet.
WL_DECLARE_CLASS(Inner, "test.nest.Outer.Inner") {
    c.Field("value", &Inner::value).Constructor<>();
}
WL_DECLARE_CLASS(Outer, "test.nest.Outer") {
    c.Field("value", &Outer::value).Constructor<>();
}

namespace {

// Constructs both classes by their full names. If declaring Outer replaced what was already stored
// under that name, the path to Inner would be gone and the chunk would fail.
TEST(SceneFromLuaTest, ANestedClassSurvivesItsOuterClassDeclaredAfterIt) {
    platform::lua::LuaState lua;
    lua.DoString("inner = test.nest.Outer.Inner().value; outer = test.nest.Outer().value");
    lua_State* L = lua.L();
    lua_getglobal(L, "inner");
    lua_getglobal(L, "outer");
    // inner was pushed first, so it lies below outer at -2.
    EXPECT_EQ(lua_tointeger(L, -2), 3);
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    lua_pop(L, 2);
}

TEST(SceneFromLuaTest, ScriptsParentFindAndPlaceObjects) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    // The objects are local and only the answers are global, for the checks below. childCount
    // counts direct children, so root has 1 although button lies deeper. The world y is 2, the
    // panel's local y under an unmoved root.
    lua.DoString(R"(
        local GO = platform.scene.GameObject
        local V3 = platform.math.Vector3
        local root = GO.New("uiRoot")
        local panel = GO.New("panel")
        panel.transform:SetParent(root.transform, false)
        panel.transform.localPosition = V3(1, 2, 3)
        local child = GO.New("button")
        child.transform:SetParent(panel.transform)
        found = root.transform:Find("panel/button").gameObject.name
        parentName = child.transform.parent.gameObject.name
        count = root.transform.childCount
        world = panel.transform.position.y
        inside = child.transform:IsChildOf(root.transform)
        sameObject = (root.transform:GetChild(0) == panel.transform)
    )");
    auto text = [&lua](const char* name) { return wltest::GlobalText(lua.L(), name); };
    EXPECT_EQ(text("found"), "button");
    EXPECT_EQ(text("parentName"), "panel");
    EXPECT_EQ(text("count"), "1");
    EXPECT_EQ(text("world"), "2");
    EXPECT_EQ(text("inside"), "true");
    EXPECT_EQ(text("sameObject"), "true");
    // Looks the button up from C++ by its full path, so the tree built by the script is the one
    // the engine sees.
    auto* button = platform::scene::GameObject::Find("uiRoot/panel/button");
    ASSERT_NE(button, nullptr);
}

}  // namespace
