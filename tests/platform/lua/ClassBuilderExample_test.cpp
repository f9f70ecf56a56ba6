// The example at the top of platform/lua/ClassBuilder.h, as written there: it compiles,
// and scripts see what it declares.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace game {
class Counter : public platform::scene::Behaviour {
  public:
    int count = 0;
    int Add(int amount) { return count += amount; }
};
}  // namespace game

// Stands outside namespace game, so the class is named in full; the string is the name under which
// scripts and the type registry know it.
WL_DECLARE_CLASS(game::Counter, "game.Counter") {
    c.Base<platform::scene::Behaviour>()
        .Field("count", &game::Counter::count)
        .Method("Add", &game::Counter::Add, {"amount"});
}

namespace {

TEST(ClassBuilderExampleTest, TheDeclaredClassServesScriptsAndTemplates) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    auto* counter = platform::scene::GameObject::Create("counter")->AddComponent<game::Counter>();
    platform::lua::Stack<game::Counter*>::Push(lua.runtime(), lua.L(), counter);
    lua_setglobal(lua.L(), "counter");
    // The script writes the field and calls the method on the same native object: 3 + 2 is
    // returned to Lua as total and is also left in counter->count.
    lua.DoString("counter.count = 3; total = counter:Add(2)");
    EXPECT_EQ(wltest::GlobalText(lua.L(), "total"), "5");
    EXPECT_EQ(counter->count, 5);
    const auto* info = platform::scene::TypeRegistry::Instance().Find("game.Counter");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->FindField("count"), nullptr);
    // Reads the field through the registry and not through Lua, so one declaration is seen to
    // serve both. The asserts above stop the test before a null pointer is used.
    EXPECT_EQ(info->FindField("count")->save(*counter), 5);
}

}  // namespace
