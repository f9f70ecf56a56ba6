/*
 * Small float vector types passed by value, on which the matrix, quaternion, ray and camera code
 * is built. Arithmetic works component by component and returns new values, and lengths come from
 * the square root of a vector's dot product with itself. Comparison with == is exact;
 * ApproximatelyEqual is the tolerant test for Vector3.
 */
#pragma once

#include <cmath>

namespace platform::math {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr bool operator==(const Vector2&) const = default;
    // Component-wise product, as the engine's Scale.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // A vector no longer than 1e-5 becomes exactly zero instead of being divided by a tiny length.
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    // Leaving out z puts the point in the z = 0 plane, so a two-value initialiser also works for a
    // Vector3.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    // Drops z; being explicit, the loss has to be asked for with a cast.
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands sets the sign: Cross(right, up) is forward, while Cross(up, right)
    // is -forward. Parallel or zero inputs give the zero vector.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is not clamped, unlike in Quaternion::Lerp: from 0 to 10 with t = 1.5 a component reaches
    // 15.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    float magnitude() const { return std::sqrt(Dot(*this, *this)); }
    // Short input gives an exact zero, which LookRotation and FromToRotation detect with == to
    // handle a missing direction. Changing the cutoff or the returned value changes when those
    // fallbacks apply.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
};

// Carries the homogeneous coordinates for Matrix4x4: w = 1 lets a placement move the point, w = 0
// leaves only rotation and scale.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

// True when the two vectors differ by less than the engine's equality tolerance.
inline bool ApproximatelyEqual(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    // The comparison is strict, so a tolerance of 0 rejects even identical vectors.
    return Vector3::Distance(a, b) < tolerance;
}

}  // namespace platform::math
