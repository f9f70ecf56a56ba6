/*
 * Builds and combines the column-major matrices that place transforms. Local turns one transform's
 * position, rotation and scale into a matrix, and Relative chains these up the parents with
 * operator*. MultiplyPoint applies the result to a point.
 */
#include "platform/ui/DrawMatrix.h"

#include "platform/math/Quaternion.h"
#include "platform/scene/Transform.h"

namespace platform::ui {

// The product applies o first and this matrix second, so a parent goes on the left.
DrawMatrix DrawMatrix::operator*(const DrawMatrix& o) const {
    DrawMatrix r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            }
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

DrawMatrix DrawMatrix::Local(const scene::Transform& t) {
    const math::Quaternion q = t.localRotation();
    const math::Vector3 s = t.localScale();
    // Each scaled and rotated axis becomes one column, with the position as the fourth.
    const math::Vector3 x = q * math::Vector3{s.x, 0, 0};
    const math::Vector3 y = q * math::Vector3{0, s.y, 0};
    const math::Vector3 z = q * math::Vector3{0, 0, s.z};
    const math::Vector3 p = t.localPosition();
    DrawMatrix local;
    local.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    return local;
}

DrawMatrix DrawMatrix::LocalToWorld(const scene::Transform& t) {
    // The transform keeps its world matrix until it or a parent moves: no walk per frame.
    return DrawMatrix{t.localToWorldMatrix().e};
}

DrawMatrix DrawMatrix::Relative(const scene::Transform& t, const scene::Transform* ancestor) {
    DrawMatrix m = Local(t);
    for (const scene::Transform* up = t.parent(); up != nullptr && up != ancestor;
         up = up->parent()) {
        // With t at x = 1 under a parent at x = 10 scaled by 2, the combined x offset is 2 * 1 +
        // 10 = 12.
        m = Local(*up) * m;
    }
    return m;
}

// The bottom row is taken to be 0, 0, 0, 1, so there is no divide by w.
math::Vector3 DrawMatrix::MultiplyPoint(math::Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace platform::ui
