/*
 * Maps rectangles between the spaces a canvas deals with and compares them. A rectangle's four
 * corners go through a mapping, and the upright bounds of the results stand for it in the target
 * space, be that a canvas's local space or the screen. Intersect and Overlaps then work on such
 * bounds in plain coordinates.
 */
#include "platform/ui/CanvasSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {

namespace {
std::array<math::Vector3, 4> Corners(math::Rect r) {
    return {math::Vector3{r.xMin(), r.yMin(), 0}, math::Vector3{r.xMin(), r.yMax(), 0},
            math::Vector3{r.xMax(), r.yMax(), 0}, math::Vector3{r.xMax(), r.yMin(), 0}};
}

// Taking all four corners keeps the bounds right under rotation: a square from -1 to 1 turned by
// 45 degrees gives about -1.41 to 1.41.
template <class F>
math::Rect BoundsOf(math::Rect local, F&& map) {
    // Starting from inverted infinities lets the first corner set both limits.
    math::Vector2 lo{INFINITY, INFINITY};
    math::Vector2 hi{-INFINITY, -INFINITY};
    for (const auto& c : Corners(local)) {
        const math::Vector3 p = map(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

math::Rect BoundsIn(const scene::RectTransform& rect, math::Rect local,
                    const scene::Transform& space) {
    return BoundsOf(local, [&](math::Vector3 c) {
        return space.InverseTransformPoint(rect.TransformPoint(c));
    });
}

bool ScreenPointInside(const scene::RectTransform& rect, math::Rect local,
                       math::Vector2 screenPoint, const render::Camera* camera) {
    const math::Rect screen = BoundsOf(local, [&](math::Vector3 c) {
        const math::Vector3 world = rect.TransformPoint(c);
        return camera != nullptr ? camera->WorldToScreenPoint(world) : world;
    });
    return screen.Contains(screenPoint);
}

math::Rect Intersect(math::Rect a, math::Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that merely share an edge count as empty: 0..10 and 10..20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) {
        return {x0, y0, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(math::Rect a, math::Rect b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace platform::ui
