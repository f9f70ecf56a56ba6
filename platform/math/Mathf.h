#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/Vector.h"

namespace platform::math {

// The scalar helpers game scripts expect. Angles in degrees.
namespace mathf {

inline constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;
inline constexpr float kEpsilon = 1.17549435e-38f;

inline float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
inline float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
// t clamped to [0, 1]; LerpUnclamped goes beyond.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
// Steps from current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    return std::fabs(target - current) <= maxDelta
               ? target
               : current + std::copysign(maxDelta, target - current);
}
// t wrapped into [0, length).
inline float Repeat(float t, float length) {
    return length != 0 ? Clamp(t - std::floor(t / length) * length, 0.0f, length) : 0.0f;
}
// t bounced between 0 and length.
inline float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2);
    return length - std::fabs(r - length);
}
// The shortest turn from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}
// Equal within a small tolerance scaled by the larger magnitude.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline float Sign(float f) {
    return f >= 0 ? 1.0f : -1.0f;
}

// A critically damped spring towards target that reaches it in about smoothTime
// seconds and never overshoots; velocity is the caller's state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);

}  // namespace mathf

// Vector helpers beyond the operators (Vector.h keeps the plain value types).
namespace vec {

// The unsigned angle between two directions, in degrees; 0 when one is zero.
float Angle(Vector3 from, Vector3 to);
float Angle(Vector2 from, Vector2 to);
// The angle from from to to about axis, negative for a turn the other way.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
// Counter-clockwise positive.
float SignedAngle(Vector2 from, Vector2 to);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
// t clamped to [0, 1].
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector2 Lerp(Vector2 a, Vector2 b, float t);
// Along the arc between the directions, the length blended too.
Vector3 Slerp(Vector3 a, Vector3 b, float t);

}  // namespace vec

}  // namespace platform::math
