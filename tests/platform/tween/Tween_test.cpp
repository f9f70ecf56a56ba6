/*
 * Checks tweens by stepping time by hand and comparing what their setters received. In most tests
 * a fixture helper starts a linear tween that appends each value it sets to a shared vector, and
 * another helper advances all tweens in steps of 0.1 s, so the vector holds one entry per step and
 * tween. The tween system is global: its settings, active tweens and pool are shared by every
 * handle, so the fixture sets it up before a test and clears it afterwards. One test lets a
 * Player's frames drive the tweens instead, to check scaled and unscaled time.
 */
#include "platform/tween/Tweening.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::Tween;
using platform::tween::Tweening;

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { Tweening::Init(/*recycleAllByDefault=*/false, /*useSafeMode=*/true); }
    // Clears in the destructor body, which runs before values is destroyed, so no tween left over
    // keeps a setter that points at a dead vector or runs on into the next test.
    ~TweenTest() override { Tweening::Clear(); }
    // Steps in tenths of a second, without frames.
    static void Steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Tweening::Update(dt, dt);
        }
    }
    // The setter captures this, so such a tween must not outlive the fixture. Callers may drop the
    // returned handle; the tween runs on without it.
    Tween Linear(float from, float to, float duration) {
        return Tweening::To([this](float v) { values.push_back(v); }, from, to, duration)
            .SetEase(Ease::Linear);
    }
    std::vector<float> values;
};

// Pointwise also compares the lengths, so a match proves how often the setter ran as well as what
// it was given.
auto FloatsNear(const std::vector<float>& expected) {
    return ::testing::Pointwise(::testing::FloatNear(1e-4f), expected);
}

TEST_F(TweenTest, RunsFromStartToEndAndCompletesOnce) {
    int completed = 0;
    Tween t = Linear(10, 20, 0.4f).OnComplete([&] { ++completed; });
    EXPECT_TRUE(t.IsActive());
    // Four steps cover the 0.4 s, each adding 10 * 0.25. The two further ones show that a finished
    // tween sets no more values and does not complete again.
    Steps(6);
    EXPECT_THAT(values, FloatsNear(std::vector<float>{12.5f, 15, 17.5f, 20}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive()) << "killed at the end";
    EXPECT_EQ(Tweening::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, EasesShapeTheValues) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // Worked from the usual formulas: InQuad is 0.5 * 0.5 = 0.25 and InCubic 0.125. OutBounce at
    // 0.5 is in its second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},
                          {Ease::OutQuad, 0.75f},  {Ease::InOutQuad, 0.5f},
                          {Ease::InCubic, 0.125f}, {Ease::OutBounce, 0.765625f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(platform::tween::Evaluate(c.ease, 0.5f), c.atHalf, 1e-4f);
    }
    // Walks the eases by enum value, so one numbered above InOutBounce would not be covered here.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(platform::tween::Evaluate(static_cast<Ease>(e), 0), 0, 1e-4f);
        EXPECT_NEAR(platform::tween::Evaluate(static_cast<Ease>(e), 1), 1, 1e-4f);
    }
    EXPECT_GT(platform::tween::Evaluate(Ease::OutBack, 0.7f), 1.0f) << "overshoots";

    // One step is half of the 0.2 s, and 0.75 is the value the table above gives for OutQuad at
    // one half.
    Tweening::To([&](float v) { values.push_back(v); }, 0, 1, 0.2f);  // the default ease
    Steps(1);
    EXPECT_NEAR(values.at(0), 0.75f, 1e-4f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndAGetterIsReadWhenItStarts) {
    float value = 0;
    // The delay does not end on a step. After 0.2 s the tween still waits; the third step reaches
    // 0.3 s, and the 0.05 s past the delay counts towards the tween, a quarter of its 0.2 s.
    // Starting from 4 that gives 4 + 6 * 0.25 = 5.5.
    Tween t = Tweening::To([&] { return value; }, [&](float v) { value = v; }, 10, 0.2f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.25f);
    Steps(2);
    EXPECT_EQ(value, 0) << "still waiting";
    value = 4;  // changed before the start: the tween runs from here
    Steps(1);   // 0.05 s into the tween
    EXPECT_NEAR(value, 4 + 6 * 0.25f, 1e-4f);
    Steps(2);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        std::vector<float> expected;
    };
    // Two loops of 0.2 s make four values, and the fifth step must add none. The second value
    // shows the loop boundary: Restart is already back at 0 there, while Yoyo and Incremental
    // stand at 1 and go on from it.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, {0.5f, 1, 0.5f, 0}},
        {LoopType::Incremental, {0.5f, 1, 1.5f, 2}},
    };
    for (const auto& c : cases) {
        values.clear();
        Linear(0, 1, 0.2f).SetLoops(2, c.type);
        Steps(5);
        EXPECT_THAT(values, FloatsNear(c.expected)) << static_cast<int>(c.type);
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndKillCanComplete) {
    int completed = 0;
    int killed = 0;
    Tween t =
        Linear(0, 1, 0.2f).SetLoops(-1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    // Five seconds are 25 loops, yet ending a loop does not count as completing. Only the kill
    // with complete set jumps to the end value and calls OnComplete, then OnKill runs once.
    Steps(50);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    t.Kill(/*complete=*/true);
    EXPECT_EQ(values.back(), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
    t.Kill();  // a dead handle does nothing
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, PausedAndZeroLengthTweens) {
    Tween t = Linear(0, 1, 0.4f);
    t.Pause();
    Steps(3);
    EXPECT_TRUE(values.empty());
    t.Play();
    Steps(1);
    EXPECT_EQ(values.size(), 1u);
    t.Kill();

    values.clear();
    int completed = 0;
    // With no duration to divide by, the first step sets the end value once and completes.
    Linear(3, 7, 0).OnComplete([&] { ++completed; });
    Steps(1);
    EXPECT_THAT(values, FloatsNear(std::vector<float>{7}));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SafeModeStopsQuietlyWhenTheTargetGoesOrACallbackFails) {
    platform::loop::Player player;
    auto* target = platform::scene::GameObject::Create("target");
    int completed = 0;
    Tween t = Linear(0, 1, 1).SetTarget(target).OnComplete([&] { ++completed; });
    Steps(1);
    platform::scene::Object::DestroyImmediate(target);
    // Two seconds would be enough to finish the one-second tween, so the single value and the
    // missing completion show that it ended because its target was destroyed.
    Steps(20);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(completed, 0);

    // The sink has to exist before the step that throws, since the error is looked for in what it
    // captured.
    platform::log::CaptureSink log;
    Tween failing = Tweening::To([](float) { throw std::runtime_error("setter broke"); }, 0, 1, 1);
    Tween healthy = Linear(0, 1, 1);
    EXPECT_NO_THROW(Steps(1));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_TRUE(healthy.IsActive()) << "the others go on";
    EXPECT_TRUE(log.Contains("setter broke"));
}

TEST_F(TweenTest, WithoutSafeModeAFailureReachesTheCaller) {
    // Replaces the safe mode the fixture switched on, so the setter's exception passes through
    // Update and out of Steps.
    Tweening::Init(false, false);
    Tweening::To([](float) { throw std::runtime_error("setter broke"); }, 0, 1, 1);
    EXPECT_THROW(Steps(1), std::runtime_error);
}

TEST_F(TweenTest, RecycledTweensAreReusedAndOldHandlesStayDead) {
    Tweening::Init(/*recycleAllByDefault=*/true, true);
    Tween first = Linear(0, 1, 0.1f);
    Steps(1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(Tweening::TotalPooledTweens(), 1);

    int secondCompleted = 0;
    Tween second = Linear(0, 1, 0.5f).OnComplete([&] { ++secondCompleted; });
    EXPECT_EQ(Tweening::TotalPooledTweens(), 0) << "the pooled tween was taken";
    // If the old handle reached the reused storage, Kill would end the second tween early, and
    // SetLoops(-1) would make it endless so that it never completed below.
    first.Kill(true);  // must not reach the tween that reuses its storage
    first.SetLoops(-1);
    EXPECT_TRUE(second.IsActive());
    Steps(5);
    EXPECT_EQ(secondCompleted, 1);
    EXPECT_EQ(Tweening::TotalPooledTweens(), 1);

    // Changing the default leaves the pooled tween in place. The next tween takes it, and being
    // non-recyclable does not return it when it ends, which brings the count from 1 to 0.
    Tweening::Init(false, true);
    Linear(0, 1, 0.1f);
    Steps(1);
    EXPECT_EQ(Tweening::TotalPooledTweens(), 0) << "taken from the pool and then freed";
    Linear(0, 1, 0.1f).SetRecyclable(true);
    Steps(1);
    EXPECT_EQ(Tweening::TotalPooledTweens(), 1) << "a recyclable one goes back";
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    Tween chained;
    // The callback captures first by reference while it is still being initialised. That works
    // because the callback runs in a later step, when the handle has been assigned.
    Tween first = Linear(0, 1, 0.1f).OnComplete([&] {
        first.Kill();  // already ending: nothing more happens
        chained = Linear(5, 6, 0.1f);
    });
    Steps(1);
    EXPECT_TRUE(chained.IsActive());
    EXPECT_EQ(values.size(), 1u) << "a tween made in a step waits for the next one";
    Steps(1);
    EXPECT_EQ(values.back(), 6);
}

TEST_F(TweenTest, PlayerFramesStepTweensInScaledOrUnscaledTime) {
    platform::loop::Player player;
    player.set_timeScale(0.5);
    float scaled = 0;
    float unscaled = 0;
    Tweening::To([&](float v) { scaled = v; }, 0, 1, 1).SetEase(Ease::Linear);
    Tweening::To([&](float v) { unscaled = v; }, 0, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // Ten frames of 0.1 s are one second of real time, but half a second at a time scale of 0.5.
    // The frames drive the tweens here, so Steps must not be called as well.
    for (int i = 0; i < 10; ++i) {
        player.Step(0.1);
    }
    EXPECT_NEAR(scaled, 0.5f, 1e-3f);
    EXPECT_NEAR(unscaled, 1.0f, 1e-3f);
}

TEST_F(TweenTest, VectorTweensUseTheSameCore) {
    platform::math::Vector3 v{0, 0, 0};
    // The type is spelled out because it cannot be deduced from the braced end value. After half
    // of the 0.2 s, y is 4 * 0.5 = 2.
    Tweening::To<platform::math::Vector3>(
        [&] { return v; }, [&](platform::math::Vector3 x) { v = x; }, {2, 4, 6}, 0.2f)
        .SetEase(Ease::Linear);
    Steps(1);
    EXPECT_NEAR(v.y, 2, 1e-4f);
}

}  // namespace
