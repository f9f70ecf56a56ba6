// The debug log as scripts write it: text and numbers fill the placeholders; booleans
// and nil in the argument array are refused with an error naming their place, and
// nothing is written.
#include <gtest/gtest.h>

#include <string>

#include "core/gameutil/DebuggerUtil.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaText.h"

namespace {

using platform::log::Level;

class DebuggerUtilLuaTest : public ::testing::Test {
  protected:
    DebuggerUtilLuaTest() {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
    }
    // Runs the call under pcall: "ok", or the error without its traceback.
    std::string Run(const std::string& call) {
        lua.DoString("local ok, e = pcall(function() " + call +
                     " end) __r = ok and 'ok' or tostring(e)");
        const std::string r = wltest::GlobalText(lua.L(), "__r");
        return r.substr(0, r.find("\nstack traceback:"));
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(DebuggerUtilLuaTest, TheArgumentArrayTakesTextAndNumbersOnly) {
    const struct {
        const char* call;
        const char* result;  // "ok", or the end of the error message
        Level level;
        const char* line;  // the line written, or "" for none
    } cases[] = {
        {"DebuggerUtil.Log('a {0} {1}', { 'x', 2 })", "ok", Level::Info, "a x 2"},
        {"DebuggerUtil.LogWarning('{0}/{1}', { 1.5, -3 })", "ok", Level::Warning, "1.5/-3"},
        {"DebuggerUtil.LogError('none {0}', {})", "ok", Level::Error, "none {0}"},
        {"DebuggerUtil.Log(42)", "ok", Level::Info, "42"},
        {"DebuggerUtil.Log('b {0}', { true })",
         "bad argument #2 (element 1: string expected, got boolean)", Level::Info, ""},
        {"DebuggerUtil.LogWarning('c {0} {1} {2}', { 'x', nil, 'z' })",
         "bad argument #2 (element 2: string expected, got nil)", Level::Warning, ""},
        {"DebuggerUtil.LogError('d {0} {1}', { 1, false })",
         "bad argument #2 (element 2: string expected, got boolean)", Level::Error, ""},
        {"DebuggerUtil.Log(false)", "bad argument #1 (string expected, got boolean)", Level::Info,
         ""},
        {"DebuggerUtil.LogError(nil)", "bad argument #1 (string expected, got nil)", Level::Error,
         ""},
    };
    for (const auto& c : cases) {
        platform::log::CaptureSink log;
        const std::string r = Run(c.call);
        if (std::string(c.result) == "ok") {
            EXPECT_EQ(r, "ok") << c.call;
        } else {
            EXPECT_TRUE(r.ends_with(c.result)) << c.call << " gave " << r;
        }
        if (*c.line != '\0') {
            EXPECT_TRUE(log.Contains(c.level, c.line)) << c.call;
        } else {
            EXPECT_TRUE(log.entries().empty()) << c.call;
        }
    }
}

}  // namespace
