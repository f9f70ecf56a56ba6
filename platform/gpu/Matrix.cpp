/*
 * Builds the matrices that take points to clip space, and multiplies and applies them. The
 * builders start from a default Mat4, the identity, and overwrite just the entries that differ.
 * Points are column vectors, so projection * view applies the view first. A zero size or depth
 * range gets a fallback entry instead of a division by zero.
 */
#include "platform/gpu/Matrix.h"

#include <cmath>
#include <numbers>

namespace platform::gpu {

Mat4 Mat4::PixelSpace(float width, float height) {
    Mat4 r;
    // A width of 800 gives a scale of 0.0025, so x = 0 lands on -1, 400 on 0 and 800 on 1.
    r.at(0, 0) = width > 0 ? 2.0f / width : 1.0f;
    r.at(1, 1) = height > 0 ? 2.0f / height : 1.0f;
    r.at(0, 3) = -1.0f;
    r.at(1, 3) = -1.0f;
    return r;
}

Mat4 Mat4::Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Mat4 r;
    const float depth = farPlane - nearPlane;
    r.at(0, 0) = halfWidth != 0 ? 1.0f / halfWidth : 1.0f;
    r.at(1, 1) = halfHeight != 0 ? 1.0f / halfHeight : 1.0f;
    r.at(2, 2) = depth != 0 ? 2.0f / depth : 1.0f;
    r.at(2, 3) = depth != 0 ? -(farPlane + nearPlane) / depth : 0.0f;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    const float t = std::tan(fovYDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const float depth = farPlane - nearPlane;
    r.at(0, 0) = (t != 0 && aspect != 0) ? 1.0f / (t * aspect) : 1.0f;
    r.at(1, 1) = t != 0 ? 1.0f / t : 1.0f;
    r.at(2, 2) = depth != 0 ? (farPlane + nearPlane) / depth : 1.0f;
    r.at(2, 3) = depth != 0 ? -2.0f * farPlane * nearPlane / depth : 0.0f;
    // Puts the view z into w for the later divide. With near 1 and far 3, z = 1 gives (2 * 1 - 3)
    // / 1 = -1 and z = 3 gives (2 * 3 - 3) / 3 = 1.
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

Mat4 Mat4::View(math::Vector3 position, math::Quaternion rotation) {
    const math::Quaternion inv = math::Quaternion::Inverse(rotation);
    const math::Vector3 axes[3] = {inv * math::Vector3{1, 0, 0}, inv * math::Vector3{0, 1, 0},
                                   inv * math::Vector3{0, 0, 1}};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    // Undoing the view's placement means inv * (p - position), so the translation is the rotated
    // position, negated.
    const math::Vector3 t = inv * position;
    r.at(0, 3) = -t.x;
    r.at(1, 3) = -t.y;
    r.at(2, 3) = -t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * o.at(k, col);
            }
            r.at(row, col) = sum;
        }
    }
    return r;
}

math::Vector3 Mat4::TransformPoint(math::Vector3 p) const {
    float out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    }
    const float w = out[3] != 0 ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

}  // namespace platform::gpu
