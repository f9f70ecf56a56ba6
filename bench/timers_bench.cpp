// TimerManager against a plain std::priority_queue of records that cancels lazily (a
// cancelled record stays in the heap and is skipped when it comes up). Both sides do the
// same work: register 100,000 one-shot timers with spread delays, cancel every third, and
// fire the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "core/gameutil/TimerManager.h"

namespace {

using core::gameutil::ManualStopwatch;
using core::gameutil::TimerManager;

constexpr std::uint32_t kTimers = 100'000;
constexpr std::uint32_t kLongestDelay = 1000;  // ms

// Delays from a fixed linear congruential sequence, so every run does the same work.
std::vector<std::uint32_t> Delays() {
    std::vector<std::uint32_t> delays(kTimers);
    std::uint32_t x = 12345;
    for (auto& d : delays) {
        x = x * 1664525u + 1013904223u;
        d = (x >> 8) % kLongestDelay;
    }
    return delays;
}

bool Cancelled(std::uint32_t index) {
    return index % 3 == 0;
}

std::uint64_t ExpectedFires() {
    std::uint64_t n = 0;
    for (std::uint32_t i = 0; i < kTimers; ++i) {
        n += Cancelled(i) ? 0 : 1;
    }
    return n;
}

// The scheduler on a hand-driven stopwatch: the clock moves only when the benchmark says
// so, and the tick budget never cuts a burst short (the baseline has no budget either).
std::shared_ptr<ManualStopwatch> ManualClock() {
    auto stopwatch = std::make_shared<ManualStopwatch>();
    TimerManager::SetStopwatch(stopwatch);
    TimerManager::Tick();
    TimerManager::Reset();
    return stopwatch;
}

void Ours_RegisterFireCancel(benchmark::State& state) {
    const auto stopwatch = ManualClock();
    const auto delays = Delays();
    std::vector<std::uint32_t> ids(kTimers);
    std::uint64_t fired = 0;
    for (auto _ : state) {
        TimerManager::Reset();
        for (std::uint32_t i = 0; i < kTimers; ++i) {
            ids[i] = TimerManager::AddTimer(delays[i], 0, [&fired] { ++fired; });
        }
        for (std::uint32_t i = 0; i < kTimers; ++i) {
            if (Cancelled(i)) {
                TimerManager::DelTimer(ids[i]);
            }
        }
        stopwatch->Advance(std::chrono::milliseconds(kLongestDelay + 1));
        TimerManager::Tick();
    }
    if (fired != ExpectedFires() * state.iterations()) {
        state.SkipWithError("wrong number of timers fired");
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
    TimerManager::Reset();
    TimerManager::SetStopwatch(nullptr);
}

struct Record {
    std::uint64_t due;
    std::uint32_t id;
    std::function<void()> action;
};

struct LaterDue {
    bool operator()(const Record& a, const Record& b) const { return a.due > b.due; }
};

using BaselineQueue = std::priority_queue<Record, std::vector<Record>, LaterDue>;

void Baseline_RegisterFireCancel(benchmark::State& state) {
    const auto delays = Delays();
    std::vector<std::uint32_t> ids(kTimers);
    std::vector<bool> cancelled;
    std::uint64_t fired = 0;
    for (auto _ : state) {
        std::vector<Record> storage;
        storage.reserve(kTimers);
        BaselineQueue queue(LaterDue{}, std::move(storage));
        cancelled.assign(kTimers + 1, false);
        std::uint64_t clock = 0;
        std::uint32_t nextId = 0;
        for (std::uint32_t i = 0; i < kTimers; ++i) {
            ids[i] = ++nextId;
            queue.push(Record{clock + delays[i] + 1, ids[i], [&fired] { ++fired; }});
        }
        for (std::uint32_t i = 0; i < kTimers; ++i) {
            if (Cancelled(i)) {
                cancelled[ids[i]] = true;
            }
        }
        clock += kLongestDelay + 1;
        while (!queue.empty() && queue.top().due <= clock) {
            if (!cancelled[queue.top().id]) {
                queue.top().action();
            }
            queue.pop();
        }
    }
    if (fired != ExpectedFires() * state.iterations()) {
        state.SkipWithError("wrong number of timers fired");
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}

// The cost every frame pays: a tick while 100,000 timers wait and none is due.
void Ours_IdleTick(benchmark::State& state) {
    const auto stopwatch = ManualClock();
    for (std::uint32_t i = 0; i < kTimers; ++i) {
        TimerManager::AddTimer(1'000'000 + i, 0, [] {});
    }
    for (auto _ : state) {
        TimerManager::Tick();
    }
    TimerManager::Reset();
    TimerManager::SetStopwatch(nullptr);
}

void Baseline_IdleTick(benchmark::State& state) {
    std::vector<bool> cancelled(kTimers + 1, false);
    BaselineQueue queue;
    for (std::uint32_t i = 0; i < kTimers; ++i) {
        queue.push(Record{1'000'000u + i, i + 1, [] {}});
    }
    std::uint64_t clock = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(clock);
        while (!queue.empty() && queue.top().due <= clock) {
            if (!cancelled[queue.top().id]) {
                queue.top().action();
            }
            queue.pop();
        }
    }
}

}  // namespace

BENCHMARK(Ours_RegisterFireCancel)
    ->Name("ours/register_fire_cancel_100k")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_RegisterFireCancel)
    ->Name("baseline/register_fire_cancel_100k")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_IdleTick)->Name("ours/idle_tick_100k_pending");
BENCHMARK(Baseline_IdleTick)->Name("baseline/idle_tick_100k_pending");

BENCHMARK_MAIN();
