// By-name calls keep what they resolved between calls, yet find what scripts assign
// anew: a function replaced, its table replaced, either removed, a dotted path, a
// global function.
#include <gtest/gtest.h>

#include <string>

#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaError.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;

// Fixture with a fresh Lua state per test. Logging is switched on first, because the tests look
// for a warning when a function is missing.
class ByNameCallsTest : public ::testing::Test {
  protected:
    ByNameCallsTest() {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        player.application().persistentDataPath = dir.str();
        manager = platform::scene::GameObject::Create("luaManager")
                      ->AddComponent<LuaRuntime::LuaManager>();
    }
    std::string Global(const std::string& name) {
        return wltest::GlobalText(manager->lua->L(), name);
    }

    platform::loop::Player player;
    wltest::TempDir dir;
    LuaRuntime::LuaManager* manager = nullptr;
};

TEST_F(ByNameCallsTest, WhatScriptsAssignAnewIsFoundOnTheNextCall) {
    manager->lua->DoString(R"(
        log = ''
        Calls = {}
        function Calls.F(a) log = log .. 'one' .. tostring(a and a[1]) .. ';' end
        Deep = { inner = { F = function() log = log .. 'deep;' end } }
        function GlobalF() log = log .. 'global;' end
    )");
    // The rows run in order on one Lua state, and each starts from what the row before left.
    // "Calls.F = nil", for example, removes the function from the table that the third row
    // installed, and the seventh row brings a table back after "Calls = nil".
    const struct {
        const char* script;  // run before the calls
        const char* log;     // what the calls wrote
        bool missing;        // the calls were skipped with a warning
    } cases[] = {
        {"", "one1;onenil;", false},
        {"Calls.F = function() log = log .. 'two;' end", "two;two;", false},
        {"Calls = { F = function(a) log = log .. 'new table' .. #(a or {}) .. ';' end }",
         "new table1;new table0;", false},
        {"Calls.F = nil", "", true},
        {"Calls = 5", "", true},
        {"Calls = nil", "", true},
        {"Calls = { F = function() log = log .. 'back;' end }", "back;back;", false},
        // A metatable is not asked: the reads are raw.
        {"Calls = setmetatable({}, { __index = function() error('asked') end })", "", true},
    };
    for (const auto& c : cases) {
        // The log is cleared after the row's script, so it holds only what the two calls below
        // write.
        manager->lua->DoString(std::string(c.script) + "\nlog = ''");
        // A new sink for each row keeps an earlier row's warning from being counted again.
        platform::log::CaptureSink log;
        // Two calls per row, so the second also runs on whatever the first one resolved. The first
        // passes 1 and the second nothing: the opening row logs "one1;" and then "onenil;", and
        // the third logs argument counts 1 and 0.
        Util::CallMethodNoReturn("Calls", "F", {std::int64_t{1}});
        Util::CallMethodNoReturn("Calls", "F", {});
        EXPECT_EQ(Global("log"), c.log) << c.script;
        // Compared with the flag in both directions: a missing function must warn, and a found one
        // must not.
        EXPECT_EQ(log.Contains(platform::log::Level::Warning, "Lua function Calls.F not exists"),
                  c.missing)
            << c.script;
        // The Lua stack must be empty after skipped calls as well as completed ones, or entries
        // would pile up with each call.
        EXPECT_EQ(lua_gettop(manager->lua->L()), 0) << c.script;
    }

    // Dotted paths and global functions, also from scripts, and reassigned there.
    manager->lua->DoString(R"(
        log = ''
        local Util = core.gameutil.Util
        Util.CallMethodNoReturn('Deep.inner', 'F', {})
        Deep.inner.F = function() log = log .. 'deep again;' end
        Util.CallMethodNoReturn('Deep.inner', 'F', {})
        Deep = { inner = 'no table' }
        Util.CallMethodNoReturn('Deep.inner', 'F', {})
        local name = 'Global' .. 'F'  -- made at run time: another address each time
        Util.CallMethodNoReturn('', name, {})
        GlobalF = function() log = log .. 'global again;' end
        Util.CallMethodNoReturn('', 'Global' .. 'F', {})
    )");
    // Five calls leave four entries: the third finds the string 'no table' where a table should be
    // and is skipped.
    EXPECT_EQ(Global("log"), "deep;deep again;global;global again;");
    // Deep.inner is still that string, so there is nothing to call and the result is an empty
    // optional.
    EXPECT_EQ(Util::CallLuaMethodNoArgs("Deep.inner", "F"), std::nullopt);
}

TEST_F(ByNameCallsTest, ResultsAndErrorsPassThroughUnchanged) {
    manager->lua->DoString(R"(
        R = {}
        function R.None() end
        function R.Many() return 1, nil, 'c' end
        function R.Fails() error('broken on purpose') end
        function R.NotAFunction() end
        R.NotAFunction = 42
    )");
    using platform::lua::Args;
    // A function that returns nothing yields an empty list here, which differs from the empty
    // optional given when no function is found.
    EXPECT_EQ(Util::CallLuaMethodNoArgs("R", "None"), Args{});
    // The nil in the middle keeps its place as monostate, so 'c' stays third.
    EXPECT_EQ(Util::CallLuaMethodNoArgs("R", "Many"),
              (Args{std::int64_t{1}, std::monostate{}, std::string("c")}));
    // Unlike the variant without arguments, this one gives an empty optional when the function
    // exists but returns nothing.
    EXPECT_EQ(Util::CallLuaMethod("R", "None", {}), std::nullopt);
    try {
        Util::CallMethodNoReturn("R", "Fails", {});
        FAIL() << "the error was swallowed";
    } catch (const platform::lua::LuaError& e) {
        EXPECT_NE(e.message().find("broken on purpose"), std::string::npos) << e.what();
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos) << e.what();
    }
    // The field holds 42, a value that is present but cannot be called. That raises an error,
    // whereas a nil field is skipped with a warning.
    EXPECT_THROW(Util::CallMethodNoReturn("R", "NotAFunction", {}), platform::lua::LuaError);
    // Calls that end in an error must leave the Lua stack empty too.
    EXPECT_EQ(lua_gettop(manager->lua->L()), 0);
}

}  // namespace
