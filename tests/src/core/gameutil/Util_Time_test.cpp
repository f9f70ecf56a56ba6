/*
 * Checks the parts of Util whose results vary from run to run or come from the surroundings:
 * random numbers, the clock and the state of the application. Random results are tested by range
 * over many draws, clock results against the system clock read next to the call, and device
 * queries by setting fields on the application of a live Player and asking Util again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>

#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"

namespace {

using core::gameutil::Util;

TEST(UtilTimeTest, IntegerRandomCoversBothBounds) {
    std::set<int> seen;
    // With three equally likely values, 2000 draws make missing one practically impossible, so the
    // comparison with the full set below is stable.
    for (int i = 0; i < 2000; ++i) {
        const int v = Util::Random(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Util::IntRandom(4, 4), 4);
    for (int i = 0; i < 100; ++i) {
        const int v = Util::Random(3, 1);
        ASSERT_TRUE(v >= 1 && v <= 3) << "reversed bounds work too";
    }
}

TEST(UtilTimeTest, FloatRandomStaysWithinTheBounds) {
    for (int i = 0; i < 2000; ++i) {
        const float v = Util::FloatRandom(-0.5f, 0.5f);
        ASSERT_GE(v, -0.5f);
        ASSERT_LE(v, 0.5f);
    }
    EXPECT_EQ(Util::Random(2.5f, 2.5f), 2.5f);
    const float reversed = Util::Random(1.0f, 0.0f);
    EXPECT_TRUE(reversed >= 0.0f && reversed <= 1.0f);
}

TEST(UtilTimeTest, GetTimeIsUnixMillisecondsAndRandomTimeIsLocalDigits) {
    // Read before the call, so it is a lower bound; the minute of slack above it allows for a slow
    // machine.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::int64_t t = Util::GetTime();
    EXPECT_GE(t, before);
    EXPECT_LT(t, before + 60'000);

    const std::string text = Util::RandomTime();
    ASSERT_EQ(text.size(), 14u);
    EXPECT_TRUE(Util::IsNumber(text));
    // The clock is read again after the text was made, so only the year is compared; the seconds
    // may already differ.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(text.substr(0, 4), std::to_string(local.tm_year + 1900));
}

TEST(UtilDeviceTest, NetworkAndPlatformComeFromTheApplication) {
    using platform::loop::NetworkReachability;
    // The queries take no application argument, so a Player has to exist before they are called,
    // and changes to its application show in the next call.
    platform::loop::Player player;
    auto& app = player.application();
    const std::tuple<NetworkReachability, bool, bool> cases[] = {
        {NetworkReachability::NotReachable, false, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
        {NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
    };
    for (const auto& [reach, available, wifi] : cases) {
        app.internetReachability = reach;
        EXPECT_EQ(Util::NetAvailable(), available);
        EXPECT_EQ(Util::IsWifi(), wifi);
    }
    app.isMobilePlatform = true;
    EXPECT_TRUE(Util::IsMobilePlatform());
}

}  // namespace
