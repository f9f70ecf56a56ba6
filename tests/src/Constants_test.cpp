/*
 * Checks how version text is split into parts and how the path constants follow the application's
 * directories. The path test sets the directories on a player, resets both sets of constants so
 * that they are worked out from the new values, and then compares the results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "AppConst.h"
#include "LuaConst.h"
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;

TEST(VersionInfoTest, ParsesThreePartsAndIgnoresTheRest) {
    const auto v = Util::InitVersionInfo("1.0.2");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->mainVersion, "1");
    EXPECT_EQ(v->primaryVersion, "0");
    EXPECT_EQ(v->patchVersion, "2");
    EXPECT_EQ(v->ToString(), "1.0.2");
    EXPECT_EQ(Util::InitVersionInfo("1.0.2.77"), v);
    EXPECT_FALSE(Util::InitVersionInfo(""));
    EXPECT_THROW(Util::InitVersionInfo("1.0"), std::invalid_argument);
    EXPECT_THROW(Util::InitVersionInfo("12"), std::invalid_argument);
}

TEST(VersionInfoTest, ReadsAVersionFileAndGivesNoneWithoutOne) {
    const wltest::TempDir dir;
    EXPECT_FALSE(Util::GetVersionInfo(dir.str() + "/missing.txt"));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // GetVersionInfo reads it.
    std::ofstream(dir.path() / "v.txt") << "2.3.4";
    EXPECT_EQ(Util::GetVersionInfo(dir.str() + "/v.txt")->ToString(), "2.3.4");
}

TEST(AppConstTest, PathsUseForwardSlashesOnly) {
    platform::loop::Player player;
    auto& app = player.application();
    app.dataPath = "C:\\game\\Assets";
    app.streamingAssetsPath = "C:\\game\\Assets\\StreamingAssets";
    app.persistentDataPath = "D:\\saves";
    AppConst::ResetPaths();
    LuaConst::ResetPaths();
    EXPECT_EQ(AppConst::appABDir(), "D:/saves/wanderlore/");
    EXPECT_EQ(AppConst::streamABDir(), "C:/game/Assets/StreamingAssets/wanderlore/");
    EXPECT_EQ(AppConst::tempStreamABDir(), "C:/game/Assets/StreamingAssets/res/wanderlore/");
    EXPECT_EQ(AppConst::TablePath(), "C:/game/Assets/res/Tables/");
    EXPECT_EQ(AppConst::appPlayerDataPath(), "D:/saves/playerData/");
    EXPECT_EQ(AppConst::AppPrefix(), "wanderlore_");
    EXPECT_EQ(LuaConst::appLuaCtrlDir(), "D:/saves/wanderlore/lua/ctrl/");
    EXPECT_EQ(LuaConst::streamingLuaDir(), "C:/game/Assets/StreamingAssets/wanderlore/lua/");
    // These paths are checked only for the absence of backslashes, not for their full text.
    for (const std::string& p : {AppConst::assetsResFullDir(), AppConst::assetsPlayerDataFullPath(),
                                 AppConst::streamPlayerDataPath(), LuaConst::luaViewDir()}) {
        EXPECT_EQ(p.find('\\'), std::string::npos) << p;
    }
    // Resets again so that paths worked out from this test's directories do not carry over into
    // later tests.
    AppConst::ResetPaths();
    LuaConst::ResetPaths();
}

}  // namespace
