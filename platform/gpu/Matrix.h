#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform::gpu {

// A 4x4 matrix in column-major order, as GLSL reads it, for the view-projection a batch
// is drawn with. Views look along +z with +y up; clip depth runs -1 (near) to 1 (far).
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    static Mat4 Identity() { return {}; }
    // Pixels from the lower-left corner of a target of the given size to clip space.
    static Mat4 PixelSpace(float width, float height);
    static Mat4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // World to a view at position with rotation, ignoring scale.
    static Mat4 View(math::Vector3 position, math::Quaternion rotation);

    Mat4 operator*(const Mat4& o) const;
    // The point with w = 1, projected (divided by w).
    math::Vector3 TransformPoint(math::Vector3 p) const;
};

}  // namespace platform::gpu
