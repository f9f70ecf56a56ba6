// AppConst, AppState and LuaConst as scripts see them.
#include <gtest/gtest.h>

#include <string>

#include "AppConst.h"
#include "LuaConst.h"
#include "platform/loop/Player.h"
#include "support/ScriptHost.h"

namespace {

using wltest::ExpectLua;

// AppConst and LuaConst hold static state that outlives a test, so the fixture points it at known
// folders on entry and resets it on exit. Scripts run in host, and the tests then read the same
// statics from C++ to see that a script's write arrived there.
class ConstantsScriptTest : public ::testing::Test {
  protected:
    ConstantsScriptTest() {
        auto& app = player.application();
        // The folders are given with backslashes while the tests expect forward slashes:
        // C:\game\Assets turns up as C:/game/Assets/res/.
        app.dataPath = "C:\\game\\Assets";
        app.streamingAssetsPath = "C:\\game\\Assets\\StreamingAssets";
        app.persistentDataPath = "D:\\saves";
        // The resets come after the three assignments because the expected paths are built from
        // these folders.
        AppConst::ResetPaths();
        LuaConst::ResetPaths();
    }
    // Undoes what the writing test changes. Without it, a later test in the same process could
    // start with GameFrameRate 60 or with appABDir as 'i/'. The two LuaConst flags are not covered
    // here; the test that changes them restores them itself.
    ~ConstantsScriptTest() override {
        AppConst::ResetPaths();
        LuaConst::ResetPaths();
        AppConst::BinaryTxt = false;
        AppConst::DebugMode = false;
        AppConst::LogMode = true;
        AppConst::useLocalAB = false;
        AppConst::LuaByteMode = true;
        AppConst::ShowFps = false;
        AppConst::LanguageCode = 1;
        AppConst::AppState = AppState::None;
        AppConst::GameFrameRate = 30;
    }

    platform::loop::Player player;
    wltest::ScriptHost host;
};

// Each row is a Lua chunk and the text its result must have, so numbers and booleans appear as
// '9001' and 'true'. Fields not offered to scripts read as nil instead of raising an error; the
// last row passes them through tostring because table.concat rejects nil.
TEST_F(ConstantsScriptTest, AppConstReadsItsConstantsAndPathsAndHidesTheRest) {
    // Set from C++ so that the script's reading of 1 shows it sees the live static; the value the
    // fixture restores is None, which is 0.
    AppConst::AppState = AppState::IsPlaying;
    ExpectLua(
        host,
        {
            {"return AppConst.AppName", "wanderlore"},
            {"return AppConst.AppVersion", "1.0.2"},
            {"return AppConst.ExtName", ".bundle"},
            {"return AppConst.LuaTempDir", "LuaTemp/"},
            {"return AppConst.ResIndexFile", "res"},
            {"return AppConst.GameSettingName", "GameSettings"},
            {"return AppConst.ResUrl", AppConst::ResUrl()},
            {"return AppConst.PatchUrl == AppConst.ResUrl .. 'patchs/'", "true"},
            {"return AppConst.SocketAddress", "127.0.0.1"},
            {"return AppConst.SocketPort", "9001"},
            {"return AppConst.assetsResDir", "Assets/res/"},
            {"return AppConst.assetsResFullDir", "C:/game/Assets/res/"},
            {"return AppConst.assetsPlayerDataFullPath", "C:/game/Assets/playerData/"},
            {"return AppConst.TablePath", "C:/game/Assets/res/Tables/"},
            {"return AppConst.streamABDir", "C:/game/Assets/StreamingAssets/wanderlore/"},
            {"return AppConst.tempStreamABDir", "C:/game/Assets/StreamingAssets/res/wanderlore/"},
            {"return AppConst.streamPlayerDataPath", "C:/game/Assets/StreamingAssets/playerData/"},
            {"return AppConst.appPlayerDataPath", "D:/saves/playerData/"},
            {"return AppConst.appABDir", "D:/saves/wanderlore/"},
            {"return AppConst.manifase", "wanderlore.manifast"},
            {"return AppConst.AppPrefix", "wanderlore_"},
            {"return table.concat(AppConst.DataPrefixs, ' ')", "datas_ scripts_ tables_"},
            {"return table.concat(AppConst.AssetPaths, ' ')",
             "/res/Datas/ /res/Tables/ /StreamingAssets/res/"},
            {"return AppConst.WaitTenthSecond", "WaitForSeconds(0.1)"},
            {"return AppConst.EndOfFrameWait", "WaitForEndOfFrame"},
            {"return AppConst.AppState", "1"},
            {"return AppConst.AppState == AppState.IsPlaying", "true"},
            {"return AppState.None .. AppState.IsPlaying .. AppState.Exiting", "012"},
            // The build number and the network and sorting numbers stay with the
            // framework.
            {"return table.concat({tostring(AppConst.bundleVersionCode),\n"
             "  tostring(AppConst.BatchProcCount),\n"
             "  tostring(AppConst.NetMessagePoolMax), tostring(AppConst.DefaultSortLayer),\n"
             "  tostring(AppConst.RoleSortLayer),\n"
             "  tostring(AppConst.BattleTempSortingOrder)}, ' ')",
             "nil nil nil nil nil nil"},
        });
}

// The rows run in order in one Lua state: first the writes that must succeed, then the ones that
// must raise an error. The chunks read a value back on the script's side, and the checks after
// them read the C++ side.
TEST_F(ConstantsScriptTest, AppConstTakesWritesToEveryStaticFieldButTheWaitSteps) {
    // A table of three elements is accepted for the arrays and a table of one is refused. The
    // parentheses around pcall keep only its first result, so a refused write returns 'false'
    // without the error message.
    ExpectLua(host,
              {
                  {"AppConst.BinaryTxt = true; AppConst.DebugMode = true\n"
                   "AppConst.LogMode = false; AppConst.useLocalAB = true\n"
                   "AppConst.LuaByteMode = false; AppConst.ShowFps = true\n"
                   "AppConst.LanguageCode = 3; AppConst.GameFrameRate = 60\n"
                   "AppConst.AppState = AppState.Exiting\n"
                   "return AppConst.AppState",
                   "2"},
                  {"AppConst.assetsResDir = 'a/'; AppConst.assetsResFullDir = 'b/'\n"
                   "AppConst.assetsPlayerDataFullPath = 'c/'; AppConst.TablePath = 'd/'\n"
                   "AppConst.streamABDir = 'e/'; AppConst.tempStreamABDir = 'f/'\n"
                   "AppConst.streamPlayerDataPath = 'g/'; AppConst.appPlayerDataPath = 'h/'\n"
                   "AppConst.appABDir = 'i/'; AppConst.manifase = 'j'\n"
                   "AppConst.AppPrefix = 'k_'\n"
                   "AppConst.DataPrefixs = { 'x_', 'y_', 'z_' }\n"
                   "AppConst.AssetPaths = { '/1/', '/2/', '/3/' }\n"
                   "return AppConst.appABDir .. AppConst.DataPrefixs[2]",
                   "i/y_"},
                  {"return (pcall(function() AppConst.DataPrefixs = { 'only' } end))", "false"},
                  {"return (pcall(function() AppConst.WaitTenthSecond = 1 end))", "false"},
                  {"return (pcall(function() AppConst.EndOfFrameWait = 1 end))", "false"},
                  {"return (pcall(function() AppConst.AppName = 'x' end))", "false"},
                  {"return (pcall(function() AppConst.ResUrl = 'x' end))", "false"},
              });
    // Each value here differs from the one the fixture's destructor puts back, so a lost write
    // would leave the old value and fail.
    EXPECT_TRUE(AppConst::BinaryTxt);
    EXPECT_TRUE(AppConst::DebugMode);
    EXPECT_FALSE(AppConst::LogMode);
    EXPECT_TRUE(AppConst::useLocalAB);
    EXPECT_FALSE(AppConst::LuaByteMode);
    EXPECT_TRUE(AppConst::ShowFps);
    EXPECT_EQ(AppConst::LanguageCode, 3);
    EXPECT_EQ(AppConst::GameFrameRate, 60);
    EXPECT_EQ(AppConst::AppState, AppState::Exiting);
    std::string paths;
    // The accessors are listed in the order in which the script wrote them, with a letter of its
    // own for each. Two swapped bindings would put the letters of the joined text out of order.
    for (const std::string& p :
         {AppConst::assetsResDir(), AppConst::assetsResFullDir(),
          AppConst::assetsPlayerDataFullPath(), AppConst::TablePath(), AppConst::streamABDir(),
          AppConst::tempStreamABDir(), AppConst::streamPlayerDataPath(),
          AppConst::appPlayerDataPath(), AppConst::appABDir(), AppConst::manifase(),
          AppConst::AppPrefix()}) {
        paths += p;
    }
    EXPECT_EQ(paths, "a/b/c/d/e/f/g/h/i/jk_");
    // C++ counts from 0, so [2] is the third element 'z_', where the script's [2] was 'y_'. The
    // refused one-element table came after this write, so the check also shows that the refusal
    // left the third element alone.
    EXPECT_EQ(AppConst::DataPrefixs()[2], "z_");
    EXPECT_EQ(AppConst::AssetPaths()[0], "/1/");
    EXPECT_EQ(AppConst::AppName, std::string("wanderlore"));
}

// The reading rows must stay before the last row, which overwrites the same fields. The streaming
// and app folders both lie in a wanderlore/lua/ folder, with view/ and ctrl/ inside it.
TEST_F(ConstantsScriptTest, LuaConstFoldersAreReadAndWritten) {
    ExpectLua(
        host,
        {
            {"return LuaConst.luaDir", "C:/game/Assets/lua/"},
            {"return LuaConst.luaViewDir", "C:/game/Assets/lua/view/"},
            {"return LuaConst.luaCtrlDir", "C:/game/Assets/lua/ctrl/"},
            {"return LuaConst.streamingLuaDir", "C:/game/Assets/StreamingAssets/wanderlore/lua/"},
            {"return LuaConst.streamingLuaViewDir",
             "C:/game/Assets/StreamingAssets/wanderlore/lua/view/"},
            {"return LuaConst.streamingLuaCtrlDir",
             "C:/game/Assets/StreamingAssets/wanderlore/lua/ctrl/"},
            {"return LuaConst.appLuaDir", "D:/saves/wanderlore/lua/"},
            {"return LuaConst.appLuaViewDir", "D:/saves/wanderlore/lua/view/"},
            {"return LuaConst.appLuaCtrlDir", "D:/saves/wanderlore/lua/ctrl/"},
            {"return LuaConst.zbsDir", "Android/mobdebug/"},
            {"return tostring(LuaConst.openLuaSocket) .. ' ' ..\n"
             "  tostring(LuaConst.openLuaDebugger)",
             "true false"},
            {"return LuaConst.GetLuaResDir()", "Android"},
            {"LuaConst.luaDir = '1/'; LuaConst.luaViewDir = '2/'\n"
             "LuaConst.luaCtrlDir = '3/'; LuaConst.streamingLuaDir = '4/'\n"
             "LuaConst.streamingLuaViewDir = '5/'; LuaConst.streamingLuaCtrlDir = '6/'\n"
             "LuaConst.appLuaDir = '7/'; LuaConst.appLuaViewDir = '8/'\n"
             "LuaConst.appLuaCtrlDir = '9/'; LuaConst.zbsDir = '0/'\n"
             "LuaConst.openLuaSocket = false; LuaConst.openLuaDebugger = true\n"
             "return LuaConst.appLuaCtrlDir",
             "9/"},
        });
    // Each folder got its own digit, so the joined text shows which field a misrouted write hit.
    EXPECT_EQ(LuaConst::luaDir() + LuaConst::luaViewDir() + LuaConst::luaCtrlDir() +
                  LuaConst::streamingLuaDir() + LuaConst::streamingLuaViewDir() +
                  LuaConst::streamingLuaCtrlDir() + LuaConst::appLuaDir() +
                  LuaConst::appLuaViewDir() + LuaConst::appLuaCtrlDir() + LuaConst::zbsDir(),
              "1/2/3/4/5/6/7/8/9/0/");
    EXPECT_FALSE(LuaConst::openLuaSocket);
    EXPECT_TRUE(LuaConst::openLuaDebugger);
    // The fixture's destructor resets only the LuaConst paths, so the flags go back by hand to the
    // true and false that the reading rows expect.
    LuaConst::openLuaSocket = true;
    LuaConst::openLuaDebugger = false;
}

}  // namespace
