// A scene class's template fields (declared in scene/, without the binding) and its
// script part (declared from lua/) reach scripts together.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneClassBuilder.h"
#include "support/LuaText.h"

namespace {

// A component made only for these tests. It has plain fields of three kinds (number, object
// reference, struct) and one value behind a getter and setter, so each way of binding a member is
// tried once.
class Gauge : public platform::scene::Behaviour {
  public:
    int level = 1;
    platform::scene::Ref<platform::scene::Transform> target;
    platform::math::Vector3 offset;

    std::string title() const { return title_; }
    // The brackets show that a script assignment went through this setter: writing "hp" reads back
    // as "[hp]", while a direct store would give "hp".
    void set_title(std::string t) { title_ = "[" + t + "]"; }
    // Returns the level after the addition, so with level 4, Bump(3) both stores and returns 7.
    int Bump(int amount) { return level += amount; }

  private:
    std::string title_;
};

}  // namespace

// Binds only the data members. Bump is left to the script surface below, and naming Behaviour as
// base is what lets a script write gauge.transform on this class.
WL_DECLARE_SCENE_CLASS(Gauge, "test.parts.Gauge") {
    c.Base<platform::scene::Behaviour>()
        .Field("level", &Gauge::level)
        .Field("target", &Gauge::target)
        .Field("offset", &Gauge::offset)
        .Property("title", &Gauge::title, &Gauge::set_title);
}

// Adds to the class declared above rather than making a second one, so scripts find Bump on the
// same object as level and title.
WL_DECLARE_SCRIPT_SURFACE(Gauge) {
    c.Method("Bump", &Gauge::Bump, {"amount"});
}

namespace {

class ScriptPartsTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so the Lua state is ready when the component is pushed.
    // Every test in the fixture then starts with a fresh Gauge in the global "gauge".
    ScriptPartsTest() {
        go = platform::scene::GameObject::Create("gauge");
        gauge = go->AddComponent<Gauge>();
        platform::lua::Stack<Gauge*>::Push(lua.runtime(), lua.L(), gauge);
        // Pops the pushed value, which leaves the Lua stack as it was before the push.
        lua_setglobal(lua.L(), "gauge");
    }
    // Gives the global as text, which is why numbers and booleans are compared with strings such
    // as "7" and "true".
    std::string Read(const std::string& global) { return wltest::GlobalText(lua.L(), global); }

    // Declared before the Lua state, so it is built first and destroyed last.
    platform::loop::Player player;
    platform::lua::LuaState lua;
    platform::scene::GameObject* go = nullptr;
    Gauge* gauge = nullptr;
};

TEST_F(ScriptPartsTest, ScriptsReadAndWriteTemplateFieldsAndCallTheScriptPart) {
    lua.DoString(R"(
        gauge.level = 4
        bumped = gauge:Bump(3)
        level = gauge.level
        gauge.title = "hp"
        title = gauge.title
        gauge.target = gauge.transform
        sameTarget = gauge.target == gauge.transform
        gauge.offset = platform.math.Vector3(1, 2, 3)
        offsetY = gauge.offset.y
    )");
    // Level was set to 4 from the script and Bump added 3. The call result, the script's read and
    // the C++ field must all show 7, since they share one object.
    EXPECT_EQ(Read("bumped"), "7");
    EXPECT_EQ(Read("level"), "7");
    EXPECT_EQ(gauge->level, 7);
    EXPECT_EQ(Read("title"), "[hp]");
    EXPECT_EQ(gauge->target.get(), go->transform());
    EXPECT_EQ(Read("sameTarget"), "true");
    EXPECT_EQ(gauge->offset.z, 3);
    EXPECT_EQ(Read("offsetY"), "2");
}

TEST_F(ScriptPartsTest, TemplateFieldsRefuseWhatDoesNotFit) {
    struct Case {
        const char* chunk;
        const char* message;
    } cases[] = {
        {"gauge.level = 'high'", "number expected"},
        {"gauge.offset = 3", "platform.math.Vector3 expected"},
        {"gauge.target = platform.math.Vector3()", "platform.scene.Transform expected"},
    };
    for (const Case& c : cases) {
        // Each chunk must raise. ADD_FAILURE is reached only when DoString returns normally, and
        // it does not stop the loop, so the other cases still run.
        try {
            lua.DoString(c.chunk);
            ADD_FAILURE() << c.chunk << " did not raise";
        } catch (const platform::lua::LuaError& e) {
            // Looks for a part of the message, so any text Lua puts around it does not matter.
            EXPECT_NE(e.message().find(c.message), std::string::npos)
                << c.chunk << ": " << e.message();
        }
    }
    // A refused assignment must leave the field alone: these are still the starting values.
    EXPECT_EQ(gauge->level, 1);
    EXPECT_EQ(gauge->target.get(), nullptr);
}

TEST_F(ScriptPartsTest, TheEngineClassesJoinTheirParts) {
    // Transform: template fields from scene/, methods from lua/; RectTransform has
    // template fields only.
    lua.DoString(R"(
        local GO = platform.scene.GameObject
        local V2 = platform.math.Vector2
        local V3 = platform.math.Vector3
        local parent = GO.New("parent")
        local child = GO.New("child")
        child.transform:SetParent(parent.transform, false)
        child.transform.localPosition = V3(1, 2, 3)
        child.transform.localScale = V3(2, 2, 2)
        childX = child.transform.localPosition.x
        parentName = child.transform.parent.gameObject.name
        scaledX = child.transform:TransformPoint(V3(1, 0, 0)).x
    )");
    // The parent stays at the origin with scale 1, so the point (1, 0, 0) is doubled by the
    // child's scale and moved by its x of 1: 1 + 2 * 1 = 3.
    EXPECT_EQ(Read("childX"), "1");
    EXPECT_EQ(Read("parentName"), "parent");
    EXPECT_EQ(Read("scaledX"), "3");

    // The Rect kind gives the object a RectTransform. The script reaches it through the plain
    // transform property and must still see sizeDelta.
    auto* panel = platform::scene::GameObject::Create(
        "panel", platform::scene::GameObject::TransformKind::Rect);
    platform::lua::Stack<platform::scene::GameObject*>::Push(lua.runtime(), lua.L(), panel);
    lua_setglobal(lua.L(), "panel");
    lua.DoString(R"(
        panel.transform.sizeDelta = platform.math.Vector2(300, 40)
        width = panel.transform.sizeDelta.x
        childCount = panel.transform.childCount
    )");
    EXPECT_EQ(Read("width"), "300");
    EXPECT_EQ(Read("childCount"), "0");
}

// Needs no fixture, because it only reads the registry that the declarations have filled.
TEST(ScriptPartsRegistryTest, EveryScriptPartFoundItsClass) {
    // A script part left waiting means a class lost its template part.
    const auto waiting = platform::scene::TypeRegistry::Instance().waitingParts();
    for (const auto& type : waiting) {
        ADD_FAILURE() << "script part without its class: " << type.name();
    }
}

}  // namespace
