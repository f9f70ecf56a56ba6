#pragma once

#include <optional>
#include <utility>

#include "platform/math/Vector.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
class GameObject;
class RectTransform;
}  // namespace platform::scene

namespace platform::ui {

// The lower-left and upper-right screen bounds of a rect seen through a canvas's camera
// (none: its world units are pixels). The event system's ray casts test these.
std::pair<math::Vector2, math::Vector2> ScreenBounds(const scene::RectTransform& rect,
                                                     const render::Camera* camera);

// Where a player's finger touches a UI object: the centre of its screen bounds, through
// the camera of the canvas it draws on. None for an object without a rect transform or
// outside any active canvas.
std::optional<math::Vector2> ScreenPointOf(const scene::GameObject& go);

}  // namespace platform::ui
