// The Lua runtime with real enciphered script files in an installed script tree.
#include <gtest/gtest.h>

#include "support/LuaText.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "AppConst.h"
#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/util/EncodeUtil.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaError.h"
#include "platform/scene/GameObject.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;
using core::util::EncodeUtil;
using LuaRuntime::LuaManager;
using platform::lua::Args;
using platform::lua::LuaError;

class LuaRuntimeTest : public ::testing::Test {
  protected:
    // The log switches are process-wide, and tests that look for log entries would fail if they
    // stayed off. The data path must be set before ResetPaths, as the script folder follows from
    // it.
    LuaRuntimeTest() {
        // A boot earlier in the process may have switched both logs off.
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        player.application().persistentDataPath = dir.str();
        LuaConst::ResetPaths();
        scripts = dir.path() / "wanderlore" / "lua";
    }
    // The paths are static and outlive the fixture, so they are reset before the temporary
    // directory they point into is removed.
    ~LuaRuntimeTest() override { LuaConst::ResetPaths(); }

    // Writes a script as the installed tree holds it: hexadecimal DES cipher text.
    void Script(const std::string& relative, const std::string& code,
                const std::string& key = EncodeUtil::DefaultLuaKey) {
        RawFile(relative, EncodeUtil::Encrypt(code, key));
    }
    // Stores the text untouched, which lets a test install damaged cipher text. Binary mode keeps
    // the bytes exact.
    void RawFile(const std::string& relative, const std::string& text) {
        const auto path = scripts / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Kept out of the constructor so that a test can first install scripts, or check what happens
    // while no manager exists.
    LuaManager* Start() {
        manager = platform::scene::GameObject::Create("luaManager")->AddComponent<LuaManager>();
        return manager;
    }
    // Needs a manager made by Start, because it is dereferenced unchecked. A nil global reads as
    // "nil".
    std::string Global(const std::string& name) {
        return wltest::GlobalText(manager->lua->L(), name);
    }

    platform::loop::Player player;
    wltest::TempDir dir;
    std::filesystem::path scripts;
    LuaManager* manager = nullptr;
};

// The functions store what they received in the global "seen": the argument count, the first
// argument's type and, for SetDay, its value. An array holding 20240116 therefore gives "1 table
// 20240116", while a call without arguments gives "0 nil nil".
constexpr const char* kRecorder = R"(
    PlayerData = {}
    function PlayerData.SetDay(...)
        local n, a = select('#', ...), ...
        seen = n .. ' ' .. type(a) .. ' ' .. tostring(type(a) == 'table' and a[1] or a)
    end
    Probe = {}
    function Probe.Nothing(...) seen = select('#', ...) .. ' ' .. type((...)) end
    function Probe.Table(a) return { 1, 'a', a[1] } end
    function Probe.Single() return 5 end
    function Probe.Many(...) seen = select('#', ...); return 1, 'b', true end
    function Probe.Broken() local t = nil; return t.field end
)";

TEST_F(LuaRuntimeTest, ByNameCallsFollowTheArrayConventions) {
    Script("Probe.lua", kRecorder);
    Start();
    Util::DoLuaFile("Probe");

    // A filled array travels as one table argument, but an empty one is dropped entirely, so the
    // Lua function sees no argument rather than an empty table.
    Util::CallMethodNoReturn("PlayerData", "SetDay", {std::int64_t{20240116}});
    EXPECT_EQ(Global("seen"), "1 table 20240116");
    Util::CallMethodNoReturn("PlayerData", "SetDay", {});
    EXPECT_EQ(Global("seen"), "0 nil nil");

    // CallLuaMethod always passes the array, empty or not.
    EXPECT_FALSE(Util::CallLuaMethod("Probe", "Nothing", {}));
    EXPECT_EQ(Global("seen"), "1 table");
    // A returned table is spread into the result, one entry per element. The final 'x' is the
    // argument handed back through a[1].
    const auto table = Util::CallLuaMethod("Probe", "Table", {std::string("x")});
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, (Args{std::int64_t{1}, std::string("a"), std::string("x")}));
    // A result that is not a table comes back as an array of one.
    EXPECT_EQ(Util::CallLuaMethod("Probe", "Single", {}), (Args{std::int64_t{5}}));

    // Here the separate return values are gathered, three in this case, and the function is called
    // with no argument at all, not with an empty table.
    EXPECT_EQ(Util::CallLuaMethodNoArgs("Probe", "Many"),
              (Args{std::int64_t{1}, std::string("b"), true}));
    EXPECT_EQ(Global("seen"), "0");

    // Missing functions and tables are skipped.
    Util::CallMethodNoReturn("Probe", "Missing", {std::int64_t{1}});
    Util::CallMethodNoReturn("NoSuchTable", "Missing", {});
    EXPECT_FALSE(Util::CallLuaMethod("Probe", "Missing", {}));
    EXPECT_FALSE(Util::CallLuaMethodNoArgs("NoSuchTable", "Missing"));
    // An empty stack shows that the calls above, including the skipped ones, removed whatever they
    // pushed.
    EXPECT_EQ(lua_gettop(manager->lua->L()), 0);

    // A dotted name is followed through the tables, and a missing last part yields nil instead of
    // raising.
    EXPECT_FALSE(manager->GetObject("Probe").isNil());
    EXPECT_TRUE(manager->GetObject("Probe.Missing").isNil());
}

TEST_F(LuaRuntimeTest, AScriptErrorReachesTheCallerWithItsTraceback) {
    Script("Probe.lua", kRecorder);
    Start();
    Util::DoLuaFile("Probe");
    try {
        Util::CallMethodNoReturn("Probe", "Broken", {});
        // Reached only if nothing was thrown. FAIL returns from the test, so the handler below
        // sees nothing but a real LuaError.
        FAIL() << "the error was swallowed";
    } catch (const LuaError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("attempt to index"), std::string::npos) << what;
        EXPECT_NE(what.find("stack traceback:"), std::string::npos) << what;
        EXPECT_NE(what.find("Probe"), std::string::npos) << what;
    }
    EXPECT_THROW(Util::CallLuaMethodNoArgs("Probe", "Broken"), LuaError);
    // The stack must be level after an error as well, or each failing call would leave values
    // behind.
    EXPECT_EQ(lua_gettop(manager->lua->L()), 0);
}

// Running a file without a manager throws, whereas calls by name quietly return nothing. The
// second half checks that the same holds once a manager has existed and been destroyed.
TEST_F(LuaRuntimeTest, WithoutALiveManagerCallsDoNothing) {
    Script("Probe.lua", kRecorder);
    EXPECT_THROW(Util::DoLuaFile("Probe"), std::logic_error);
    Util::CallMethodNoReturn("PlayerData", "SetDay", {std::int64_t{1}});
    EXPECT_FALSE(Util::CallLuaMethod("Probe", "Single", {}));
    EXPECT_FALSE(Util::CallLuaMethodNoArgs("Probe", "Many"));

    Start();
    // Immediate destruction matters here, because the next line expects Instance to be null
    // already.
    platform::scene::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(LuaManager::Instance(), nullptr);
    Util::CallMethodNoReturn("PlayerData", "SetDay", {std::int64_t{1}});
    EXPECT_FALSE(Util::CallLuaMethod("Probe", "Single", {}));
}

// Each script records the folder it came from. A name present in several folders resolves to the
// root first, then view, then ctrl: "both" gives the root copy and "viewctrl" the one in view.
TEST_F(LuaRuntimeTest, FilesAreFoundInTheFolderOrder) {
    Script("both.lua", "found = 'root'");
    Script("view/both.lua", "found = 'view'");
    Script("view/viewctrl.lua", "found = 'view'");
    Script("ctrl/viewctrl.lua", "found = 'ctrl'");
    Script("ctrl/onlyctrl.lua", "found = 'ctrl'");
    Script("Common/define.lua", "found = 'define'");
    Start();
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"both", scripts.generic_string() + "/both.lua"},
        {"both.lua", scripts.generic_string() + "/both.lua"},
        {"viewctrl", scripts.generic_string() + "/view/viewctrl.lua"},
        {"onlyctrl", scripts.generic_string() + "/ctrl/onlyctrl.lua"},
        {"Common/define", scripts.generic_string() + "/Common/define.lua"},
        {"missing", ""},
        {"", ""},
        {"/rooted/file", "/rooted/file.lua"},
        {"/rooted/file.lua", "/rooted/file.lua"},
    };
    // The extension is added only when absent. An unknown or empty name gives an empty string,
    // while a rooted name is returned as a path even though the test creates no such file.
    for (const auto& c : cases) {
        EXPECT_EQ(manager->loader->FindFile(c.name), c.file) << c.name;
    }
    manager->DoFile("viewctrl");
    EXPECT_EQ(Global("found"), "view");
    // PrepareFile runs the script too, which is why "found" changes from view to ctrl.
    manager->PrepareFile("onlyctrl");
    EXPECT_EQ(Global("found"), "ctrl");

    EXPECT_EQ(Util::LuaPath("a"), Util::LuaPath("a.lua"));
    EXPECT_EQ(Util::LuaPath("a"), dir.str() + "/wanderlore/lua/a.lua");
    EXPECT_EQ(Util::GetLuaPath(), LuaConst::appLuaDir());
}

TEST_F(LuaRuntimeTest, BadScriptFilesRaiseAndRunNothing) {
    const std::string good = EncodeUtil::Encrypt("ran = 'odd'", EncodeUtil::DefaultLuaKey);
    // A stray hexadecimal digit at the end, which makes the length odd, is tolerated: this script
    // still runs below.
    RawFile("odd.lua", good + "F");
    RawFile("nothex.lua", "ran = 'plain text'");
    Script("wrongkey.lua", "ran = 'wrong key'", EncodeUtil::DefaultUrlKey);
    // Sixteen hexadecimal digits are one 8-byte DES block. The 11-byte script fills two blocks, so
    // cutting one leaves text that ends without its padding.
    RawFile("badpadding.lua", good.substr(0, good.size() - 16));
    Start();
    manager->DoFile("odd");
    EXPECT_EQ(Global("ran"), "odd");
    for (const char* name : {"nothex", "wrongkey", "badpadding", "missing"}) {
        // Clears the value left by the previous run, so that "nil" afterwards proves the rejected
        // script executed nothing.
        manager->lua->DoString("ran = nil");
        EXPECT_THROW(manager->DoFile(name), LuaError) << name;
        EXPECT_THROW(manager->PrepareFile(name), LuaError) << name;
        EXPECT_EQ(Global("ran"), "nil") << name;
    }
    platform::log::CaptureSink log;
    // An empty name is logged and does not throw, unlike the name of a missing file.
    manager->PrepareFile("");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "filename is error"));
}

TEST_F(LuaRuntimeTest, TheFrameworkClassesAreVisibleToScripts) {
    Start();
    platform::log::CaptureSink log;
    // The script cases below write to this static, so its value is kept and put back at the end
    // for later tests.
    const bool logMode = AppConst::LogMode;
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"AppConst.AppName", "wanderlore"},
        {"AppState.IsPlaying", "1"},
        {"(function() AppConst.LogMode = false return AppConst.LogMode end)()", "false"},
        {"ScreenUtil.ScreenEnum.FULLSCREEN", "2"},
        {"Client.Define.EventNames.EvShowDialog", "ShowDialog"},
        {"LuaConst.appLuaDir == core.gameutil.Util.GetLuaPath()", "true"},
        {"(function() LuaConst.zbsDir = 'x/' return LuaConst.zbsDir end)()", "x/"},
        {"core.gameutil.Util.LuaPath('a') == core.gameutil.Util.GetLuaPath() .. 'a.lua'", "true"},
        {"(function() T = { F = function(a) return { a[1] * 2 } end }"
         " return core.gameutil.Util.CallLuaMethod('T', 'F', { 21 })[1] end)()",
         "42"},
        {"(function() DebuggerUtil.Log('from {0}', { 'lua' }) return 1 end)()", "1"},
        {"type(require('pb').encode)", "function"},
    };
    // Each expression is assigned to a global and compared as text. Cases that need statements
    // wrap them in a function called on the spot. The T.F case crosses from Lua to C++ and back
    // into Lua, turning 21 into 42.
    for (const auto& c : cases) {
        manager->lua->DoString(std::string("__v = ") + c.expr);
        EXPECT_EQ(Global("__v"), c.expected) << c.expr;
    }
    // The assignment made in Lua must have reached the C++ variable, not a copy held by the script
    // side.
    EXPECT_FALSE(AppConst::LogMode);
    EXPECT_TRUE(log.Contains("from lua"));
    AppConst::LogMode = logMode;
    LuaConst::ResetPaths();
}

// Each line carries the slot's position from the bottom and from the top. With five slots, slot 2
// is also -4, since 2 - 5 - 1 = -4. Only strings and numbers print their value.
TEST_F(LuaRuntimeTest, PrintLuaStackWritesEverySlotFromTheTop) {
    Start();
    lua_State* L = manager->lua->L();
    lua_pushnumber(L, 1.5);
    lua_pushstring(L, "text");
    lua_pushboolean(L, 1);
    lua_pushnil(L);
    lua_newtable(L);
    platform::log::CaptureSink log;
    Util::PrintLuaStack(L);
    std::vector<std::string> lines;
    for (const auto& e : log.entries()) {
        lines.push_back(e.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "========= content of stack from top to bottom: ===========",
                         "5 [-1]\ttable: \t",
                         "4 [-2]\tnil: \t",
                         "3 [-3]\tboolean",
                         "2 [-4]\tstring: \ttext",
                         "1 [-5]\tnumber: \t1.5",
                     }));
    lua_settop(L, 0);
    log.Clear();
    Util::PrintLuaStack(L);
    // An empty stack still writes the heading line.
    EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
