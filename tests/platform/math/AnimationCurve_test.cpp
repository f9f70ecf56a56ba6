/*
 * Checks how a curve turns its keys into values and how it keeps them sorted while they are
 * edited. Evaluation is compared with hand-worked Hermite results inside the key range and with
 * the end values outside it. The editing test goes by the index each call returns, since a key's
 * index can change whenever another is added, moved or removed.
 */
#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::math::AnimationCurve;
using platform::math::Keyframe;

TEST(AnimationCurveTest, EvaluatesAtKeysBetweenThemAndOutside) {
    // 0 -> 10 over a second, then flat 10 -> 4 by time 3 (a flat-ended Hermite).
    const AnimationCurve curve({Keyframe{1, 10}, Keyframe{0, 0, 0, 10}, Keyframe{3, 4}});
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 1);
    // Flat at both ends, so a quarter of the way gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 7);
    struct Case {
        const char* what;
        const AnimationCurve* curve;
        float time;
        float value;
    };
    const Case cases[] = {
        {"at the first key", &curve, 0, 0},
        {"at a middle key", &curve, 1, 10},
        {"at the last key", &curve, 3, 4},
        // Hermite with m0 = 10 (slope 10 * span 1), m1 = 0: h00*0 + h10*10 + h01*10.
        {"between, the slope counts", &curve, 0.5f, 0.125f * 10 + 0.5f * 10},
        {"between flat ends is the smoothstep", &curve, 2, 7},
        {"before the first", &curve, -5, 0},
        {"after the last", &curve, 9, 4},
        {"linear halfway", &linear, 1, 0.5f},
        {"linear a quarter", &linear, 0.5f, 0.25f},
        {"ease a quarter", &ease, 0.25f, 0.15625f},
        {"ease halfway", &ease, 0.5f, 0.5f},
        {"constant", &constant, 0.3f, 7},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << c.what;
    }
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0) << "no keys";
    const float step = std::numeric_limits<float>::infinity();
    const AnimationCurve stepped({Keyframe{0, 1, 0, step}, Keyframe{1, 5, step, 0}});
    EXPECT_EQ(stepped.Evaluate(0.9f), 1) << "an infinite slope holds the value";
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1) << "a key at a taken time is refused";
    EXPECT_EQ(curve.length(), 3);
    // Moving the key at time 0 to time 5 puts it behind 1 and 2, hence the new index 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{5, 50}), 2);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 1);
    EXPECT_EQ(curve.keys()[2].value, 50);
    // An index out of range removes nothing; only the next call shortens the list, leaving times 2
    // and 5.
    curve.RemoveKey(7);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].time, 2);
}

}  // namespace
