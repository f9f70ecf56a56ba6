/*
 * Drives the static scheduler with a stopwatch that moves only when a test advances it, so due
 * times can be checked to the millisecond. A test registers callbacks, lets time pass and ticks;
 * the callbacks write to a log or a counter, which is then compared with the expected runs. The
 * scheduler's state is shared by the whole process, so the fixture resets it before and after its
 * tests, and callbacks left pending must not outlive what they refer to. The last part checks the
 * formatting and date helpers, the unscaled clock and the number of heap allocations per tick.
 */
#include "core/gameutil/TimerManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/AllocationCount.h"

namespace core::gameutil {
namespace {

using namespace std::chrono_literals;

// The scheduler on a hand-driven stopwatch, with its clock and ids at 0.
class TimerManagerTest : public ::testing::Test {
  protected:
    // The order matters: a stopwatch that is not running loses the time it is advanced by, so
    // without this tick the first TickAfter of a test would add nothing to the clock.
    void SetUp() override {
        TimerManager::SetStopwatch(stopwatch);
        TimerManager::Tick();  // starts the stopwatch; the first tick adds nothing
        TimerManager::Reset();
    }
    // Reset alone is not enough, because it keeps next-frame calls. The test body's local
    // variables are already gone when this tick runs, so a callback still waiting here may use
    // only members of the fixture.
    void TearDown() override {
        TimerManager::Tick();  // leaves no next-frame call to the next test
        TimerManager::Reset();
        TimerManager::SetStopwatch(nullptr);
        TimerManager::SetUnscaledTimeSource(nullptr);
    }

    // Lets `ms` pass since the last tick, then ticks.
    void TickAfter(std::int64_t ms) {
        // With 0 the clock stands still, but the frame still runs the next-frame calls and any
        // timers left over from an earlier tick.
        stopwatch->Advance(std::chrono::milliseconds(ms));
        TimerManager::Tick();
    }

    // The lambda carries no key, so two notes are never merged, even with the same text. A test
    // that wants merging wraps the note in Keyed.
    TimerCallback<> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    std::shared_ptr<ManualStopwatch> stopwatch = std::make_shared<ManualStopwatch>();
    std::vector<std::string> log;
};

// The due time is clock + start delay + 1: with a delay of 250 nothing runs at 250 and the timer
// runs at 251. The last tick, 1000 ms later, shows that a period of 0 means no repetition.
TEST_F(TimerManagerTest, OneShotIsDueOneMillisecondAfterItsStartDelay) {
    for (const std::uint32_t start : {0u, 1u, 10u, 250u}) {
        SCOPED_TRACE(start);
        TimerManager::Reset();
        int fired = 0;
        TimerManager::AddTimer(start, 0, [&] { ++fired; });
        TickAfter(start);
        EXPECT_EQ(fired, 0);
        TickAfter(1);
        EXPECT_EQ(fired, 1);
        TickAfter(1000);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(TimerManagerTest, ClockAddsWholeMillisecondsPerFrameAndNothingBeforeTheFirstTick) {
    auto fresh = std::make_shared<ManualStopwatch>();
    TimerManager::SetStopwatch(fresh);
    fresh->Advance(50ms);  // not running yet: lost
    int fired = 0;
    TimerManager::AddTimer(2, 0, [&] { ++fired; });  // due at 3
    // This tick only starts the new stopwatch, so the clock is still 0. The two frames of 1.5 ms
    // then add 1 each and reach 2, one short of the due time, although 3 ms have really passed.
    TimerManager::Tick();
    fresh->Advance(1500us);
    TimerManager::Tick();
    fresh->Advance(1500us);
    TimerManager::Tick();
    EXPECT_EQ(fired, 0) << "the half milliseconds of each frame are dropped";
    fresh->Advance(1ms);
    TimerManager::Tick();
    EXPECT_EQ(fired, 1);
}

struct CadenceCase {
    const char* name;
    std::uint64_t tickAt;  // clock of the first tick that reaches the timer
    // Runs expected within that single tick, not in total.
    int fires;
    // Clock value of the next run; the test stops 1 ms before it to catch an early run, then steps
    // onto it.
    std::uint64_t nextDue;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CadenceCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerManagerCadenceTest : public TimerManagerTest,
                                public ::testing::WithParamInterface<CadenceCase> {};

// A timer due at 1000 with a period of 100, reached late by various amounts.
TEST_P(TimerManagerCadenceTest, RepeatingTimerKeepsItsGridOrSkipsMissedPeriods) {
    const CadenceCase& c = GetParam();
    int fires = 0;
    TimerManager::AddTimer(999, 100, [&] { ++fires; });
    // The clock starts at 0, so advancing by tickAt lands exactly on that clock value.
    TickAfter(static_cast<std::int64_t>(c.tickAt));
    EXPECT_EQ(fires, c.fires);
    TickAfter(static_cast<std::int64_t>(c.nextDue - c.tickAt - 1));
    EXPECT_EQ(fires, c.fires) << "fired before " << c.nextDue;
    TickAfter(1);
    EXPECT_EQ(fires, c.fires + 1) << "did not fire at " << c.nextDue;
}

// Up to one period late, the next due time is the old one plus 100, so 1050 still leads to 1100.
// At exactly 1100 the second run is due as well, which gives two runs in one tick. Later than
// that, the missed runs are dropped and the period counts from the current clock: 1250 + 100 =
// 1350.
INSTANTIATE_TEST_SUITE_P(Cases, TimerManagerCadenceTest,
                         ::testing::Values(CadenceCase{"OnTime", 1000, 1, 1100},
                                           CadenceCase{"LateWithinAPeriod", 1050, 1, 1100},
                                           CadenceCase{"ExactlyOnePeriodLate", 1100, 2, 1200},
                                           CadenceCase{"OneAndAHalfPeriodsLate", 1250, 1, 1350},
                                           CadenceCase{"ThreeAndAHalfPeriodsLate", 1350, 1, 1450}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2^32 milliseconds (49.7 days) in, a timer registered just before is neither due at
// once nor lost, and a repeating one keeps its period across.
TEST_F(TimerManagerTest, TheClockRunsPastTwoToTheThirtySecondMilliseconds) {
    constexpr std::int64_t wrap = std::int64_t{1} << 32;
    TickAfter(wrap - 10);
    int oneShot = 0;
    int repeats = 0;
    TimerManager::AddTimer(100, 0, [&] { ++oneShot; });  // due at 2^32 + 91
    TimerManager::AddTimer(4, 5, [&] { ++repeats; });    // due at 2^32 - 5, then every 5
    for (int frame = 0; frame < 10; ++frame) {
        TickAfter(5);
    }
    EXPECT_EQ(repeats, 10);
    EXPECT_EQ(oneShot, 0);
    // The repeating timer was due at 2^32 + 45 and is now 45 ms late, nine periods. It runs once,
    // not ten times, and is next due at 2^32 + 95, which is why the count is 11 at the end.
    TickAfter(50);  // 2^32 + 90
    EXPECT_EQ(oneShot, 0);
    TickAfter(1);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeats, 11);
}

// Timers and next-frame calls draw ids from one counter, and a next-frame request dropped as a
// duplicate still uses one up. That is why the timer after the dropped request gets 5 and not 4.
TEST_F(TimerManagerTest, IdsCountEveryRegistrationAndRestartAfterReset) {
    EXPECT_EQ(TimerManager::AddTimer(5, 0, Note("a")), 1u);
    TimerManager::CallNextFrame(Note("b"));                                   // takes 2
    TimerManager::CallNextFrame(TimerCallback<>::Keyed(this, Note("c")));     // takes 3
    TimerManager::CallNextFrame(TimerCallback<>::Keyed(this, Note("drop")));  // dropped, takes 4
    const std::uint32_t id = TimerManager::AddTimer(5, 0, Note("d"));
    EXPECT_EQ(id, 5u);
    TimerManager::DelTimer(id);
    EXPECT_EQ(TimerManager::AddTimer(5, 0, Note("e")), 6u) << "a deleted id is not reused";
    TickAfter(0);
    TimerManager::Reset();
    EXPECT_EQ(TimerManager::AddTimer(5, 0, Note("f")), 1u);
}

TEST_F(TimerManagerTest, DelTimerFromTheCallbackStopsARepeatingTimer) {
    std::uint32_t id = 0;
    int fires = 0;
    // The lambda captures id by reference because AddTimer returns the id only after the callback
    // has been handed over; it is set by the time the first tick runs it.
    id = TimerManager::AddTimer(0, 10, [&] {
        ++fires;
        TimerManager::DelTimer(id);
    });
    TickAfter(1);
    // The clock reaches 101, well past 11, when the timer would have run again had the deletion
    // not taken effect.
    TickAfter(100);
    EXPECT_EQ(fires, 1);
}

TEST_F(TimerManagerTest, DelTimerOfAnIdThatIsNotPendingChangesNothing) {
    TimerManager::DelTimer(1);  // empty queue
    std::uint32_t oneShot = 0;
    oneShot = TimerManager::AddTimer(0, 0, [&] {
        log.push_back("one-shot");
        TimerManager::DelTimer(oneShot);  // already out of the queue
    });
    // Due at 2, one tick after the one-shot. It has to survive the three deletions of ids that are
    // not pending, which shows that none of them removes a neighbour.
    TimerManager::AddTimer(1, 0, Note("later"));
    TimerManager::DelTimer(777);
    TickAfter(1);
    TimerManager::DelTimer(oneShot);
    TickAfter(1);
    EXPECT_EQ(log, (std::vector<std::string>{"one-shot", "later"}));
}

// At clock 500 the first callback runs before the victim because it was due at 1 and the victim at
// 2, so its deletion still comes in time. The timer it adds is due at 500 + 0 + 1 = 501, so it
// cannot run in the same tick and waits for the next one.
TEST_F(TimerManagerTest, CallbacksChangeTheQueueButNotTheCurrentTick) {
    std::uint32_t victim = 0;
    TimerManager::AddTimer(0, 0, [&] {
        log.push_back("first");
        TimerManager::DelTimer(victim);
        TimerManager::AddTimer(0, 0, Note("added"));
    });
    victim = TimerManager::AddTimer(1, 0, Note("victim"));
    TickAfter(500);  // both were due; the clock stands at 500 during the tick
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    TickAfter(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(TimerManagerTest, StoredArgumentsReachEveryCall) {
    std::vector<std::string> seen;
    TimerManager::AddTimer<int>(
        0, 10, [&](int a) { seen.push_back(std::to_string(a)); }, 7);
    TimerManager::AddTimer<std::string, int>(
        1, 10, [&](const std::string& a, int b) { seen.push_back(a + std::to_string(b)); }, "x", 2);
    TimerManager::AddTimer<int, char, std::string>(
        2, 10, [&](int a, char b, std::string c) { seen.push_back(std::to_string(a) + b + c); }, 1,
        '-', "z");
    // The timers are due at 1, 2 and 3 and run in that order in one tick. Being less than a period
    // late they keep their grid and are due at 11, 12 and 13, so the tick at 13 runs them in the
    // same order again.
    TickAfter(3);
    TickAfter(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "x2", "1-z", "7", "x2", "1-z"}));
}

// Hit and Other have the same signature, so only the bound method and object can tell two
// callbacks apart. Each entry names object, method and argument, as in a.Hit1.
struct Target {
    std::vector<std::string>* log;
    std::string name;
    void Hit(int n) { log->push_back(name + ".Hit" + std::to_string(n)); }
    void Other(int n) { log->push_back(name + ".Other" + std::to_string(n)); }
};

// A plain function cannot capture the fixture's log, so it reaches it through this pointer. It
// must be set before FreeHit runs and holds only for the current test.
std::vector<std::string>* freeFunctionLog = nullptr;
void FreeHit(int n) {
    freeFunctionLog->push_back("free" + std::to_string(n));
}

// The callbacks are built by functions because the two targets exist only inside the test body,
// long after the cases are registered.
struct IdentityCase {
    const char* name;
    std::function<TimerCallback<int>(Target& a, Target& b)> first;
    std::function<TimerCallback<int>(Target& a, Target& b)> second;
    std::vector<std::string> expected;  // after CallNextFrame(first, 1), (second, 2)
};
void PrintTo(const IdentityCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerManagerIdentityTest : public TimerManagerTest,
                                 public ::testing::WithParamInterface<IdentityCase> {};

// The first request carries 1 and the second 2, so the log shows whether the pair was merged and
// also which request won: a merged pair leaves one entry ending in 1.
TEST_P(TimerManagerIdentityTest, NextFrameRequestsForTheSameCallbackAreMerged) {
    const IdentityCase& c = GetParam();
    Target a{&log, "a"};
    Target b{&log, "b"};
    freeFunctionLog = &log;
    TimerManager::CallNextFrame<int>(c.first(a, b), 1);
    TimerManager::CallNextFrame<int>(c.second(a, b), 2);
    TickAfter(0);
    EXPECT_EQ(log, c.expected);
    TickAfter(0);
    EXPECT_EQ(log, c.expected) << "a next-frame call runs once";
}

// Yields a factory that binds Hit to the first or the second target, so the cases below can vary
// the object alone.
const auto hitOn = [](bool onA) {
    return [onA](Target& a, Target& b) {
        return TimerCallback<int>::Bind<&Target::Hit>(onA ? &a : &b);
    };
};

// Two callbacks count as the same if they bind the same method to the same object, name the same
// free function, or carry the same key. The shared-target case uses the aliasing constructor of
// shared_ptr on an empty pointer: get() returns the address of a but nothing is owned, so a is not
// deleted when the callback goes away.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerManagerIdentityTest,
    ::testing::Values(
        IdentityCase{
            "SameMethodSameObjectKeepsTheFirstArguments", hitOn(true), hitOn(true), {"a.Hit1"}},
        IdentityCase{"SameMethodOtherObject", hitOn(true), hitOn(false), {"a.Hit1", "b.Hit2"}},
        IdentityCase{
            "OtherMethodSameObject",
            hitOn(true),
            [](Target& a, Target&) { return TimerCallback<int>::Bind<&Target::Other>(&a); },
            {"a.Hit1", "a.Other2"}},
        IdentityCase{"SharedTargetCountsAsTheObject",
                     hitOn(true),
                     [](Target& a, Target&) {
                         // Shares a without owning it, to be compared with the plain pointer.
                         return TimerCallback<int>::Bind<&Target::Hit>(
                             std::shared_ptr<Target>(std::shared_ptr<Target>(), &a));
                     },
                     {"a.Hit1"}},
        IdentityCase{"SameFreeFunction",
                     [](Target&, Target&) { return TimerCallback<int>(&FreeHit); },
                     [](Target&, Target&) { return TimerCallback<int>(FreeHit); },
                     {"free1"}},
        IdentityCase{"SameKey",
                     [](Target& a, Target&) {
                         return TimerCallback<int>::Keyed(&a, [&a](int n) { a.Hit(n); });
                     },
                     [](Target& a, Target&) {
                         // The key alone decides: this lambda would call Other, yet it is dropped
                         // because a request with the key &a is already waiting.
                         return TimerCallback<int>::Keyed(&a, [&a](int n) { a.Other(n); });
                     },
                     {"a.Hit1"}},
        IdentityCase{
            "LambdasWithoutKeyAreNeverMerged",
            [](Target& a, Target&) { return TimerCallback<int>([&a](int n) { a.Hit(n); }); },
            [](Target& a, Target&) { return TimerCallback<int>([&a](int n) { a.Hit(n); }); },
            {"a.Hit1", "a.Hit2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerManagerTest, TheSameRecordIsQueuedOnceForTheNextFrame) {
    auto record = TimerManager::GetTimerData(std::make_shared<TimerData<>>(), 0, 0);
    record->set_Action(Note("record"));
    TimerManager::AddNextFrame(record);
    TimerManager::AddNextFrame(record);
    // A null record is accepted and queues nothing, so the log ends up with a single entry.
    TimerManager::AddNextFrame(nullptr);
    TickAfter(0);
    EXPECT_EQ(log, std::vector<std::string>{"record"});
}

// Due timers go first, even before a next-frame call requested earlier. Next-frame calls then run
// in order of request, and the list is followed to its end while it grows, so a call that keeps
// requesting a new one would keep the tick from ending.
TEST_F(TimerManagerTest, NextFrameCallsRunAfterTheTimersAndTakeLateRequestsInTheSameTick) {
    TimerManager::CallNextFrame(Note("requested before"));
    TimerManager::AddTimer(0, 0, [&] {
        log.push_back("timer");
        TimerManager::CallNextFrame([&] {
            log.push_back("from timer");
            TimerManager::CallNextFrame(Note("from next-frame call"));
        });
    });
    TickAfter(1);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "requested before", "from timer",
                                             "from next-frame call"}));
    TickAfter(1);
    EXPECT_EQ(log.size(), 4u);
}

struct BudgetCase {
    const char* name;
    // Registered together with no delay, so they are due at the first tick.
    int timers;
    std::int64_t costMs;  // time each callback spends
    // One entry per tick; a final 0 shows that nothing is left in the queue.
    std::vector<int> firedPerTick;
};
void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerManagerBudgetTest : public TimerManagerTest,
                               public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(TimerManagerBudgetTest, ABurstOfDueTimersIsSpreadOverFrames) {
    const BudgetCase& c = GetParam();
    int fired = 0;
    for (int i = 0; i < c.timers; ++i) {
        TimerManager::AddTimer(0, 0, [&] {
            ++fired;
            // Moving the stopwatch inside the callback makes the running tick see time go by, as a
            // slow callback would.
            stopwatch->Advance(std::chrono::milliseconds(c.costMs));
        });
    }
    std::vector<int> perTick;
    for (std::size_t tick = 0; tick < c.firedPerTick.size(); ++tick) {
        const int before = fired;
        TickAfter(1);
        perTick.push_back(fired - before);
    }
    EXPECT_EQ(perTick, c.firedPerTick);
}

// The limit is time, not a count: 500 callbacks that cost nothing run in one tick. Another timer
// is started only while less than 20 ms have been spent, so 1 ms each gives 20 runs, and 7 ms each
// gives 3, since 14 is below the limit and 21 is not. The first due timer runs whatever it costs,
// so 30 ms each still makes progress by one per tick.
INSTANTIATE_TEST_SUITE_P(Cases, TimerManagerBudgetTest,
                         ::testing::Values(BudgetCase{"OneMillisecondEach", 50, 1, {20, 20, 10, 0}},
                                           BudgetCase{"SevenMillisecondsEach", 7, 7, {3, 3, 1}},
                                           BudgetCase{"TheFirstAlwaysRuns", 3, 30, {1, 1, 1, 0}},
                                           BudgetCase{"FreeCallbacks", 500, 0, {500}}),
                         [](const auto& info) { return std::string(info.param.name); });

// At clock 5 both timers are due, at 1 and 2. The exception leaves Tick before the second timer
// and the next-frame call, and both stay queued.
TEST_F(TimerManagerTest, AThrowingTimerEndsTheTickAndTheRestWaits) {
    bool thrown = false;
    TimerManager::AddTimer(0, 10, [&] {
        log.push_back("repeating");
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("boom");
        }
    });
    TimerManager::AddTimer(1, 0, Note("due as well"));
    TimerManager::CallNextFrame(Note("next frame"));

    stopwatch->Advance(5ms);
    EXPECT_THROW(TimerManager::Tick(), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"repeating"});

    // No time passes, so the thrower is not due again, and what the exception held back runs now,
    // timer before next-frame call.
    TickAfter(0);
    EXPECT_EQ(log, (std::vector<std::string>{"repeating", "due as well", "next frame"}));
    TickAfter(6);  // the thrower was re-armed for 11
    EXPECT_EQ(log.back(), "repeating");
}

// The call that throws counts as done, just like the one before it. Only the third is still
// waiting, and the extra tick shows that it does not run twice either.
TEST_F(TimerManagerTest, AThrowingNextFrameCallDoesNotRepeatTheCallsThatRan) {
    TimerManager::CallNextFrame(Note("one"));
    TimerManager::CallNextFrame([&] {
        log.push_back("two");
        throw std::runtime_error("boom");
    });
    TimerManager::CallNextFrame(Note("three"));
    EXPECT_THROW(TickAfter(0), std::runtime_error);
    TickAfter(0);
    TickAfter(0);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two", "three"}));
}

// The first timer was due at 101 on the old clock. The last tick takes the new clock to 506, so it
// would have shown up in the log had it survived the reset.
TEST_F(TimerManagerTest, ResetDropsTimersAndClockButKeepsNextFrameCalls) {
    TimerManager::AddTimer(100, 10, Note("dropped"));
    TickAfter(50);
    TimerManager::CallNextFrame(Note("next frame"));
    TimerManager::Reset();
    TimerManager::AddTimer(5, 0, Note("after reset"));  // due at 6 on the restarted clock
    TickAfter(5);
    EXPECT_EQ(log, std::vector<std::string>{"next frame"});
    TickAfter(1);
    TickAfter(500);
    EXPECT_EQ(log, (std::vector<std::string>{"next frame", "after reset"}));
}

// A callback's owner may cancel timers from its destructor; the scheduler must not hold
// its lock while it lets a record go.
struct CancelsOnDestruction {
    std::uint32_t other = 0;
    // Points to a flag of the test and must be set before the object dies, since the destructor
    // writes through it.
    bool* destroyed;
    ~CancelsOnDestruction() {
        // This calls back into the scheduler from wherever the last owner lets go. If a record
        // were released with the lock held, DelTimer would be entered with that lock already
        // taken.
        TimerManager::DelTimer(other);
        *destroyed = true;
    }
    // Does nothing; it gives Bind a method, so that the callback can hold the object.
    void Run() {}
};

TEST_F(TimerManagerTest, RecordsAreReleasedOutsideTheLock) {
    struct Way {
        const char* name;
        std::function<void(std::uint32_t id)> letGo;
    };
    const Way ways[] = {
        {"DelTimer", [](std::uint32_t id) { TimerManager::DelTimer(id); }},
        {"Reset", [](std::uint32_t) { TimerManager::Reset(); }},
        {"OneShotFired", [this](std::uint32_t) { TickAfter(5); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool destroyed = false;
        auto owner = std::make_shared<CancelsOnDestruction>();
        owner->destroyed = &destroyed;
        owner->other = TimerManager::AddTimer(1000, 0, Note("other"));
        // Moving the pointer in makes the callback the only owner, so the object dies exactly when
        // the scheduler lets the record go. The check right after letGo therefore also shows that
        // the record is not kept for later.
        const std::uint32_t id = TimerManager::AddTimer(
            0, 0, TimerCallback<>::Bind<&CancelsOnDestruction::Run>(std::move(owner)));
        way.letGo(id);
        EXPECT_TRUE(destroyed);
    }

    bool destroyed = false;
    auto owner = std::make_shared<CancelsOnDestruction>();
    owner->destroyed = &destroyed;
    // Here other stays 0, and since ids start at 1 the destructor's DelTimer finds no timer to
    // cancel.
    TimerManager::CallNextFrame(
        TimerCallback<>::Bind<&CancelsOnDestruction::Run>(std::move(owner)));
    TickAfter(0);
    EXPECT_TRUE(destroyed) << "next-frame call";
}

TEST(TimerDataTest, ActionIsKeptOnlyWithTheRecordsSignature) {
    int calls = 0;
    TimerData<int> record(4);
    record.set_Action(TimerCallback<int>([&](int n) { calls += n; }));
    const TimerCallback<> wrongSignature([&] { calls += 100; });
    EXPECT_NE(record.Action().As<int>(), nullptr);

    TimerData<int> copyTarget(1);
    // Only the callback is taken over, not the stored argument: DoAction passes this record's own
    // 1, so the sum becomes 1 and not 4.
    copyTarget.set_Action(record.Action());
    copyTarget.DoAction();
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(wrongSignature.As<int>(), nullptr);
    // The cast picks the overload that takes a callback of unknown signature. On a mismatch the
    // old action is not kept: the record ends up with an empty callback of its own signature, so
    // DoAction adds neither 4 nor 100.
    record.set_Action(static_cast<const AnyTimerCallback&>(wrongSignature));
    ASSERT_NE(record.Action().As<int>(), nullptr);
    EXPECT_FALSE(*record.Action().As<int>());
    record.DoAction();  // an empty callback runs nothing
    EXPECT_EQ(calls, 1);
}

struct TimeFmtCase {
    std::uint32_t seconds;
    const char* text;
};

// Hours are not folded into days and may grow past two digits. The largest 32-bit value is 1193046
// full hours with 1695 seconds left, which is 28:15.
TEST(TimerManagerFormatTest, TimeFmtGivesHoursMinutesSeconds) {
    const TimeFmtCase cases[] = {{3725, "01:02:05"},    {0, "00:00:00"},
                                 {360000, "100:00:00"}, {59, "00:00:59"},
                                 {3600, "01:00:00"},    {4294967295u, "1193046:28:15"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimerManager::getTimeFmt(c.seconds), c.text) << c.seconds;
    }
}

// Sets the process's time zone for one test and puts the old one back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* old = std::getenv("TZ")) {
            previous = old;
        }
        setenv("TZ", zone, 1);
        // The C library takes over a changed TZ reliably only after this call, so the destructor
        // makes it too.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous) {
            setenv("TZ", previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the old zone back a second time, possibly while a test still relies on the
    // new one.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    // Empty if TZ was not set at all, which is restored by unsetting it; that is different from TZ
    // set to an empty text.
    std::optional<std::string> previous;
};

TEST(TimerManagerFormatTest, UnixConvertDateUsesTheLocalOffsetOfThatInstant) {
    // In a POSIX zone rule the sign is reversed, so -1 means one hour ahead of UTC. Summer time
    // runs from the last Sunday in March to the last Sunday in October; spelling the rule out
    // makes the test independent of an installed time zone database.
    const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* stamp;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {"0", 1970, 1, 1, 1, 0, 0},            // the epoch, in winter time
        {"1719835200", 2024, 7, 1, 14, 0, 0},  // 12:00 UTC, in summer time
        {"1704110400", 2024, 1, 1, 13, 0, 0},  // 12:00 UTC, in winter time
        {"-3600", 1970, 1, 1, 0, 0, 0},       {"+61", 1970, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const std::tm t = TimerManager::UnixConvertDate(c.stamp);
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.month);
        EXPECT_EQ(t.tm_mday, c.day);
        EXPECT_EQ(t.tm_hour, c.hour);
        EXPECT_EQ(t.tm_min, c.minute);
        EXPECT_EQ(t.tm_sec, c.second);
    }
}

TEST(TimerManagerFormatTest, UnixConvertDateRefusesWhatIsNotAStamp) {
    // The whole text must be an optional single sign followed by at least one decimal digit;
    // blanks and trailing characters are refused rather than skipped.
    for (const char* bad : {"", " 1", "1 ", "12a", "1.5", "-", "+", "--1", "+-1", "0x10"}) {
        EXPECT_THROW(TimerManager::UnixConvertDate(bad), std::invalid_argument)
            << '"' << bad << '"';
    }
    // The first number does not fit into 64 bits. The second does, but its year is far too large
    // for the int in std::tm, so it is refused at the conversion to a date.
    for (const char* huge : {"99999999999999999999", "9223372036854775807"}) {
        EXPECT_THROW(TimerManager::UnixConvertDate(huge), std::out_of_range) << huge;
    }
}

TEST_F(TimerManagerTest, CurrentTimeCountsMillisecondsSinceItsReset) {
    double now = 10.0;
    // The source refers to a local variable, so it must not stay registered after this test;
    // TearDown removes it.
    TimerManager::SetUnscaledTimeSource([&] { return now; });
    TimerManager::ResetCurrentTime();
    // Fractions of a millisecond are cut off: 12.3456 - 10 gives 2345, not 2346. 3e6 seconds are
    // 3e9 ms, beyond the 32-bit limit of 2147483647, so the result stops at the limit instead of
    // wrapping around.
    const std::pair<double, std::int32_t> cases[] = {
        {10.0, 0},
        {12.3456, 2345},
        {9.0, -1000},
        {10.0 + 3e6, std::numeric_limits<std::int32_t>::max()},
        {10.0 - 3e6, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [at, expected] : cases) {
        now = at;
        EXPECT_EQ(TimerManager::getCurrentTime(), expected) << at;
    }
}

// A frame in which nothing is due must not touch the heap, however many timers wait; nor
// must one that only re-arms a repeating timer once the queue has warmed up.
TEST_F(TimerManagerTest, TicksAllocateNothingInSteadyState) {
    for (int i = 0; i < 1000; ++i) {
        // Due from 100001 on, far beyond the 102 ms this test lets pass before the reset, so these
        // timers only fill the queue.
        TimerManager::AddTimer(100000 + static_cast<std::uint32_t>(i), 0, Note("far"));
    }
    int repeats = 0;
    TimerManager::AddTimer(0, 1, [&] { ++repeats; });
    // These two ticks let the containers reach their final size before counting starts. They also
    // account for the first 2 of the 102 runs expected below.
    TickAfter(1);
    TickAfter(1);

    const std::size_t before = wltest::AllocationCount();
    for (int frame = 0; frame < 100; ++frame) {
        TickAfter(1);
    }
    EXPECT_EQ(wltest::AllocationCount() - before, 0u);
    EXPECT_EQ(repeats, 102);
    // Empties the queue before the second count is taken, so that releasing the records does not
    // fall into the measured stretch.
    TimerManager::Reset();

    const std::size_t idleBefore = wltest::AllocationCount();
    TickAfter(1);
    EXPECT_EQ(wltest::AllocationCount() - idleBefore, 0u) << "empty queue";
}

}  // namespace
}  // namespace core::gameutil
