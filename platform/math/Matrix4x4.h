#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform::math {

// A 4x4 matrix acting on column vectors: a point p maps to M * (p, 1). Stored by
// columns; m(row, column) reads an element.
struct Matrix4x4 {
    std::array<float, 16> e{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero() {
        Matrix4x4 z;
        z.e = {};
        return z;
    }
    // Scales, then rotates, then moves: the placement of a transform in its parent.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

    constexpr float m(int row, int column) const { return e[column * 4 + row]; }
    constexpr float& m(int row, int column) { return e[column * 4 + row]; }
    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;

    // The inverse; the zero matrix for a singular one.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity(); }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    constexpr bool operator==(const Matrix4x4&) const = default;

    // A point through the full matrix, divided by w (projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // A point through an affine matrix: the last row is ignored, so it is cheaper.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
                m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
    }
    // A direction: rotated and scaled, not moved.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z,
                m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
    }
};

}  // namespace platform::math
