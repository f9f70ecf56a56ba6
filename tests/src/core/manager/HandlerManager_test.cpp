// The movement-key watch: the direction of the keys held, and the count of held keys
// across frames.

#include "core/manager/HandlerManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/InputSource.h"

namespace {

using core::manager::HandlerManager;
using platform::ui::InputSource;

// Feeds key events to the watch frame by frame, with no window or real keyboard. The input source
// is set before Initialize, and isRunning is turned on because the watch ignores keys without it.
class HandlerManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handlers.SetInput(&in);
        handlers.Initialize();
        handlers.isRunning = true;
    }
    // One frame: the key events, then the watch.
    void Frame(const std::vector<std::string>& down, const std::vector<std::string>& up = {}) {
        for (const auto& k : down) {
            in.KeyDown(k);
        }
        for (const auto& k : up) {
            in.KeyUp(k);
        }
        in.BeginFrame();
        // Empties the event queue as a frame would. The watch works from the keys held, so taking
        // the events does not hide them from it.
        while (!in.empty()) {
            in.Take();
        }
        handlers.OnUpdate(0.02f);
    }
    std::string Direction() const {
        const auto d = handlers.Direction();
        if (!d) {
            return "none";
        }
        // Tenths rounded to whole numbers avoid comparing floats: 0.5 becomes 5 and -1 becomes
        // -10.
        return std::to_string(std::lround(d->x * 10)) + "," +
               std::to_string(std::lround(d->y * 10));
    }

    InputSource in;
    HandlerManager handlers;
};

TEST_F(HandlerManagerTest, TheKeysHeldGiveTheDirectionDiagonalsFirst) {
    struct Case {
        std::vector<std::string> keys;
        std::string direction;  // tenths
    };
    // The order of the checks decides the mixed cases: W, A and D together give the W and A
    // diagonal, D wins over A, and S wins over W. Diagonals are 0.5 on each axis, not scaled to
    // unit length.
    const std::vector<Case> cases = {
        {{}, "none"},         {{"W"}, "0,10"},       {{"S"}, "0,-10"},
        {{"A"}, "-10,0"},     {{"D"}, "10,0"},       {{"W", "D"}, "5,5"},
        {{"W", "A"}, "-5,5"}, {{"A", "S"}, "-5,-5"}, {{"S", "D"}, "5,-5"},
        {{"A", "D"}, "10,0"}, {{"W", "S"}, "0,-10"}, {{"W", "A", "D"}, "-5,5"},
        {{"Q"}, "none"},
    };
    for (const auto& c : cases) {
        // Lets each case start from no keys; otherwise those of the case before would still be
        // held.
        in.ReleaseAllKeys();
        Frame(c.keys);
        EXPECT_EQ(Direction(), c.direction) << ::testing::PrintToString(c.keys);
    }
    EXPECT_TRUE(handlers.isOnUpdate);
}

TEST_F(HandlerManagerTest, TheHeldCountFollowsTheKeysAndEndsAtZeroWhenAllAreUp) {
    Frame({});
    EXPECT_TRUE(handlers.isPresseUp);
    Frame({"W"});
    EXPECT_EQ(handlers.clickCount, 1);
    EXPECT_FALSE(handlers.isPresseUp);
    Frame({"S"});
    // W was not released, so it is still counted next to S.
    EXPECT_EQ(handlers.clickCount, 2);
    Frame({}, {"W", "S"});
    EXPECT_EQ(handlers.clickCount, 0);
    EXPECT_TRUE(handlers.isPresseUp);
    // A release that never comes (focus lost) cannot leave the count up.
    Frame({"D"});
    handlers.OnFocusLost();
    EXPECT_EQ(handlers.clickCount, 0);
    EXPECT_TRUE(handlers.isPresseUp);
    Frame({"A"});
    // No release of D was ever sent, so a count of 2 here would mean that losing focus had not
    // forgotten it.
    EXPECT_EQ(handlers.clickCount, 1) << "D is not counted any more";
    handlers.OnDispose();  // does not throw
}

TEST_F(HandlerManagerTest, NothingIsWatchedWhileNotRunning) {
    handlers.isRunning = false;
    Frame({"W"});
    EXPECT_EQ(handlers.clickCount, 0);
    // A running frame without keys sets this flag, so false shows that the update left the state
    // untouched.
    EXPECT_FALSE(handlers.isPresseUp);
}

}  // namespace
