#pragma once

#include <optional>

#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
class RectTransform;
class Transform;
}  // namespace platform::scene

namespace platform::ui {

// The bounds of a rectangle given in rect's own space, seen in the local space of
// `space` (a root canvas's transform).
math::Rect BoundsIn(const scene::RectTransform& rect, math::Rect local,
                    const scene::Transform& space);
// Whether a screen point falls in a rectangle of rect's own space, seen through a
// canvas's camera (none: world units are pixels).
bool ScreenPointInside(const scene::RectTransform& rect, math::Rect local,
                       math::Vector2 screenPoint, const render::Camera* camera);
// The overlap of two rectangles; empty (zero size) when they do not meet.
math::Rect Intersect(math::Rect a, math::Rect b);
bool Overlaps(math::Rect a, math::Rect b);

}  // namespace platform::ui
