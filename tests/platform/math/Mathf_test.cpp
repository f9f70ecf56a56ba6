/*
 * Compares the scalar, vector and quaternion helpers with values worked out by hand. Single-call
 * helpers are listed in tables of result and expected value, with a small tolerance for float
 * rounding. SmoothDamp is different: it keeps its velocity in a variable of the caller, so it is
 * run in a loop that feeds value and velocity back in, and each step is checked as well as the
 * end.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Quaternion.h"

namespace {

namespace mf = platform::math::mathf;
namespace vec = platform::math::vec;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;

// Passed as the speed limit of SmoothDamp to mean no limit.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MathfTest, ScalarHelpers) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    // Some rows need a second look. Repeat(-1, 3) wraps upwards to 2 and does not keep the sign.
    // PingPong(3, 2) has passed the top by 1, so it is back down at 1. DeltaAngle(0, 810) drops
    // two full turns and leaves 90. LerpAngle goes 20 degrees the short way from 350, so halfway
    // is 360, which is not wrapped to 0.
    const Case cases[] = {
        {"Clamp below", mf::Clamp(-1, 0, 5), 0},
        {"Clamp above", mf::Clamp(7, 0, 5), 5},
        {"Clamp01", mf::Clamp01(1.5f), 1},
        {"Lerp clamps t", mf::Lerp(10, 20, 1.5f), 20},
        {"Lerp halfway", mf::Lerp(10, 20, 0.5f), 15},
        {"LerpUnclamped", mf::LerpUnclamped(10, 20, 1.5f), 25},
        {"InverseLerp", mf::InverseLerp(10, 20, 12.5f), 0.25f},
        {"InverseLerp clamps", mf::InverseLerp(10, 20, 30), 1},
        {"InverseLerp of equal ends", mf::InverseLerp(3, 3, 3), 0},
        {"MoveTowards short", mf::MoveTowards(0, 10, 3), 3},
        {"MoveTowards never past", mf::MoveTowards(9, 10, 3), 10},
        {"MoveTowards down", mf::MoveTowards(10, 0, 4), 6},
        {"Repeat", mf::Repeat(7.5f, 3), 1.5f},
        {"Repeat negative", mf::Repeat(-1, 3), 2},
        {"PingPong rising", mf::PingPong(1.5f, 2), 1.5f},
        {"PingPong falling", mf::PingPong(3, 2), 1},
        {"DeltaAngle across 0", mf::DeltaAngle(350, 10), 20},
        {"DeltaAngle backwards", mf::DeltaAngle(10, 350), -20},
        {"DeltaAngle far", mf::DeltaAngle(0, 720 + 90), 90},
        {"LerpAngle short way", mf::LerpAngle(350, 10, 0.5f), 360},
        {"SmoothStep", mf::SmoothStep(0, 1, 0.5f), 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
    }
    EXPECT_TRUE(mf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(mf::Approximately(1.0f, 1.001f));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootForEveryStep) {
    for (const float dt : {1.0f / 60, 1.0f / 10, 0.5f}) {
        float value = 0;
        float velocity = 0;
        float previous = value;
        for (int i = 0; i < 400; ++i) {
            value = mf::SmoothDamp(value, 10, velocity, 0.3f, kInf, dt);
            // The bounds are asserted, so the first bad step ends the test instead of reporting
            // hundreds more.
            ASSERT_LE(value, 10.0f) << "overshoot at step " << i << " dt " << dt;
            ASSERT_GE(value, previous) << "went back at step " << i << " dt " << dt;
            previous = value;
        }
        EXPECT_NEAR(value, 10, 1e-3f) << dt;
    }
    // The speed limit holds and a zero step changes nothing.
    float velocity = 0;
    // A limit of 5 per second over 0.1 seconds allows a move of at most 0.5, however far the
    // target is.
    const float step = mf::SmoothDamp(0, 100, velocity, 1, 5, 0.1f);
    EXPECT_LE(step, 0.5f + 1e-4f);
    float still = 3;
    // With no time passed the value stays 1 and the velocity stays 3; a division by the step would
    // break both.
    EXPECT_EQ(mf::SmoothDamp(1, 10, still, 1, kInf, 0), 1);
    EXPECT_EQ(still, 3);

    Vector3 v3;
    Vector3 p3;
    for (int i = 0; i < 400; ++i) {
        p3 = mf::SmoothDamp(p3, Vector3{3, -4, 0}, v3, 0.2f, kInf, 1.0f / 30);
        // The remaining offset is projected on the direction from start to target. It begins at
        // -25 and rises to 0; a positive value would mean the point went past.
        ASSERT_LE(Vector3::Dot(p3 - Vector3{3, -4, 0}, Vector3{3, -4, 0}), 1e-4f) << i;
    }
    EXPECT_NEAR((p3 - Vector3{3, -4, 0}).magnitude(), 0, 1e-3f);
    Vector2 v2;
    const Vector2 p2 = mf::SmoothDamp(Vector2{}, Vector2{1, 1}, v2, 0.1f, kInf, 10);
    EXPECT_NEAR(p2.x, 1, 1e-3f) << "a huge step lands on the target";
    EXPECT_LE(p2.y, 1.0f);
}

TEST(MathfTest, VectorAnglesMovesAndSlerp) {
    EXPECT_NEAR(vec::Angle(Vector3{1, 0, 0}, Vector3{0, 5, 0}), 90, 1e-4f);
    EXPECT_NEAR(vec::Angle(Vector3{1, 0, 0}, Vector3{-1, 0, 0}), 180, 1e-3f);
    // A zero vector has no direction; the answer is 0, not NaN.
    EXPECT_EQ(vec::Angle(Vector3{}, Vector3{1, 0, 0}), 0);
    EXPECT_NEAR(vec::Angle(Vector2{1, 1}, Vector2{1, 0}), 45, 1e-4f);
    EXPECT_NEAR(vec::SignedAngle(Vector2{1, 0}, Vector2{0, 1}), 90, 1e-4f);
    EXPECT_NEAR(vec::SignedAngle(Vector2{1, 0}, Vector2{0, -1}), -90, 1e-4f);
    // The sign follows the turn about the given axis: a positive turn about up takes +z to +x, so
    // going from +x to +z is negative.
    EXPECT_NEAR(vec::SignedAngle(Vector3{1, 0, 0}, Vector3{0, 0, 1}, Vector3::up()), -90, 1e-4f);
    EXPECT_NEAR(vec::SignedAngle(Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3::up()), 90, 1e-4f);

    EXPECT_EQ(vec::MoveTowards(Vector3{}, Vector3{10, 0, 0}, 3), (Vector3{3, 0, 0}));
    EXPECT_EQ(vec::MoveTowards(Vector3{}, Vector3{1, 0, 0}, 3), (Vector3{1, 0, 0}));
    EXPECT_EQ(vec::MoveTowards(Vector2{}, Vector2{0, 4}, 1), (Vector2{0, 1}));
    EXPECT_EQ(vec::Lerp(Vector3{}, Vector3{2, 0, 0}, 2), (Vector3{2, 0, 0}));

    // Length and direction are blended apart: halfway between lengths 2 and 4 is 3, at 45 degrees.
    // A straight Lerp would give (1, 2, 0).
    const Vector3 half = vec::Slerp(Vector3{2, 0, 0}, Vector3{0, 4, 0}, 0.5f);
    EXPECT_NEAR(half.magnitude(), 3, 1e-4f);
    EXPECT_NEAR(vec::Angle(half, Vector3{1, 0, 0}), 45, 1e-3f);
}

TEST(MathfTest, QuaternionSlerpLerpAndRotateTowards) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    struct Case {
        const char* what;
        Quaternion got;
        float angleFromA;
    };
    const Case cases[] = {
        {"Slerp halfway", Quaternion::Slerp(a, b, 0.5f), 45},
        {"Slerp a quarter", Quaternion::Slerp(a, b, 0.25f), 22.5f},
        {"Slerp clamps", Quaternion::Slerp(a, b, 2), 90},
        {"SlerpUnclamped goes on", Quaternion::SlerpUnclamped(a, b, 1.5f), 135},
        {"Lerp halfway", Quaternion::Lerp(a, b, 0.5f), 45},
        {"RotateTowards a step", Quaternion::RotateTowards(a, b, 30), 30},
        {"RotateTowards never past", Quaternion::RotateTowards(a, b, 500), 90},
        // The short way round: -q is the same rotation.
        {"Slerp to the negated target", Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), 45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Quaternion::Angle(a, c.got), c.angleFromA, 0.05f) << c.what;
        // The angle from a alone cannot tell which way the turn went. A 45 degree turn the wrong
        // way would be 135 from b and fail here.
        EXPECT_LE(Quaternion::Angle(c.got, b), 90.05f) << c.what;
    }
    const Vector3 turned = Quaternion::Slerp(a, b, 0.5f) * Vector3::forward();
    EXPECT_NEAR(turned.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(turned.z, std::sqrt(0.5f), 1e-4f);
}

}  // namespace
