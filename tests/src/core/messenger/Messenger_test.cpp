// The messenger: typed listeners, the Lua side behind luaCallback, and real Lua scripts
// calling both through the binding layer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Messenger.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/messenger/LuaMessenger.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace {

using core::messenger::LuaMessenger;
using platform::lua::Args;
using platform::lua::Value;

// The messenger keeps its listeners in static state shared by the whole process, so the fixture
// clears it before and after each test. Engine listeners record into the C++ `seen`, while scripts
// record into Lua globals that Global reads back.
class MessengerTest : public ::testing::Test {
  protected:
    MessengerTest() {
        // Switched on for the tests that expect listener errors in the log; the last test turns it
        // off itself.
        core::gameutil::DebuggerUtil::useLog = true;
        Reset();
    }
    // The destructor body runs before the members are destroyed, so Lua listeners are dropped
    // while the Lua state they belong to still exists.
    ~MessengerTest() override { Reset(); }
    static void Reset() {
        // Cleanup spares events marked permanent, so the marks go first; otherwise such an event
        // would leak into the next test.
        Messenger::permanentMessages.clear();
        Messenger::Cleanup();
        LuaMessenger::Cleanup();
    }
    // The name is pasted into a chunk, and tostring turns whatever it yields into text, so an
    // unset global comes back as "nil".
    std::string Global(const std::string& name) {
        lua.DoString("__out = tostring(" + name + ")");
        lua_State* L = lua.L();
        lua_getglobal(L, "__out");
        // Copied into a std::string before the pop, because Lua guarantees the pointer only while
        // the value is on the stack.
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
    std::vector<std::string> seen;
};

TEST_F(MessengerTest, LuaBroadcastReachesEngineListenersBeforeLuaOnesAndBroadcastTheOtherWay) {
    Messenger::AddListener("e", Callback<>([&] { seen.push_back("engine"); }));
    Messenger::AddListener(
        "typed", Callback<int>([&](int v) { seen.push_back("engine " + std::to_string(v)); }));
    lua.DoString(R"(
        seen = ''
        local LM = core.messenger.LuaMessenger
        LM.AddListener('e', function(args) seen = seen .. 'lua#' .. #args .. ';' end)
        LM.AddListener('typed', function(args) seen = seen .. 'lua' .. args[1] .. ';' end)
    )");
    // A broadcast without arguments hands Lua listeners an empty table, hence "lua#0". The array
    // form below passes its 7 both to the Callback<int> and, as args[1], to the Lua listener.
    Messenger::Broadcast(std::string("e"));
    Messenger::LuaBroadcast("typed", {Value(std::int64_t{7})});
    EXPECT_EQ(Global("seen"), "lua#0;lua7;");
    EXPECT_EQ(seen, (std::vector<std::string>{"engine", "engine 7"}));
}

TEST_F(MessengerTest, ALuaAnswerSkipsTheEngineListenersOfBroadcastAndIsTheRequiredValue) {
    Messenger::AddListener("answered", Callback<>([&] { seen.push_back("answered"); }));
    Messenger::AddListener("silent", Callback<>([&] { seen.push_back("silent"); }));
    // Returning a table counts as an answer, while the 'silent' listener returns nothing and so
    // leaves the engine listener to run.
    lua.DoString(R"(
        local LM = core.messenger.LuaMessenger
        LM.AddListener('answered', function() return { 'first', 'second' } end)
        LM.AddListener('answered', function() return {} end)
        LM.AddListener('silent', function() end)
    )");
    Messenger::Broadcast(std::string("answered"));
    Messenger::Broadcast(std::string("silent"));
    EXPECT_EQ(seen, (std::vector<std::string>{"silent"}));
    // The value is the first item of the first answer; the empty table returned by the second
    // listener does not displace it.
    const auto value = Messenger::RequireValue<Value>("answered");
    ASSERT_TRUE(value);
    EXPECT_EQ(std::get<std::string>(*value), "first");
}

TEST_F(MessengerTest, LuaDispatchCallsAListenerAddedDuringItAndKeepsOneCopyOfEachFunction) {
    // `first` is added twice but stored once. While running it appends `late`, which the same
    // broadcast still reaches, so the order is "first;late;" and two listeners remain.
    lua.DoString(R"(
        order = ''
        local LM = core.messenger.LuaMessenger
        local late = function() order = order .. 'late;' end
        local first
        first = function()
            order = order .. 'first;'
            LM.AddListener('grow', late)
        end
        LM.AddListener('grow', first)
        LM.AddListener('grow', first)
        LM.Broadcast('grow', {})
    )");
    EXPECT_EQ(Global("order"), "first;late;");
    EXPECT_EQ(LuaMessenger::ListenerCount("grow"), 2u);
}

TEST_F(MessengerTest, SignatureRulesOfAddingAndRemoving) {
    Messenger::AddListener("mixed", Callback<>([] {}));
    // Caught by hand instead of with EXPECT_THROW because the wording, including both signature
    // names, is part of what is checked.
    try {
        Messenger::AddReturnListener("mixed", CallbackReturn<int>([] { return 1; }));
        FAIL() << "no exception";
    } catch (const Messenger::ListenerException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempting to add listener with inconsistent signature for event type "
                     "mixed. Current listeners have type Callback and listener being added has "
                     "type CallbackReturn<int>");
    }
    // Removal checks the signature as adding does: a Callback<int> cannot be taken off an event
    // whose listeners are Callback<>.
    EXPECT_THROW(Messenger::RemoveListener("mixed", Callback<int>([](int) {})),
                 Messenger::ListenerException);

    // Removing from an event without an entry does nothing; removing the only listener
    // deletes the entry.
    const Callback<> only([] {});
    Messenger::RemoveListener("nothing", only);
    EXPECT_FALSE(Messenger::HasEntry("nothing"));
    Messenger::AddListener("single", only);
    Messenger::RemoveListener("single", only);
    EXPECT_FALSE(Messenger::HasEntry("single"));
}

TEST_F(MessengerTest, TheSameHandlerTwiceRunsTwiceAndRemoveTakesTheLastOne) {
    int calls = 0;
    const Callback<> twice([&] { ++calls; });
    Messenger::AddListener("t", twice);
    Messenger::AddListener("t", twice);
    Messenger::Broadcast(std::string("t"));
    Messenger::RemoveListener("t", twice);
    Messenger::Broadcast(std::string("t"));
    // Two calls from the first broadcast plus one after a single copy was removed. The Lua side
    // differs: it keeps one copy of a function.
    EXPECT_EQ(calls, 3);
}

TEST_F(MessengerTest, ErrorsOfListenersAreLoggedOrRaisedAsEachFormSays) {
    platform::log::CaptureSink log;
    int after = 0;
    // The failing listener is added first on purpose, since dispatch follows the order of adding
    // and `after` has to sit behind it.
    Messenger::AddListener("boom", Callback<>([] { throw std::runtime_error("bad listener"); }));
    Messenger::AddListener("boom", Callback<>([&] { ++after; }));
    Messenger::Broadcast(std::string("boom"));
    EXPECT_TRUE(log.Contains("broadcast error:bad listener"));
    EXPECT_EQ(after, 0) << "the listeners after a failing one are skipped";

    // The listeners take no argument, so the extra 3 matches none of them; this form logs the
    // mismatch instead of raising it.
    Messenger::Broadcast(std::string("boom"), 3);
    EXPECT_TRUE(log.Contains("Signature error:boom"));

    // A count mismatch in the array form is caught and logged too.
    log.Clear();
    Messenger::LuaBroadcast("boom", {Value(std::int64_t{1})});
    EXPECT_TRUE(log.Contains("broadcast error:"));
    EXPECT_FALSE(Messenger::LuaRequireValue("boom", {Value(std::int64_t{1})}));

    // The typed form raises instead of logging: the listeners on "boom" return nothing, so no int
    // can be had from them.
    EXPECT_THROW(Messenger::RequireValue<int>("boom"), Messenger::BroadcastException);

    // Lua listener errors reach the caller.
    lua.DoString(
        "core.messenger.LuaMessenger.AddListener('luaboom', function() error('nope') end)");
    // An error in an engine listener was logged above, but one in a Lua listener passes through
    // Broadcast to the caller.
    EXPECT_THROW(Messenger::Broadcast(std::string("luaboom")), platform::lua::LuaError);
}

TEST_F(MessengerTest, BroadcastIntRoundsHalvesToEvenAndRefusesOutOfRange) {
    struct Case {
        const char* name;
        double in;
        bool isUint;
        const char* expect;  // the argument the listener saw, or "overflow"
    };
    // Rounding comes before the range check: -0.4 becomes 0 and is accepted as unsigned, while -1
    // is refused. 2147483648 is one past the largest int yet fits the unsigned range.
    const Case cases[] = {
        {"half down to even", 2.5, false, "2"},
        {"half up to even", 3.5, false, "4"},
        {"negative half", -2.5, false, "-2"},
        {"plain rounding", 2.4, false, "2"},
        {"largest int", 2147483647.0, false, "2147483647"},
        {"past int", 2147483648.0, false, "overflow"},
        {"uint takes past int", 2147483648.0, true, "2147483648"},
        {"negative uint", -1.0, true, "overflow"},
        {"rounds into uint", -0.4, true, "0"},
    };
    std::string got;
    // The listener asks for the integer alternative, so an argument still held as a double would
    // not be recorded.
    Messenger::AddListener(
        "n", Callback<Value>([&](Value v) { got = std::to_string(std::get<std::int64_t>(v)); }));
    for (const auto& c : cases) {
        // Reset for each case, so that a broadcast reaching no listener cannot pass on the
        // previous result.
        got = "nothing";
        try {
            LuaMessenger::BroadcastInt("n", c.isUint, {Value(c.in)});
        } catch (const std::overflow_error&) {
            got = "overflow";
        }
        EXPECT_EQ(got, c.expect) << c.name;
    }
}

TEST_F(MessengerTest, BroadcastIntFromLuaPassesIntegersAndOtherValuesOn) {
    // Each number in the array is rounded by itself, 2.5 to 2 and 3.5 to 4, and the string passes
    // unchanged. Under pcall the unsigned overflow of -3 shows up as a Lua error, so `ok` is
    // false.
    lua.DoString(R"(
        local LM = core.messenger.LuaMessenger
        LM.AddListener('ints', function(args) got = args[1] .. ' ' .. args[2] .. ' ' .. args[3] end)
        LM.BroadcastInt('ints', false, { 2.5, 3.5, 'text' })
        ok, err = pcall(LM.BroadcastInt, 'ints', true, { -3 })
    )");
    EXPECT_EQ(Global("got"), "2 4 text");
    EXPECT_EQ(Global("ok"), "false");
}

TEST_F(MessengerTest, CleanupKeepsPermanentEventsAndTheLuaResetDisconnects) {
    Messenger::MarkAsPermanent("a");
    for (const char* e : {"a", "b", "c"}) {
        Messenger::AddListener(e, Callback<>([] {}));
    }
    Messenger::Cleanup();
    EXPECT_EQ(Messenger::EventNames(), (std::vector<std::string>{"a"}));

    // Adding a Lua listener is what sets luaCallback. Once the Lua cleanup clears it, the
    // broadcast of 'x' no longer reaches the function and `hit` stays unset.
    lua.DoString("core.messenger.LuaMessenger.AddListener('x', function() hit = true end)");
    EXPECT_TRUE(Messenger::luaCallback);
    LuaMessenger::Cleanup();
    EXPECT_FALSE(Messenger::luaCallback);
    Messenger::Broadcast(std::string("x"));
    EXPECT_EQ(Global("hit"), "nil");
}

TEST_F(MessengerTest, ScriptsListenAndBroadcastOnTheEngineSide) {
    // `f` is kept in a local because removal needs the same function again. The second broadcast
    // then finds no listener, so the count stays at 1.
    lua.DoString(R"(
        count = 0
        local f = function() count = count + 1 end
        Messenger.AddListener('s', f)
        Messenger.Broadcast('s')
        Messenger.RemoveListener('s', f)
        Messenger.Broadcast('s')
        Messenger.AddReturnListener('r', function() return 42 end)
        answer = Messenger.RequireValue('r')
    )");
    EXPECT_EQ(Global("count"), "1");
    EXPECT_EQ(Global("answer"), "42");
    EXPECT_FALSE(Messenger::HasEntry("s"));
}

TEST_F(MessengerTest, ScriptsListenWithCallbackObjectsAsWithFunctions) {
    // These are globals because each case runs as a separate chunk, where locals from this one
    // would be out of reach.
    lua.DoString(R"(
        log = ''
        go = platform.scene.GameObject.New('hero')
        plain = function() log = log .. 'f;' end
        viaObject = function() log = log .. 'cb;' end
        named = function(o) log = log .. tostring(o and o.name) .. ';' end
        answer = function() return 7 end
        M = Messenger
    )");
    // Each script leaves its trace in `log`. GameObjectCallback hands a nil object on as nil,
    // giving "hero;nil;", and RequireValue yields nil once the return listener is removed, giving
    // "7;nil".
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        {"M.AddListener('e', plain) M.AddListener('e', Callback(viaObject)) M.Broadcast('e')",
         "f;cb;"},
        // Known by the function it calls: another object of the same function removes it.
        {"M.AddListener('e', Callback(viaObject)) M.AddListener('e', plain)"
         " M.RemoveListener('e', Callback(viaObject)) M.Broadcast('e')",
         "f;"},
        {"local cb = Callback(viaObject) M.AddListener('e', cb) M.Broadcast('e')"
         " M.RemoveListener('e', cb) M.Broadcast('e')",
         "cb;"},
        {"M.AddListener('go', GameObjectCallback(named)) M.Broadcast('go', go)"
         " M.Broadcast('go', nil)",
         "hero;nil;"},
        {"M.AddReturnListener('ask', CallbackReturn(answer)) log = tostring(M.RequireValue('ask'))"
         " M.RemoveReturnListener('ask', CallbackReturn(answer))"
         " log = log .. ';' .. tostring(M.RequireValue('ask'))",
         "7;nil"},
        // A handler that is neither a function nor a callback object is refused.
        {"log = tostring(pcall(M.AddListener, 'e', {}))", "false"},
    };
    for (const auto& c : cases) {
        // The cases reuse event names, so the listeners are dropped each time; `log` is a Lua
        // global that Reset does not touch and is cleared separately.
        Reset();
        lua.DoString("log = ''");
        lua.DoString(c.script);
        EXPECT_EQ(Global("log"), c.log) << c.script;
    }
}

TEST_F(MessengerTest, AScriptBroadcastThatFitsNoListenerIsAWarningInTheEngineLog) {
    lua.DoString(R"(
        calls = 0
        go = platform.scene.GameObject.New('hero')
        local count = function() calls = calls + 1 end
        Messenger.AddListener('none', count)
        Messenger.AddListener('object', GameObjectCallback(count))
        Messenger.AddReturnListener('answer', function() calls = calls + 1 return 1 end)
    )");
    // The one listener here written in C++: it reports through `seen`, the Lua ones through
    // `calls`, which is why the check below accepts either.
    Messenger::AddListener(
        "typed", Callback<int, std::string>([&](int, std::string) { seen.push_back("typed"); }));
    // The debug log is off: the warning is written all the same.
    core::gameutil::DebuggerUtil::useLog = false;
    // Warnings are matched as substrings, so some entries start midway. An integer 3 fits
    // Callback<int,string> but 3.5 is a "number" and does not, and a return listener does not take
    // a plain Broadcast even with matching arguments.
    const struct {
        const char* broadcast;
        const char* warning;  // "" when the listeners take it
    } cases[] = {
        {"'none'", ""},
        {"'none', 1",
         "\"none\" with arguments (integer) that fit no listener: the listeners "
         "are Callback"},
        {"'object', go", ""},
        {"'object', 5", "(integer) that fit no listener: the listeners are Callback<GameObject>"},
        {"'object', go, 'x'", "(GameObject,string) that fit no listener"},
        {"'typed', 3, 'text'", ""},
        {"'typed', 3.5, 'text'",
         "(number,string) that fit no listener: the listeners are "
         "Callback<int,string>"},
        {"'typed', {}, 'text'", "(table,string) that fit no listener"},
        {"'answer'", "() that fit no listener: the listeners are CallbackReturn<object>"},
    };
    for (const auto& c : cases) {
        // A new sink per case keeps an earlier warning from satisfying a later check.
        platform::log::CaptureSink log;
        seen.clear();
        lua.DoString("calls = 0; Messenger.Broadcast(" + std::string(c.broadcast) + ")");
        const bool fits = *c.warning == '\0';
        // Exactly one listener call is expected when the arguments fit and none otherwise, so the
        // comparison is made against `fits`.
        EXPECT_EQ(Global("calls") == "1" || seen.size() == 1, fits) << c.broadcast;
        if (fits) {
            EXPECT_FALSE(log.Contains(platform::log::Level::Warning, "fit no listener"))
                << c.broadcast;
        } else {
            EXPECT_TRUE(log.Contains(platform::log::Level::Warning, c.warning)) << c.broadcast;
        }
    }
}

}  // namespace
