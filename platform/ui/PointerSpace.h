#pragma once

#include <optional>

#include "platform/math/Vector.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// A screen point in rect's local space (pixels from its pivot), seen through camera
// (none: world units are pixels); none when the view ray misses the rect's plane.
std::optional<math::Vector2> ScreenToLocalInRect(const scene::RectTransform& rect,
                                                 math::Vector2 screenPoint,
                                                 const render::Camera* camera);

// Whether a screen point falls inside rect.
bool RectContainsScreenPoint(const scene::RectTransform& rect, math::Vector2 screenPoint,
                             const render::Camera* camera);

}  // namespace platform::ui
