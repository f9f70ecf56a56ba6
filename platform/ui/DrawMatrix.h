#pragma once

#include <array>

#include "platform/math/Vector.h"

namespace platform::scene {
class Transform;
}

namespace platform::ui {

// A rect transform's local-to-world matrix, column-major (m[column * 4 + row]), as a
// renderer uploads it.
struct DrawMatrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The transform's own placement in its parent's space.
    static DrawMatrix Local(const scene::Transform& t);
    static DrawMatrix LocalToWorld(const scene::Transform& t);
    // From t's space into ancestor's (the world's when ancestor is not above t).
    static DrawMatrix Relative(const scene::Transform& t, const scene::Transform* ancestor);
    math::Vector3 MultiplyPoint(math::Vector3 p) const;
    DrawMatrix operator*(const DrawMatrix& o) const;
};

}  // namespace platform::ui
