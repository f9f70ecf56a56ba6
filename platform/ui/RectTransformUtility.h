#pragma once

#include <optional>
#include <utility>

#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// Screen points and UI rectangles, through the camera a canvas is seen with. No camera
// means an overlay canvas: world units are pixels, and the screen looks along +z.
namespace RectTransformUtility {

// The ray a screen point casts into the UI: the camera's, or straight along +z from in
// front of an overlay canvas.
math::Ray ScreenPointToRay(const render::Camera* camera, math::Vector2 screenPoint);
// Where the screen point's ray meets the rectangle's plane, in world space; none when
// the ray runs along the plane or the plane is behind it.
std::optional<math::Vector3> ScreenPointToWorldPointInRectangle(const scene::RectTransform& rect,
                                                                math::Vector2 screenPoint,
                                                                const render::Camera* camera);
// The same point in the rectangle's own space (pixels from its pivot).
std::optional<math::Vector2> ScreenPointToLocalPointInRectangle(const scene::RectTransform& rect,
                                                                math::Vector2 screenPoint,
                                                                const render::Camera* camera);
// Whether the point falls inside the rectangle as it lies in the world (rotated,
// scaled), edges included.
bool RectangleContainsScreenPoint(const scene::RectTransform& rect, math::Vector2 screenPoint,
                                  const render::Camera* camera);
// Where a world point shows on the screen.
math::Vector2 WorldToScreenPoint(const render::Camera* camera, math::Vector3 worldPoint);
// The lower-left and upper-right screen bounds of the rectangle's world corners.
std::pair<math::Vector2, math::Vector2> ScreenBounds(const scene::RectTransform& rect,
                                                     const render::Camera* camera);

}  // namespace RectTransformUtility

}  // namespace platform::ui
