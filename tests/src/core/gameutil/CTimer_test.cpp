// The frame-time timer and ticker service: firing by accumulated time and by update
// count, order, contained errors, changes made from callbacks, and a steady update that
// allocates nothing.
#include "core/gameutil/CTimer.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/manager/GameManager.h"
#include "platform/log/CaptureSink.h"
#include "support/AllocationCount.h"

namespace {

using core::gameutil::CTimer;
using core::gameutil::TimerInfo;

// The numbers (from 1) of the updates on which the timer fired.
std::string FiringUpdates(float expires, float interval, bool runNow, float step, int updates,
                          std::size_t* left = nullptr) {
    // A timer service of its own keeps each run apart from the shared one that Create returns.
    CTimer timers;
    // The callback reads this by reference. It stays 0 until the loop starts, so a firing inside
    // AddTimer itself would show up as a 0 in the result.
    int update = 0;
    std::string at;
    timers.AddTimer(
        expires, interval, [&] { at += (at.empty() ? "" : " ") + std::to_string(update); }, runNow);
    for (update = 1; update <= updates; ++update) {
        timers.OnUpdate(step);
    }
    if (left != nullptr) {
        *left = timers.timerCount();
    }
    return at;
}

TEST(CTimerTest, TimersFireByAccumulatedTime) {
    const struct {
        const char* what;
        // An expires above zero makes a one-shot that fires when that much time has gathered; zero
        // or less makes a timer that repeats at each interval.
        float expires, interval;
        bool runNow;
        float step;
        int updates;
        // With 0.4 s steps the time reaches 1.2 on update 3 and starts again from zero, hence 6
        // and 9; keeping the extra 0.2 would bring the second firing to about update 5. Run now
        // starts the time at interval: 1.0 + 0.5 + 0.5 reaches 2.0 on update 2. The 0.5 steps are
        // exact in binary, so those limits are met without rounding.
        const char* firedAt;
        std::size_t left;  // timers still held after the last update
    } cases[] = {
        // the overshoot is dropped: every third update, that is every 1.2 s
        {"repeating 1 s, 0.4 s steps", 0.0f, 1.0f, false, 0.4f, 9, "3 6 9", 1},
        {"repeating, run now", 0.0f, 1.0f, true, 0.4f, 4, "1 4", 1},
        {"one-shot 2 s", 2.0f, 0.0f, false, 0.5f, 8, "4", 0},
        {"one-shot, run now starts at interval", 2.0f, 1.0f, true, 0.5f, 8, "2", 0},
        {"negative expire repeats", -1.0f, 0.5f, false, 0.5f, 3, "1 2 3", 1},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a count that was never written can't pass.
        std::size_t left = 99;
        EXPECT_EQ(FiringUpdates(c.expires, c.interval, c.runNow, c.step, c.updates, &left),
                  c.firedAt)
            << c.what;
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST(CTimerTest, TimersDueTogetherFireNewestFirstAndTakeTheirArgument) {
    CTimer timers;
    std::vector<std::string> fired;
    timers.AddTimer(
        0.0f, 1.0f, [&] { fired.push_back("first"); }, false);
    // The argument must be a std::string, since any_cast asks for exactly that type; a bare
    // literal would be stored as const char* and the cast would throw.
    timers.AddTimer(
        0.0f, 1.0f, [&](const std::any& p) { fired.push_back(std::any_cast<std::string>(p)); },
        std::string("second"), false);
    // Calling an empty std::function throws bad_function_call. Being the newest, this timer comes
    // up first, ahead of the two that must still fire.
    timers.AddTimer(0.0f, 1.0f, std::function<void()>(), false);  // no callback: skipped
    timers.OnUpdate(1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"second", "first"}));
}

TEST(CTimerTest, TickersFireOnceAfterTheirUpdateCount) {
    CTimer timers;
    std::vector<std::string> calls;
    int update = 0;
    // Each pair is a type id and the number of updates to let pass. A wait of N fires on update N
    // + 1, so 7 fires on update 1 and 8 on update 3, whatever the listed order.
    timers.CreateTicker({{8, 2}, {7, 0}}, std::string("p"),
                        [&](std::uint32_t typeId, const std::any& p) {
                            calls.push_back(std::to_string(update) + ":" + std::to_string(typeId) +
                                            std::any_cast<std::string>(p));
                        });
    EXPECT_EQ(timers.tickerCount(), 2u);
    for (update = 1; update <= 5; ++update) {
        timers.OnUpdate(0.1f);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1:7p", "3:8p"}));
    EXPECT_EQ(timers.tickerCount(), 0u);

    // Made by an action, a ticker is first counted by the next update; one that waits for
    // the most updates there are stays queued.
    calls.clear();
    // The second wait is the largest 32-bit value; adding one to it would wrap to 0 and make the
    // ticker due at once.
    timers.CreateTicker(
        {{1, 0}, {2, 0xFFFFFFFFu}}, std::string(""), [&](std::uint32_t typeId, const std::any&) {
            calls.push_back(std::to_string(update) + ":" + std::to_string(typeId));
            if (typeId == 1) {
                // The new tickers join during update 1 and are counted from update 2, so 3 fires
                // on update 2 and 4 on update 3. The inner callback runs after the outer one has
                // returned, so it may use the test's locals but not typeId.
                timers.CreateTicker(
                    {{3, 0}, {4, 1}}, std::string(""), [&](std::uint32_t id, const std::any&) {
                        calls.push_back(std::to_string(update) + ":" + std::to_string(id));
                    });
            }
        });
    for (update = 1; update <= 4; ++update) {
        timers.OnUpdate(0.1f);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1:1", "2:3", "3:4"}));
    EXPECT_EQ(timers.tickerCount(), 1u);
}

TEST(CTimerTest, AFailingCallbackIsLoggedAndTheRestOfThePassRuns) {
    platform::log::Logger::Engine().SetEnabled(true);
    platform::log::CaptureSink log;
    CTimer timers;
    std::string fired;
    // Added first, so it fires last, after the timer that throws. Its letter therefore proves that
    // the pass went on.
    timers.AddTimer(
        0.5f, 0.0f, [&] { fired += "a"; }, false);  // a one-shot: removed after
    timers.AddTimer(
        0.0f, 0.5f, [] { throw std::runtime_error("broken timer"); }, false);
    timers.AddTimer(
        0.0f, 0.5f, [&] { fired += "c"; }, false);
    timers.CreateTicker({{1, 0}, {2, 0}}, {}, [&](std::uint32_t id, const std::any&) {
        if (id == 2) {
            throw std::runtime_error("broken ticker");
        }
        fired += "t";
    });
    timers.OnUpdate(0.5f);
    // The newest timer gives c, the middle one throws, the oldest gives a, and the tickers run
    // after the timers and add t.
    EXPECT_EQ(fired, "cat");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "broken timer"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "broken ticker"));
    // Three timers were added and only the one-shot has gone; the repeating timer that threw is
    // kept.
    EXPECT_EQ(timers.timerCount(), 2u) << "the expiry step ran";
    EXPECT_EQ(timers.tickerCount(), 0u);
}

TEST(CTimerTest, ChangesFromCallbacksTakeEffectSafely) {
    CTimer timers;
    std::string fired;
    // Declared ahead of the call because the callback captures it by reference. It is filled in
    // once AddTimer returns, before any update can run the callback, and it keeps the timer's
    // record readable after removal.
    std::shared_ptr<TimerInfo> self;
    self = timers.AddTimer(
        0.0f, 0.1f,
        [&] {
            fired += "s";
            timers.RemoveTimer(self);
            timers.RemoveTimer(self);  // twice: still disposed once
        },
        false);
    // Added during the pass: seen from the next update on.
    timers.AddTimer(
        0.0f, 0.1f,
        [&] {
            fired += "a";
            // Run now makes this timer due at its first counted update, but it must not fire in
            // the pass that adds it.
            timers.AddTimer(
                0.0f, 0.1f, [&] { fired += "n"; }, true);
        },
        false);
    timers.RemoveTimer(nullptr);
    timers.OnUpdate(0.1f);
    EXPECT_EQ(fired, "as");
    EXPECT_TRUE(self->disposed());
    // The self-removed timer is gone, which leaves the adding timer and the one it has just added.
    EXPECT_EQ(timers.timerCount(), 2u);
    timers.OnUpdate(0.1f);
    EXPECT_EQ(fired, "asna") << "the newest first; the self-removed timer stays quiet";

    // Cleared from inside a pass: the pass ends there and nothing is read after it.
    fired.clear();
    timers.ClearAllTimer();
    for (int i = 0; i < 5; ++i) {
        // Older than the clearing timer below, so in the same pass these five would come after it;
        // an x in the result means that the pass carried on with cleared timers.
        timers.AddTimer(
            0.0f, 0.1f, [&] { fired += "x"; }, false);
    }
    timers.AddTimer(
        0.0f, 0.1f,
        [&] {
            fired += "c";
            // The timer being run is itself among those cleared. The one added next belongs to the
            // emptied service and first fires on the following update.
            timers.ClearAllTimer();
            timers.AddTimer(
                0.0f, 0.1f, [&] { fired += "y"; }, false);
        },
        false);
    // These would run after the timers, but the clearing above has already dropped them, so no k
    // may appear.
    timers.CreateTicker({{1, 0}, {2, 0}}, {}, [&](std::uint32_t, const std::any&) {
        fired += "k";
        timers.ClearAllTimer();
    });
    timers.OnUpdate(0.1f);
    EXPECT_EQ(fired, "c");
    timers.OnUpdate(0.1f);
    EXPECT_EQ(fired, "cy");
    EXPECT_EQ(timers.tickerCount(), 0u);
}

TEST(CTimerTest, ASteadyUpdateAllocatesNothing) {
    CTimer timers;
    int calls = 0;
    for (int i = 0; i < 100; ++i) {
        // The intervals cycle through 0, 0.05, 0.10 and 0.15 s, so the set of timers due changes
        // from update to update. The callback only raises a counter and allocates nothing itself.
        timers.AddTimer(
            0.0f, 0.05f * static_cast<float>(i % 4), [&] { ++calls; }, false);
    }
    // A million updates is far more than the 101 run here, so both tickers are counted throughout
    // and never fire.
    timers.CreateTicker({{1, 1'000'000}, {2, 1'000'000}}, {},
                        [](std::uint32_t, const std::any&) {});
    timers.OnUpdate(0.05f);  // the pass lists reach their size
    const std::size_t before = wltest::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        timers.OnUpdate(0.05f);
    }
    EXPECT_EQ(wltest::AllocationCount() - before, 0u);
    // Without this, a service that fired nothing would pass the allocation check as well.
    EXPECT_GT(calls, 100);
}

TEST(CTimerTest, CreateRegistersTheServiceWithTheManagerRegistry) {
    auto& registry = core::manager::GameManager::Instance();
    CTimer& timers = CTimer::Create();
    EXPECT_EQ(&CTimer::Create(), &timers);
    BaseObject* updater = registry.GetExtManager("CTimer");
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->isOnUpdate);
    EXPECT_TRUE(timers.isOnUpdate);

    platform::log::CaptureSink log;
    int fired = 0;
    timers.AddTimer(
        0.0f, 0.5f, [] { throw std::runtime_error("inside the registry"); }, false);
    // Added after the throwing timer and so fired before it; that the error is contained is shown
    // by the check on the registry update.
    timers.AddTimer(
        0.0f, 0.5f, [&] { ++fired; }, false);
    // The error stays inside the service, so the frame's registry update (and the
    // scheduler tick after it) goes on.
    EXPECT_NO_THROW(registry.OnUpdate(0.5f));
    EXPECT_EQ(fired, 1);
    // The service outlives this test, while the counting callback refers to a local variable, so
    // the timers must go before the function returns.
    timers.ClearAllTimer();
    // The registry is shared by the whole process, so it is shut down only when it holds no
    // managers that other tests may have put there.
    if (registry.Managers().empty()) {
        registry.Shutdown();
        EXPECT_EQ(registry.GetExtManager("CTimer"), nullptr);
        CTimer::Create();
        EXPECT_NE(registry.GetExtManager("CTimer"), nullptr) << "registered again";
        registry.Shutdown();
    }
}

}  // namespace
