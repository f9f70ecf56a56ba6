#pragma once

#include "platform/math/Vector.h"

namespace platform::ui {

// One component of a 2D value by axis index (0 horizontal, 1 vertical), as the controls
// that move along one axis read and write them.
inline float& AxisRef(math::Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline float AxisOf(math::Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace platform::ui
