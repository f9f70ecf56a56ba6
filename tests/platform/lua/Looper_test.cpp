// The looper's per-frame events and the script routines, on a virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/Routines.h"
#include "platform/scene/GameObject.h"

namespace {

// Steps a player by hand and records the order in which Lua events and routines run. The fixture
// opens the routine library, binds a LuaLooper on a scene object to the shared Lua state, and
// defines mark, which appends to the global trace. Tests define Update, LateUpdate or routines,
// call Step, and compare the joined marks. Time moves only through Step, so waits can be counted
// in exact frames.
class LooperTest : public ::testing::Test {
  protected:
    LooperTest() {
        platform::lua::OpenRoutines(*lua);
        auto* go = platform::scene::GameObject::Create("luaManager");
        go->AddComponent<platform::lua::LuaLooper>()->Bind(lua);
        lua->DoString("trace = {}; function mark(s) trace[#trace + 1] = s end");
    }
    // Joins the marks in the order they were made; an empty trace gives an empty string. The text
    // is copied into out before the pop, because the pointer from lua_tostring is only guaranteed
    // while the value is on the stack.
    std::string Trace() {
        lua->DoString("__t = table.concat(trace, ' ')");
        lua_State* L = lua->L();
        lua_getglobal(L, "__t");
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }

    platform::loop::Player player;
    std::shared_ptr<platform::lua::LuaState> lua = std::make_shared<platform::lua::LuaState>();
};

TEST_F(LooperTest, EventsRunEachFrameWithRoutinesBetweenUpdateAndLateUpdate) {
    lua->DoString(R"(
        function Update(dt) mark('U') end
        function LateUpdate() mark('L') end
        routine.start(function() while true do routine.step(); mark('r') end end)
    )");
    player.Step(0.1);
    player.Step(0.1);
    // The first frame's routines run after its updates; the routine stepped one frame.
    EXPECT_EQ(Trace(), "U r L U r L");
}

// Each body becomes a routine started with the arguments x and y, then runs for the given number
// of frames. With steps of 0.1 s, wait(0.35) is still pending after three frames (0.3 s) and over
// after the fourth (0.4 s).
TEST_F(LooperTest, RoutinesWaitForSecondsFramesConditionsAndRequests) {
    const struct {
        const char* name;
        const char* body;
        int frames;  // of 0.1 s each
        const char* expected;
    } cases[] = {
        {"runs at once to its first wait", "mark('a') routine.step() mark('b')", 0, "a"},
        {"a frame", "mark('a') routine.step() mark('b')", 1, "a b"},
        {"three frames", "routine.step(3) mark('b')", 2, ""},
        {"three frames over", "routine.step(3) mark('b')", 3, "b"},
        {"seconds not yet", "routine.wait(0.35) mark('b')", 3, ""},
        {"seconds over", "routine.wait(0.35) mark('b')", 4, "b"},
        {"condition", "routine.waituntil(function() return flag end) mark('b')", 2, ""},
        {"condition met", "flag = true routine.waituntil(function() return flag end) mark('b')", 1,
         "b"},
        {"request pending", "req = { isDone = false } routine.waitfor(req) mark('b')", 2, ""},
        {"request done by method",
         "req = { isDone = function(self) return true end } routine.waitfor(req) mark('b')", 1,
         "b"},
        {"arguments", "local a, b = ... mark(a .. b)", 0, "xy"},
    };
    for (const auto& c : cases) {
        lua->DoString("trace = {}; flag = nil; routine.start(function(...) " + std::string(c.body) +
                      " end, 'x', 'y')");
        for (int i = 0; i < c.frames; ++i) {
            player.Step(0.1);
        }
        EXPECT_EQ(Trace(), c.expected) << c.name;
        // Leave nothing running for the next case.
        while (player.time().frameCount < 1000 && [&] {
            // Counts the routines still alive. The loop around it also stops at frame 1000 of the
            // player, a limit shared by all cases, so a routine that never ends cannot hang the
            // test.
            lua->DoString("__n = routine.count()");
            lua_getglobal(lua->L(), "__n");
            const bool running = lua_tonumber(lua->L(), -1) > 0;
            lua_pop(lua->L(), 1);
            return running;
        }()) {
            // Releases whatever a case left waiting on flag or req. Otherwise the pending
            // condition and request would stay alive and could put their b into a later case's
            // trace.
            lua->DoString("flag = true; if req then req.isDone = true end");
            player.Step(0.1);
        }
    }
}

TEST_F(LooperTest, StopAndErrorsEndARoutineWithoutStoppingTheFrame) {
    platform::log::CaptureSink log;
    lua->DoString(R"(
        function Update() mark('U'); error('update broke') end
        co = routine.start(function() while true do routine.step(); mark('s') end end)
        routine.start(function() routine.step(); error('routine broke') end)
    )");
    player.Step(0.1);
    lua->DoString("routine.stop(co)");
    player.Step(0.1);
    // In the first frame Update marks U and then fails, yet co still runs and marks s. The second
    // frame has another U but no s, because co was stopped in between.
    EXPECT_EQ(Trace(), "U s U");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "routine broke"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "update broke"));
    // Waiting makes sense only inside a routine; called from the main chunk it raises an error,
    // which DoString turns into a LuaError.
    EXPECT_THROW(lua->DoString("routine.wait(1)"), platform::lua::LuaError);
}

}  // namespace
