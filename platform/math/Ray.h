#pragma once

#include "platform/math/Vector.h"

namespace platform::math {

// A half line from origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    bool operator==(const Ray&) const = default;
};

}  // namespace platform::math
