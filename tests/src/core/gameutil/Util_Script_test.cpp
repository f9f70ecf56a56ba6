// The general helpers of Util as scripts call them: text, numbers, digests, time,
// preferences, files, the device, versions and the Lua group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppConst.h"
#include "LuaConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/io/PreferencesStore.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/ScriptHost.h"
#include "support/SelfProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::log::CaptureSink;
using platform::log::Level;
using wltest::ExpectLua;

// Environment variable that hands the parent's data folder to the child process. When it is not
// set, the child test skips itself.
constexpr const char* kChildRoot = "WL_UTIL_SCRIPT_CHILD_ROOT";

// Creates missing parent folders and replaces an existing file. Binary mode keeps line ends
// untranslated, so the bytes on disk are exactly those of the text.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own data folder, a second folder for test files, a player and a script host.
// Members are destroyed in reverse order, so the host goes before the player, and both go before
// the folders they use.
class UtilScriptTest : public ::testing::Test {
  protected:
    UtilScriptTest() {
        // A boot earlier in the process may have switched both logs off.
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        // The data path has to point at the temporary folder before the path constants are reset,
        // so that they are worked out from it.
        player.application().persistentDataPath = root.str();
        AppConst::ResetPaths();
        LuaConst::ResetPaths();
        // Util and dir become globals that the scripts of the tests rely on. The folder is pasted
        // into a single-quoted Lua string, so its path must not contain a quote or a backslash.
        host.Run("Util = core.gameutil.Util; dir = '" + files.str() + "'");
    }
    ~UtilScriptTest() override {
        // The path constants outlive the fixture, so they are reset again to keep this test's
        // temporary folder from leaking into the next test.
        AppConst::ResetPaths();
        LuaConst::ResetPaths();
    }

    wltest::TempDir root;
    wltest::TempDir files;
    platform::loop::Player player;
    wltest::ScriptHost host;
};

TEST_F(UtilScriptTest, TextNumbersAndDigests) {
    // Each entry pairs a script with the text its result must have. The parentheses around pcall
    // keep only its first result, so the error message does not become part of the comparison.
    ExpectLua(host, {
                        {"return Util.GetFileSize(1023)", "1023B"},
                        {"return Util.GetFileSize(1024)", "1.00K"},
                        {"return Util.GetFileSize(1536)", "1.50K"},
                        {"return Util.GetFileSize(1048576)", "1.00M"},
                        {"return Util.GetFileSize(1073741824)", "1.00G"},
                        {"return Util.GetFileSize(1099511627776)", "1.00T"},
                        {"return Util.IsNumber('')", "true"},
                        {"return Util.IsNumber('0123')", "true"},
                        {"return Util.IsNumber('-1')", "false"},
                        {"return Util.IsNumber('12a')", "false"},
                        {"return Util.IsNumeric('')", "false"},
                        {"return Util.IsNumeric(nil)", "false"},
                        {"return Util.IsNumeric('42')", "true"},
                        // Arabic-Indic three and the vulgar fraction one half are numeric.
                        {"return Util.IsNumeric('\\217\\163\\194\\189')", "true"},
                        {"return Util.IsNumeric('1.5')", "false"},
                        {"return Util.md5('')", "d41d8cd98f00b204e9800998ecf8427e"},
                        {"return Util.md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
                        {"return Util.HashToMD5Hex('abc')", "900150983cd24fb0d6963f7d28e17f72"},
                        {"return Util.Encode('hello')", "aGVsbG8="},
                        {"return Util.Decode('aGVsbG8=')", "hello"},
                        {"return Util.Decode(Util.Encode('h\\195\\169llo'))", "h\xc3\xa9llo"},
                        {"return (pcall(Util.Decode, '!!'))", "false"},
                    });
}

// Both bounds of Random are inclusive: 300 draws from 1 to 3 must produce every value, and the
// chance of missing one is negligible. IntRandom also takes its bounds in reverse order. The float
// range allows a slack of 1e-6 for rounding at its ends.
TEST_F(UtilScriptTest, TimeAndRandomNumbers) {
    // GetTime counts whole milliseconds since the epoch, hence the division by 1000 and the five
    // seconds of tolerance against os.time. RandomTime is text of 14 digits that starts with the
    // current year.
    ExpectLua(
        host,
        {
            {"local seen = {}\n"
             "for i = 1, 300 do\n"
             "  local r = Util.Random(1, 3)\n"
             "  if r ~= math.floor(r) or r < 1 or r > 3 then return 'out: ' .. r end\n"
             "  seen[r] = true\n"
             "end\n"
             "return tostring(seen[1] and seen[2] and seen[3])",
             "true"},
            {"for i = 1, 100 do\n"
             "  local r = Util.IntRandom(3, 1)\n"
             "  if r ~= math.floor(r) or r < 1 or r > 3 then return 'out: ' .. r end\n"
             "end\n"
             "return Util.IntRandom(5, 5)",
             "5"},
            {"local fraction = false\n"
             "for i = 1, 100 do\n"
             "  local r = Util.FloatRandom(0.2, 0.9)\n"
             "  if r < 0.2 - 1e-6 or r > 0.9 + 1e-6 then return 'out: ' .. r end\n"
             "  fraction = fraction or r ~= math.floor(r)\n"
             "end\n"
             "return fraction",
             "true"},
            {"return math.abs(Util.GetTime() / 1000 - os.time()) < 5", "true"},
            {"return Util.GetTime() % 1", "0"},
            {"return Util.RandomTime():match('^' .. string.rep('%d', 14) .. '$') ~= nil", "true"},
            {"return Util.RandomTime():sub(1, 4) == os.date('%Y')", "true"},
        });
}

TEST_F(UtilScriptTest, PreferencesCarryThePrefixAndSaveAtOnce) {
    // The entries build on each other. Once coins holds text, GetInt cannot read it as a number
    // and returns the given default of -1; after RemoveData the key is gone for the running
    // client.
    ExpectLua(host,
              {
                  {"return Util.GetKey('coins')", "wanderlore_coins"},
                  {"Util.SetInt('coins', 5) return Util.GetInt('coins', 0)", "5"},
                  {"return Util.GetInt('missing', 9)", "9"},
                  {"Util.SetFloat('volume', 0.25) return Util.GetFloat('volume', 1)", "0.25"},
                  {"Util.SetString('name', 'Ayla') return Util.GetString('name', '')", "Ayla"},
                  {"return Util.GetString('nobody', 'none')", "none"},
                  {"return Util.HasKey('coins')", "true"},
                  {"Util.SetString('coins', 'text') return Util.GetInt('coins', -1)", "-1"},
                  {"Util.RemoveData('coins') return Util.HasKey('coins')", "false"},
              });
    // A second store opened on the same folder sees only what has reached the disk, while the
    // client that set the values is still running. The setters must therefore save by themselves.
    const platform::io::PreferencesStore saved(root.path());
    EXPECT_EQ(saved.GetString(AppConst::AppPrefix() + "name"), "Ayla");
    EXPECT_EQ(saved.GetFloat(AppConst::AppPrefix() + "volume"), 0.25f);
    // RemoveData changes only the values in memory, so the file still has the key from the last
    // setter that saved it.
    EXPECT_TRUE(saved.HasKey(AppConst::AppPrefix() + "coins")) << "the removal is not saved";
}

// Child side: a client whose script sets a value, then ends without any clean-up.
TEST(UtilScriptChild, SetsFromLuaAndExits) {
    const char* folder = std::getenv(kChildRoot);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs as the child of AValueSetFromLuaSurvivesARestart";
    }
    platform::loop::Player player;
    // The same order as in the fixture: first the folder, then the reset of the paths, and only
    // then the host that runs the script.
    player.application().persistentDataPath = folder;
    AppConst::ResetPaths();
    const wltest::ScriptHost host;
    host.Run("core.gameutil.Util.SetInt('level', 17)");
    // _Exit runs no destructors and no exit handlers, so the value can only survive if SetInt
    // itself wrote it to disk.
    std::_Exit(0);
}

TEST_F(UtilScriptTest, AValueSetFromLuaSurvivesARestart) {
    wltest::SelfProcess child("UtilScriptChild.SetsFromLuaAndExits", {{kChildRoot, root.str()}});
    // A skipped child would also end with 0, so this only rules out a crash or a failure. The
    // value 17 below is what proves that the script ran.
    ASSERT_EQ(child.Wait(), 0);
    // This host existed before the child started, but the test reads its first preference here,
    // after the child has written the file.
    ExpectLua(host, {{"return Util.GetInt('level', 0)", "17"}});
}

TEST_F(UtilScriptTest, FilesAndFolders) {
    // Two levels of folders, each with a .meta file, show that CopyDir applies the excluded
    // extension at every depth. The old a.txt in dest shows that existing files are overwritten.
    Write(files.path() / "src" / "a.txt", "a");
    Write(files.path() / "src" / "a.meta", "m");
    Write(files.path() / "src" / "sub" / "b.txt", "b");
    Write(files.path() / "src" / "sub" / "b.meta", "m");
    Write(files.path() / "dest" / "a.txt", "old");
    // Has to exist before the scripts run, because the failing calls among them log the errors
    // that are checked at the end.
    const CaptureSink log;
    // The readers treat a missing file differently: LoadDataFromTxt logs and returns empty text,
    // while GetFileText and md5file raise an error. LoadDataFromTxt also accepts a backslash as
    // separator; the four in the source reach Util as one. FileExist is true for files only, not
    // for folders.
    ExpectLua(host,
              {
                  {"return Util.WriteTxt(dir .. '/note.txt', 'abc')", "true"},
                  {"return Util.GetFileText(dir .. '/note.txt')", "abc"},
                  {"return Util.FileExist(dir .. '/note.txt')", "true"},
                  {"return Util.FileExist(dir .. '/none.txt')", "false"},
                  {"return Util.FileExist(dir .. '/src')", "false"},
                  {"return Util.LoadDataFromTxt(dir .. '\\\\note.txt')", "abc"},
                  {"return Util.LoadDataFromTxt(dir .. '/none.txt')", ""},
                  {"return Util.WriteTxt(dir .. '/no/such/folder/x.txt', 'x')", "false"},
                  {"return Util.GetFileByteSize(dir .. '/note.txt')", "3"},
                  {"return Util.md5file(dir .. '/note.txt')", "900150983cd24fb0d6963f7d28e17f72"},
                  {"local ok, e = pcall(Util.md5file, dir .. '/none.txt')\n"
                   "return tostring(ok) .. ' ' .. tostring(e:find('md5file() fail, error:', 1, "
                   "true) ~= nil)",
                   "false true"},
                  {"return (pcall(Util.GetFileText, dir .. '/none.txt'))", "false"},
                  {"Util.CopyDir(dir .. '/src', dir .. '/dest', '.meta')\n"
                   "return table.concat({Util.GetFileText(dir .. '/dest/a.txt'),\n"
                   "  Util.GetFileText(dir .. '/dest/sub/b.txt'),\n"
                   "  tostring(Util.FileExist(dir .. '/dest/a.meta')),\n"
                   "  tostring(Util.FileExist(dir .. '/dest/sub/b.meta'))}, ' ')",
                   "a b false false"},
                  {"Util.CopyDir(dir .. '/nowhere', dir .. '/made', '') return Util.FileExist(dir "
                   ".. '/made')",
                   "false"},
                  {"return Util.DataPath == AppConst.appABDir", "true"},
                  {"return Util.PlayerDataPath == AppConst.appPlayerDataPath", "true"},
              });
    EXPECT_TRUE(log.Contains(Level::Error, "LoadDataFromTxt.e = "));
    EXPECT_TRUE(log.Contains(Level::Error, "WriteTxt.e = "));
    // The script's FileExist check returns false for a folder as well, so only this one proves
    // that copying from a missing source creates nothing.
    EXPECT_FALSE(fs::exists(files.path() / "made"));
    EXPECT_TRUE(fs::is_directory(AppConst::appPlayerDataPath())) << "made when read";
}

TEST_F(UtilScriptTest, DeviceValuesAreProperties) {
    using platform::loop::NetworkReachability;
    // The expected text lists NetAvailable, IsWifi and IsMobilePlatform in that order. A carrier
    // network counts as available but not as wifi.
    const struct {
        NetworkReachability reachability;
        bool mobile;
        const char* expected;
    } cases[] = {
        {NetworkReachability::NotReachable, false, "false false false"},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, "true false true"},
        {NetworkReachability::ReachableViaLocalAreaNetwork, false, "true true false"},
    };
    // The same host is used for all cases, so the values must be read from the application on each
    // access and not kept from the first one.
    for (const auto& c : cases) {
        player.application().internetReachability = c.reachability;
        player.application().isMobilePlatform = c.mobile;
        EXPECT_EQ(host.Eval("return table.concat({tostring(Util.NetAvailable), "
                            "tostring(Util.IsWifi), tostring(Util.IsMobilePlatform())}, ' ')"),
                  c.expected);
    }
    // select('#', ...) counts the returned values. Zero means that the function returns nothing at
    // all; an explicit nil would count as one.
    ExpectLua(host, {
                        {"return select('#', Util.UpdateLoadingProgress('loading', 1, 2))", "0"},
                        {"return select('#', Util.Vibrate())", "0"},
                    });
}

TEST_F(UtilScriptTest, VersionRecords) {
    Write(files.path() / "version.txt", "2.3.4");
    ExpectLua(host, {
                        {"return Util.InitVersionInfo('1.0.2')", "1.0.2"},
                        {"local v = Util.InitVersionInfo('1.0.2.77')\n"
                         "return v.mainVersion .. v.primaryVersion .. v.patchVersion",
                         "102"},
                        {"return Util.InitVersionInfo('1.0.2') == Util.InitVersionInfo('1.0.2.9')",
                         "true"},
                        {"return Util.InitVersionInfo('')", "nil"},
                        {"return Util.InitVersionInfo(nil)", "nil"},
                        {"return (pcall(Util.InitVersionInfo, '1.0'))", "false"},
                        {"return Util.GetVersionInfo(dir .. '/version.txt'):ToString()", "2.3.4"},
                        {"return Util.GetVersionInfo(dir .. '/missing.txt')", "nil"},
                        {"local v = Client.Define.VersionInfo()\n"
                         "v.mainVersion = '3'; v.primaryVersion = '0'; v.patchVersion = '1'\n"
                         "return v",
                         "3.0.1"},
                    });
}

TEST_F(UtilScriptTest, TheLuaGroup) {
    const CaptureSink log;
    // The function reads the global prefab when it is called, so the entries below can change what
    // it returns without defining Main again.
    host.Run("Main = { GetFloatingTextPrefab = function(a) return { prefab } end }");
    // The order matters, since the entries share the host's globals: Main is cleared only after
    // the two cases that need it. A first element that is not a GameObject and a missing Main both
    // give nil instead of an error.
    ExpectLua(host, {
                        {"prefab = platform.scene.GameObject.New('floating')\n"
                         "return Util.GetFloatingTextPrefab() == prefab",
                         "true"},
                        {"prefab = 'text' return Util.GetFloatingTextPrefab()", "nil"},
                        {"Main = nil return Util.GetFloatingTextPrefab()", "nil"},
                        {"return select('#', Util.PrintLuaStack())", "0"},
                        {"Util.ClearLuaMemory() return collectgarbage('count') > 0", "true"},
                        {"return Util.LuaPath('a/b') == Util.GetLuaPath() .. 'a/b.lua'", "true"},
                    });
    EXPECT_TRUE(log.Contains("========= content of stack from top to bottom: ==========="));
    host.Run("core.gameutil.Util.SetDebugState(false)");
    EXPECT_FALSE(platform::log::Logger::Engine().enabled());
    // The engine log is shared by the whole process, so it is switched on again here, which also
    // tests the other direction.
    host.Run("core.gameutil.Util.SetDebugState(true)");
    EXPECT_TRUE(platform::log::Logger::Engine().enabled());
}

}  // namespace
