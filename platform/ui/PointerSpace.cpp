/*
 * Turns a screen point into a rect's local coordinates and builds the containment test on top of
 * that. With a camera, the point is unprojected at the near and far clip planes, and the line
 * between the two is met with the rect's plane. Without one, the point is used directly as a world
 * position.
 */
#include "platform/ui/PointerSpace.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {

namespace {
float Dot(math::Vector3 a, math::Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
}  // namespace

std::optional<math::Vector2> ScreenToLocalInRect(const scene::RectTransform& rect,
                                                 math::Vector2 screenPoint,
                                                 const render::Camera* camera) {
    if (camera == nullptr) {
        // No ray is cast here: the point is taken at world z = 0 and the local z is dropped, so
        // this branch has no miss case.
        const math::Vector3 local = rect.InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
        return math::Vector2{local.x, local.y};
    }
    // The view ray through the point, met with the rect's plane.
    const math::Vector3 nearPoint =
        camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->nearClipPlane});
    const math::Vector3 farPoint =
        camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->farClipPlane});
    const math::Vector3 dir = farPoint - nearPoint;
    const math::Vector3 normal = rect.rotation() * math::Vector3::forward();
    const float denom = Dot(normal, dir);
    // A denominator near zero means the view line runs along the plane, and the division below
    // would blow up.
    if (std::fabs(denom) < 1e-9f) {
        return std::nullopt;
    }
    // Since dir is not normalised, t is a fraction of the near-to-far span: with near 1, far 101
    // and the plane at depth 51, t = 50 / 100 = 0.5. Negative values lie before the near plane and
    // miss, while values above 1 still count as hits.
    const float t = Dot(normal, rect.position() - nearPoint) / denom;
    if (t < 0) {
        return std::nullopt;
    }
    const math::Vector3 local = rect.InverseTransformPoint(nearPoint + dir * t);
    return math::Vector2{local.x, local.y};
}

bool RectContainsScreenPoint(const scene::RectTransform& rect, math::Vector2 screenPoint,
                             const render::Camera* camera) {
    const auto local = ScreenToLocalInRect(rect, screenPoint, camera);
    return local && rect.rect().Contains(*local);
}

}  // namespace platform::ui
