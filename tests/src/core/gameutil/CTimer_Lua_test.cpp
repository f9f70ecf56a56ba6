// The timer service from scripts: Lua timers with their self table and argument, tickers,
// a timer that removes itself (its references released once), and a failing Lua timer.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "core/gameutil/CTimer.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"

namespace {

// Live references in the registry: luaL_ref keeps them at integer keys, and a released
// slot holds the number of the next free one.
int RegistryReferences(lua_State* L) {
    int live = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) != LUA_TNUMBER) {
            ++live;
        }
        lua_pop(L, 1);
    }
    return live;
}

class CTimerLuaTest : public ::testing::Test {
  protected:
    CTimerLuaTest() { core::gameutil::CTimer::Create().ClearAllTimer(); }
    ~CTimerLuaTest() override { core::gameutil::CTimer::Create().ClearAllTimer(); }

    // A timer of the fixture's state counting its firings in the global calls.
    void AddCountingTimer() {
        lua.DoString(R"(
            calls = 0
            core.gameutil.CTimer.Create():AddLuaTimer(0, 0.1, {}, function() calls = calls + 1 end,
                                                      nil, false)
        )");
    }
    lua_Integer Calls() {
        lua_getglobal(lua.L(), "calls");
        const lua_Integer calls = lua_tointeger(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return calls;
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(CTimerLuaTest, LuaTimersAndTickersFireWithTheirArguments) {
    wltest::ExpectLuaCases(
        lua, std::string(wltest::kResultHelpers) + wltest::kNumHelper + R"(
local t = core.gameutil.CTimer.Create()
local log = {}
local update = 0
local obj = { name = "obj" }
local function note(self, ...)
    log[#log + 1] = update .. ":" .. self.name .. " " .. select("#", ...) .. " " .. tostring((...))
end
local repeating = t:AddLuaTimer(0, 1, obj, note, nil, false)
t:AddLuaTimer(2, 0, obj, note, "x", false)
t:AddLuaTimer(0, 1, obj, note, 5, true)
t:CreateTicker({ [8] = 2, [7] = 0 }, "p", function(id, p) log[#log + 1] = update .. ":tick " .. id .. p end)
for i = 1, 6 do update = i t:OnUpdate(0.4) end
r.log = table.concat(log, ", ")
repeating.name = "walk"
r.fields = repeating.name .. " " .. num(repeating.interval) .. " " .. num(repeating.expire) .. " " .. num(repeating.tick)
r.same = tostring(repeating == repeating)
r.counts = t.timerCount .. " " .. t.tickerCount
r.badKv = err(function() t:CreateTicker({ a = 1 }, nil, function() end) end)
t:RemoveTimer(nil)
t:ClearAllTimer()
r.cleared = t.timerCount .. " " .. tostring(repeating.disposed)
r.instance = tostring(core.gameutil.CTimer.instance.timerCount)
)",
        {
            {"log", "r.log",
             "1:obj 1 5, 1:tick 7p, 3:obj 0 nil, 3:tick 8p, 4:obj 1 5, "
             "5:obj 1 x, 6:obj 0 nil"},
            {"fields", "r.fields", "walk 1 0 0"},
            {"same", "r.same", "true"},
            {"counts", "r.counts", "2 0"},
            {"badKv", "r.badKv:match('kv maps whole numbers') or r.badKv", "kv maps whole numbers"},
            {"cleared", "r.cleared", "0 true"},
            {"instance", "r.instance", "0"},
        });
}

TEST_F(CTimerLuaTest, ATimerRemovedInItsOwnCallbackReleasesItsReferencesOnce) {
    lua_State* L = lua.L();
    lua.DoString("t = core.gameutil.CTimer.Create() fired = 0");
    const int before = RegistryReferences(L);
    lua.DoString(R"(
        local self = {}
        timer = t:AddLuaTimer(0.5, 0, self, function(s)
            fired = fired + 1
            t:RemoveTimer(timer)
        end, nil, false)
    )");
    EXPECT_EQ(RegistryReferences(L), before + 2) << "self and the function";
    lua.DoString("t:OnUpdate(0.5) t:OnUpdate(0.5) t:OnUpdate(0.5)");
    EXPECT_EQ(RegistryReferences(L), before);
    lua.DoString("r = fired .. ' ' .. tostring(timer.disposed) .. ' ' .. t.timerCount");
    lua_getglobal(L, "r");
    EXPECT_STREQ(lua_tostring(L, -1), "1 true 0");
    lua_pop(L, 1);
}

TEST_F(CTimerLuaTest, AFailingLuaTimerIsLoggedWithItsTraceback) {
    platform::log::Logger::Engine().SetEnabled(true);
    platform::log::CaptureSink log;
    lua.DoString(R"(
        local t = core.gameutil.CTimer.Create()
        calls = 0
        t:AddLuaTimer(0, 0.1, {}, function() calls = calls + 1 end, nil, false)
        t:AddLuaTimer(0, 0.1, {}, function() error("timer gone wrong") end, nil, false)
        t:OnUpdate(0.1)
        t:OnUpdate(0.1)
    )");
    EXPECT_EQ(Calls(), 2);
    EXPECT_EQ(log.Count("timer gone wrong"), 2u);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "stack traceback"));
}

// The service outlives the states that add timers; a closed state's timers must never
// reach its freed stack, while the live state's go on.
TEST_F(CTimerLuaTest, TimersOfAClosedStateNoLongerFire) {
    platform::log::Logger::Engine().SetEnabled(true);
    platform::log::CaptureSink log;
    {
        platform::lua::LuaState gone;
        gone.DoString(R"(
            core.gameutil.CTimer.Create():AddLuaTimer(0, 0.1, {}, function() error("stale") end,
                                                      "arg", false)
        )");
    }
    AddCountingTimer();
    core::gameutil::CTimer::Create().OnUpdate(0.1);
    core::gameutil::CTimer::Create().OnUpdate(0.1);
    EXPECT_EQ(Calls(), 2);
    EXPECT_EQ(log.Count("stale"), 0u);
}

// Closed by a callback in the middle of a pass, after one of its timers put the pass's
// traceback handler on its stack: its later timers are skipped and the handler is not
// taken off a freed stack.
TEST_F(CTimerLuaTest, AStateClosedDuringAPassIsNotTouchedAgain) {
    auto doomed = std::make_unique<platform::lua::LuaState>();
    constexpr const char* kAdd = R"(
        core.gameutil.CTimer.Create():AddLuaTimer(0, 0.1, {}, function() end, nil, false)
    )";
    doomed->DoString(kAdd);  // the oldest: it would fire last
    core::gameutil::CTimer::Create().AddTimer(
        0.0f, 0.1f, [&doomed] { doomed.reset(); }, false);
    doomed->DoString(kAdd);  // the newest: it fires first
    AddCountingTimer();
    core::gameutil::CTimer::Create().OnUpdate(0.1f);
    core::gameutil::CTimer::Create().OnUpdate(0.1f);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(Calls(), 2);
}

}  // namespace
