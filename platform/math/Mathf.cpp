/*
 * Moves scalars and vectors towards targets, blends vectors and measures the angles between them.
 * The damping functions carry their state in the caller's velocity, which must be passed back
 * unchanged on the next call; the other functions keep no state. The Vector2 and Vector3 damping
 * overloads share one template, which repeats the scalar formula but limits and stops the motion
 * by direction. Angles are returned in degrees, and the arc blend falls back on straight blending
 * where a direction or a rotation axis would be unreliable.
 */
#include "platform/math/Mathf.h"

#include "platform/math/Quaternion.h"

namespace platform::math {
namespace mathf {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps omega finite for a zero or negative smoothTime; it can reach 20000 at most.
    smoothTime = std::max(0.0001f, smoothTime);
    // A step without time returns before velocity is touched, so motion resumes unchanged
    // afterwards.
    if (deltaTime <= 0) {
        return current;
    }
    // A cheap fit of exp(-x) keeps the step stable for any frame time.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // With smoothTime 0.2 and deltaTime 0.02, omega is 10, x is 0.2 and decay is about 0.8190,
    // against 0.8187 for exp(-0.2).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Speed is limited by capping the distance the spring sees: maxSpeed 10 and smoothTime 0.5
    // allow 5. The spring then aims at clampedTarget, which lies that far from current.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    // temp needs the old velocity, so it is computed first. Going from 0 to 1 at rest with the
    // numbers above, change is -1 and temp is -0.2; velocity becomes about 1.64 and the new
    // position about 0.017.
    velocity = (velocity - omega * temp) * decay;
    float out = clampedTarget + (change + temp) * decay;
    // Reaching past the goal stops at it, with no speed left.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

template <class V>
V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) {
        return current;
    }
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = change.magnitude();
    if (length > maxChange && length > 0) {
        // The vector is scaled as a whole so that the cap keeps its direction: (6, 8) with a cap
        // of 5 becomes (3, 4).
        change = change * (maxChange / length);
    }
    // The overshoot test needs the real target, since clampedTarget is nearer whenever the cap
    // applies.
    const V goal = target;
    const V clampedTarget = current - change;
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V out = clampedTarget + (change + temp) * decay;
    const V toGoal = goal - current;
    const V past = out - goal;
    // Positive when the new position lies beyond the goal in the direction of travel. The z term
    // is compiled in only for vector types that have one.
    float dot = toGoal.x * past.x + toGoal.y * past.y;
    if constexpr (requires { toGoal.z; }) {
        dot += toGoal.z * past.z;
    }
    if (dot > 0) {
        out = goal;
        velocity = V{};
    }
    return out;
}

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace mathf

namespace vec {

namespace {
float Dot2(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
}  // namespace

float Angle(Vector3 from, Vector3 to) {
    const float denominator = from.magnitude() * to.magnitude();
    // Avoids dividing by zero when either vector has no usable length.
    if (denominator < 1e-15f) {
        return 0;
    }
    // Rounding can push the ratio slightly outside [-1, 1], where acos returns NaN.
    const float cos = mathf::Clamp(Vector3::Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cos) * mathf::kRad2Deg;
}

float Angle(Vector2 from, Vector2 to) {
    const float denominator = from.magnitude() * to.magnitude();
    if (denominator < 1e-15f) {
        return 0;
    }
    const float cos = mathf::Clamp(Dot2(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cos) * mathf::kRad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float angle = Angle(from, to);
    const Vector3 c = Vector3::Cross(from, to);
    // The cross product tells the side of the turn. For parallel or opposite vectors it vanishes,
    // and the angle stays positive.
    return Vector3::Dot(axis, c) < 0 ? -angle : angle;
}

float SignedAngle(Vector2 from, Vector2 to) {
    const float angle = Angle(from, to);
    // From (1, 0), a turn to (0, 1) gives +90 and one to (0, -1) gives -90.
    return from.x * to.y - from.y * to.x < 0 ? -angle : angle;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float distance = d.magnitude();
    // The zero test protects the division below. A negative step moves away from the target and so
    // must not snap to it.
    if (distance == 0 || (maxDistanceDelta >= 0 && distance <= maxDistanceDelta)) {
        return target;
    }
    return current + d / distance * maxDistanceDelta;
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float distance = d.magnitude();
    if (distance == 0 || (maxDistanceDelta >= 0 && distance <= maxDistanceDelta)) {
        return target;
    }
    return current + d / distance * maxDistanceDelta;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * mathf::Clamp01(t);
}

Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * mathf::Clamp01(t);
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = mathf::Clamp01(t);
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // A vector this short has no reliable direction to rotate.
    if (lengthA < 1e-6f || lengthB < 1e-6f) {
        return Lerp(a, b, t);
    }
    const Vector3 da = a / lengthA;
    const Vector3 db = b / lengthB;
    // Length and direction are blended separately: lengths 2 and 4 give 3 halfway, whatever the
    // angle.
    const float length = lengthA + (lengthB - lengthA) * t;
    const float dot = mathf::Clamp(Vector3::Dot(da, db), -1.0f, 1.0f);
    // Below about 1.8 degrees the cross product is too small for a steady axis, and a renormalised
    // straight blend is practically the same.
    if (dot > 0.9995f) {
        return (da + (db - da) * t).normalized() * length;
    }
    Vector3 axis = Vector3::Cross(da, db);
    if (axis.magnitude() < 1e-6f) {
        // Opposite: any axis across them will do.
        axis = Vector3::Cross(std::fabs(da.x) < 0.9f ? Vector3::right() : Vector3::up(), da);
    }
    const float angle = std::acos(dot) * mathf::kRad2Deg;
    // Rotates the unit start direction by its share of the angle, then applies the length: 90
    // degrees apart with t = 0.5 turns by 45.
    return Quaternion::AngleAxis(angle * t, axis) * da * length;
}

}  // namespace vec
}  // namespace platform::math
