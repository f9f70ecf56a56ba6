#pragma once

#include <optional>

#include "platform/math/Vector.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
class GameObject;
class RectTransform;
}  // namespace platform::scene

namespace platform::ui {

// Where a player's finger touches a UI object: the centre of its screen bounds, through
// the camera of the canvas it draws on. None for an object without a rect transform or
// outside any active canvas.
std::optional<math::Vector2> ScreenPointOf(const scene::GameObject& go);

}  // namespace platform::ui
