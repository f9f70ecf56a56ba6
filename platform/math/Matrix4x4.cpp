/*
 * Builds, multiplies, inverts and applies 4x4 matrices held as sixteen floats, column after
 * column. TRS makes placement matrices whose last row is 0 0 0 1, and the matrix product has a
 * shorter path for exactly that shape. Both determinant and inverse start from the same Adjugate
 * helper, so its sign and index layout must stay in step with the two of them. Each function
 * returns a new value and leaves its operands unchanged.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace platform::math {

// Each of the first three columns is a column of the rotation matrix times one scale factor, and
// the fourth is the position. The products assume a unit quaternion; another length would skew the
// axes. For a 90 degree turn about Y, yy and wy are both 1, so column 0 becomes (0, 0, -1) times
// s.x and the X axis lands on -Z.
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.e = {(1 - (yy + zz)) * s.x,
           (xy + wz) * s.x,
           (xz - wy) * s.x,
           0,
           (xy - wz) * s.y,
           (1 - (xx + zz)) * s.y,
           (yz + wx) * s.y,
           0,
           (xz + wy) * s.z,
           (yz - wx) * s.z,
           (1 - (xx + yy)) * s.z,
           0,
           p.x,
           p.y,
           p.z,
           1};
    return r;
}

// For a matrix from TRS, column 3 is the position with w = 1, and columns 0 to 2 are the scaled
// axes with w = 0.
Vector4 Matrix4x4::GetColumn(int column) const {
    return {m(0, column), m(1, column), m(2, column), m(3, column)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {m(row, 0), m(row, 1), m(row, 2), m(row, 3)};
}

// The product applies o first and this matrix second, so parent * child takes a child's local
// point into the parent's space.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = zero();
    if (m(3, 0) == 0 && m(3, 1) == 0 && m(3, 2) == 0 && m(3, 3) == 1 && o.m(3, 0) == 0 &&
        o.m(3, 1) == 0 && o.m(3, 2) == 0 && o.m(3, 3) == 1) {
        // Two placements (the common case): the last row stays 0 0 0 1.
        for (int c = 0; c < 4; ++c) {
            // Row 3 is skipped because r started as zero. In columns 0 to 2 the term m(row, 3) *
            // o.m(3, c) is 0, and in column 3 it is m(row, 3) itself. A move by 5 along X times a
            // scale by 2 keeps 5 in m(0, 3), so x = 1 maps to 7.
            for (int row = 0; row < 3; ++row) {
                r.m(row, c) = m(row, 0) * o.m(0, c) + m(row, 1) * o.m(1, c) +
                              m(row, 2) * o.m(2, c) + (c == 3 ? m(row, 3) : 0.0f);
            }
        }
        // This completes the last row, without which the result would fail the placement test in
        // the next product.
        r.m(3, 3) = 1;
        return r;
    }
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m(row, k) * o.m(k, c);
            }
            r.m(row, c) = sum;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w,
            m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // A w of 0 has no finite point, so the undivided x, y and z are returned. A result of (4, 2,
    // 0, 2) becomes (2, 1, 0).
    const float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            r.m(row, c) = m(c, row);
        }
    }
    return r;
}

namespace {

// The cofactors of a matrix stored by columns (the classic expansion by 2x2 minors).
std::array<float, 16> Adjugate(const std::array<float, 16>& a) {
    // The cofactors are stored already transposed, so the matrix times this result is its
    // determinant times the identity. Each entry is a signed sum of six triple products. For a
    // scale by (2, 4, 5) the diagonal is 20, 10, 8, 40.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    return inv;
}

}  // namespace

float Matrix4x4::determinant() const {
    const auto adj = Adjugate(e);
    // Expands along the first column: e[0] to e[3] meet their cofactors at 0, 4, 8 and 12 because
    // of the transposed layout. The scale by (2, 4, 5) gives 2 * 20 = 40.
    return e[0] * adj[0] + e[1] * adj[4] + e[2] * adj[8] + e[3] * adj[12];
}

Matrix4x4 Matrix4x4::inverse() const {
    const auto adj = Adjugate(e);
    const float det = e[0] * adj[0] + e[1] * adj[4] + e[2] * adj[8] + e[3] * adj[12];
    // Only an exact 0 counts as singular; there is no tolerance. The isfinite test also catches a
    // determinant that overflowed or is NaN, which the comparison with 0 lets through.
    if (det == 0 || !std::isfinite(det)) {
        return zero();
    }
    Matrix4x4 r;
    for (std::size_t i = 0; i < 16; ++i) {
        r.e[i] = adj[i] / det;
    }
    return r;
}

}  // namespace platform::math
