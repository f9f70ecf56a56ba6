// The screen classification as scripts read it, for the screen the player reports.
#include <gtest/gtest.h>

#include <string>

#include "LuaRuntime/LuaManager.h"
#include "ScreenUtil.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace {

TEST(ScreenUtilTest, ScriptsReadTheShapeOfTheScreenAlsoWhenItHasNoSize) {
    platform::loop::Player player;
    auto* lua =
        platform::scene::GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
    // A side of zero or less gives ratio 0 and type 10, the type that 1920x1080 also gets, instead
    // of a division by zero or a negative ratio. For a normal size the ratio is width over height:
    // 2340 / 1080 = 2.1667.
    const struct {
        int width, height;
        const char* expected;  // aspectRatio, ScreenType, Scaled, IsPad(), IsFullScreen()
    } cases[] = {
        {2340, 1080, "2.1667 2 0.0509 false true"},    {2048, 1536, "1.3333 1 0.1111 true false"},
        {1920, 1080, "1.7778 10 0.0000 false false"},  {1080, 0, "0.0000 10 0.0000 false false"},
        {0, 1080, "0.0000 10 0.0000 false false"},     {0, 0, "0.0000 10 0.0000 false false"},
        {-1920, 1080, "0.0000 10 0.0000 false false"},
    };
    for (const auto& c : cases) {
        player.application().screenWidth = c.width;
        player.application().screenHeight = c.height;
        // The classification is static state, so it is reset after the new size is set and before
        // the script reads it.
        ScreenUtil::Reset();
        lua->lua->DoString(
            "__v = string.format('%.4f %d %.4f %s %s', ScreenUtil.aspectRatio, "
            "ScreenUtil.ScreenType, ScreenUtil.Scaled, tostring(ScreenUtil.IsPad()), "
            "tostring(ScreenUtil.IsFullScreen()))");
        EXPECT_EQ(wltest::GlobalText(lua->lua->L(), "__v"), c.expected)
            << c.width << "x" << c.height;
    }
    // Values written by a script must reach the C++ side as well.
    lua->lua->DoString(
        "ScreenUtil.ScreenType = ScreenUtil.ScreenEnum.PAD; ScreenUtil.Scaled = 0.5");
    EXPECT_TRUE(ScreenUtil::IsPad());
    EXPECT_FLOAT_EQ(ScreenUtil::Scaled(), 0.5f);
    // Undoes the script's changes, which would otherwise outlast this test.
    ScreenUtil::Reset();
}

}  // namespace
