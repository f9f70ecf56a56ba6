// CTimer against plain loops doing the same work.
//   timers_tickers: one update of 1,000 repeating timers (a quarter due every update, the
//     rest every second to fourth) and 1,000 counting tickers, against a vector walk calling
//     the same callbacks.
//   lua_timers: 1,000 Lua timers due every update, against the same Lua calls made by
//     cached registry reads and a protected call each.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/gameutil/CTimer.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"

namespace {

using core::gameutil::CTimer;

// Times update passes over 1,000 entries of each kind, once through CTimer and once through loops
// over plain vectors. In the first pair, both sides bump a local counter from std::function
// callbacks, and the counter is passed to DoNotOptimize after the loop. In the second pair, both
// sides load the same script and call its bump function with the counter table as self. Entries
// are added before timing and stay in place during it, so the loops measure steady updates.
constexpr int kCount = 1000;
constexpr float kStep = 0.016f;

// Gives 0, 0.016, 0.032 and 0.048 seconds in turn, so neighbouring timers have different
// intervals.
float IntervalOf(int i) {
    return kStep * static_cast<float>(i % 4);
}

void Ours_TimersAndTickers(benchmark::State& state) {
    CTimer timers;
    std::uint64_t fired = 0;
    for (int i = 0; i < kCount; ++i) {
        timers.AddTimer(
            0.0f, IntervalOf(i), [&fired] { ++fired; }, false);
    }
    std::map<std::uint32_t, std::uint32_t> kv;
    for (int i = 0; i < kCount; ++i) {
        kv[static_cast<std::uint32_t>(i)] = 0xFFFFFFFFu;  // counting, never due
    }
    timers.CreateTicker(kv, {}, [&fired](std::uint32_t, const std::any&) { ++fired; });
    // One update runs untimed, so whatever the first pass over newly added entries costs stays out
    // of the figures.
    timers.OnUpdate(kStep);
    for (auto _ : state) {
        timers.OnUpdate(kStep);
    }
    benchmark::DoNotOptimize(fired);
    // Items are entries visited, 1,000 timers and 1,000 tickers per update, not callbacks fired.
    state.SetItemsProcessed(state.iterations() * kCount * 2);
}

void Baseline_TimersAndTickers(benchmark::State& state) {
    struct Timer {
        float tick;
        float interval;
        std::function<void()> func;
    };
    struct Ticker {
        std::uint32_t typeId;
        std::uint32_t frameCount;
        std::uint32_t refCount;
        std::function<void(std::uint32_t, const std::any&)> action;
    };
    std::uint64_t fired = 0;
    std::vector<Timer> timers;
    std::vector<Ticker> tickers;
    for (int i = 0; i < kCount; ++i) {
        timers.push_back(Timer{0.0f, IntervalOf(i), [&fired] { ++fired; }});
        tickers.push_back(Ticker{static_cast<std::uint32_t>(i), 0xFFFFFFFFu, 0,
                                 [&fired](std::uint32_t, const std::any&) { ++fired; }});
    }
    const std::any none;
    for (auto _ : state) {
        for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
            it->tick += kStep;
            // Intervals 0 and 0.016 are both reached after one step, 0.032 after two and 0.048
            // after three. The tick then restarts from zero and drops any overshoot.
            if (it->tick >= it->interval) {
                it->tick = 0.0f;
                it->func();
            }
        }
        for (auto it = tickers.rbegin(); it != tickers.rend(); ++it) {
            // The count goes up by one per update and would need 4,294,967,295 updates to match,
            // so this loop measures the comparison and the increment.
            if (it->refCount == it->frameCount) {
                it->action(it->typeId, none);
            } else {
                ++it->refCount;
            }
        }
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * kCount * 2);
}

constexpr const char* kTimerScript = R"(
counter = { n = 0 }
function bump(self) self.n = self.n + 1 end
)";

void Ours_LuaTimers(benchmark::State& state) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(kTimerScript);
    // Declared after lua, so it is destroyed first, while the Lua state its timers call into still
    // exists.
    CTimer timers;
    const auto self = lua.Get("counter");
    const platform::lua::LuaFunction bump(lua.Get("bump"));
    for (int i = 0; i < kCount; ++i) {
        timers.AddLuaTimer(0.0f, 0.0f, self, bump, platform::lua::LuaRef(), false);
    }
    timers.OnUpdate(kStep);
    for (auto _ : state) {
        timers.OnUpdate(kStep);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    timers.ClearAllTimer();
}

// Two registry references made by luaL_ref. Each entry gets its own pair, though all of them lead
// to the same function and table.
struct LuaCall {
    int func;
    int self;
};

// One update of the hand-written loop, apart so a profiler can find it.
[[gnu::noinline]] const char* BaselineLuaPass(lua_State* L, const std::vector<LuaCall>& calls) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, it->func);
        lua_rawgeti(L, LUA_REGISTRYINDEX, it->self);
        // One argument and no results: a successful call pops the function and self, leaving the
        // stack level for the next entry. A failed call leaves its message on top, and the
        // returned pointer is good only while that message stays there.
        if (lua_pcall(L, 1, 0, 0) != 0) {
            return lua_tostring(L, -1);
        }
    }
    return nullptr;
}

void Baseline_LuaTimers(benchmark::State& state) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(kTimerScript);
    lua_State* L = lua.L();
    std::vector<LuaCall> calls;
    for (int i = 0; i < kCount; ++i) {
        lua_getglobal(L, "bump");
        // luaL_ref pops the value it stores, so the stack is level again before the next global is
        // pushed.
        const int func = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_getglobal(L, "counter");
        calls.push_back(LuaCall{func, luaL_ref(L, LUA_REGISTRYINDEX)});
    }
    for (auto _ : state) {
        if (const char* error = BaselineLuaPass(L, calls)) {
            // The message is handed over before the pop below, which lets Lua collect the string.
            state.SkipWithError(error);
            lua_pop(L, 1);
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(Ours_TimersAndTickers)->Name("ours/ctimer_1000_timers_1000_tickers_update");
BENCHMARK(Baseline_TimersAndTickers)->Name("baseline/ctimer_1000_timers_1000_tickers_update");
BENCHMARK(Ours_LuaTimers)->Name("ours/ctimer_1000_lua_timers_update");
BENCHMARK(Baseline_LuaTimers)->Name("baseline/ctimer_1000_lua_timers_update");

BENCHMARK_MAIN();
