/*
 * Converts between screen points, world points and a UI rectangle's local space, and binds those
 * conversions for Lua. The hit functions form a chain: the containment test asks for a local
 * point, that asks for a world point, and that intersects a screen ray with the rectangle's plane.
 * A miss travels up the chain as an empty optional. A null camera is valid throughout and selects
 * overlay coordinates, where world x and y are screen pixels.
 */
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui::RectTransformUtility {

// Far enough in front of any overlay UI, which sits at z = 0 give or take.
constexpr float kOverlayEyeZ = -100.0f;

math::Ray ScreenPointToRay(const render::Camera* camera, math::Vector2 screenPoint) {
    if (camera != nullptr) {
        return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    }
    // The origin sits at z = -100 looking along +z, so an overlay rectangle placed at a lower z
    // than that is behind the ray and counts as a miss.
    return {{screenPoint.x, screenPoint.y, kOverlayEyeZ}, math::Vector3::forward()};
}

std::optional<math::Vector3> ScreenPointToWorldPointInRectangle(const scene::RectTransform& rect,
                                                                math::Vector2 screenPoint,
                                                                const render::Camera* camera) {
    const math::Ray ray = ScreenPointToRay(camera, screenPoint);
    const math::Vector3 normal = rect.forward();
    const float along = math::Vector3::Dot(ray.direction, normal);
    // The ray is almost edge-on to the plane, so there is no usable meeting point and the division
    // below would give a huge or undefined distance.
    if (std::fabs(along) < 1e-6f) {
        return std::nullopt;
    }
    // For an unrotated overlay rectangle at z = 0, the origin is 100 in front and along is 1, so
    // distance is 100 / 1 and the point lands back on z = 0. Turned to face the other way, both
    // the dot product and along change sign, so the distance is again 100 and the back side can be
    // hit too.
    const float distance = math::Vector3::Dot(rect.position() - ray.origin, normal) / along;
    // The finite check also catches NaN, for example from a degenerate transform: NaN compares
    // false with everything, so it would pass both the edge-on test and the test for a negative
    // distance.
    if (!std::isfinite(distance) || distance < 0) {
        return std::nullopt;
    }
    return ray.GetPoint(distance);
}

std::optional<math::Vector2> ScreenPointToLocalPointInRectangle(const scene::RectTransform& rect,
                                                                math::Vector2 screenPoint,
                                                                const render::Camera* camera) {
    const auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
    if (!world) {
        return std::nullopt;
    }
    // The world point lies on the rectangle's plane, so its local z is zero apart from rounding
    // and can be dropped.
    return static_cast<math::Vector2>(rect.InverseTransformPoint(*world));
}

bool RectangleContainsScreenPoint(const scene::RectTransform& rect, math::Vector2 screenPoint,
                                  const render::Camera* camera) {
    const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    // The test is made in local space, where the rectangle is axis-aligned, so rotation and scale
    // need no special handling. A ray that misses the plane counts as outside.
    return local && rect.rect().Contains(*local);
}

math::Vector2 WorldToScreenPoint(const render::Camera* camera, math::Vector3 worldPoint) {
    if (camera == nullptr) {
        return {worldPoint.x, worldPoint.y};
    }
    return static_cast<math::Vector2>(camera->WorldToScreenPoint(worldPoint));
}

// Projects all four corners, because rotation or perspective can make any of them the outermost. A
// square of side 2 centred on the origin and turned by 45 degrees on an overlay canvas gives
// bounds from about -1.41 to 1.41 on both axes. The result is a box around the shape, so it can
// contain points that RectangleContainsScreenPoint rejects.
std::pair<math::Vector2, math::Vector2> ScreenBounds(const scene::RectTransform& rect,
                                                     const render::Camera* camera) {
    math::Vector2 lo{INFINITY, INFINITY};
    math::Vector2 hi{-INFINITY, -INFINITY};
    for (const auto& corner : rect.GetWorldCorners()) {
        const math::Vector2 c = WorldToScreenPoint(camera, corner);
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi};
}

}  // namespace platform::ui::RectTransformUtility

namespace platform::ui {
// Carries the script table of the RectTransformUtility functions.
struct RectTransformUtilityNames {};
}  // namespace platform::ui

namespace {

namespace rtu = platform::ui::RectTransformUtility;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::render::Camera;
using platform::scene::RectTransform;

// A nil rect from a script arrives as a null pointer, while the functions above take a reference.
// This check must run before the dereference so that the script gets an error instead of a crash.
// Cameras skip it because null has a meaning there.
RectTransform& RequiredRect(RectTransform* rect) {
    if (rect == nullptr) {
        throw platform::lua::BindingError("rect is nil");
    }
    return *rect;
}

}  // namespace

// Scripts get (ok, point) pairs where the engine's callers get an out parameter; a
// missed point reads as zero.
WL_DECLARE_CLASS(platform::ui::RectTransformUtilityNames, "platform.ui.RectTransformUtility") {
    // The leading plus on these lambdas turns each one into a plain function pointer, which works
    // because none of them captures anything.
    c.StaticMethod("ScreenPointToLocalPointInRectangle",
                   +[](RectTransform* rect, Vector2 screenPoint, Camera* cam) {
                       const auto p = rtu::ScreenPointToLocalPointInRectangle(RequiredRect(rect),
                                                                              screenPoint, cam);
                       // The flag has to be returned beside the point, because (0, 0) is also a
                       // real answer: a hit exactly on the pivot.
                       return std::tuple<bool, Vector2>{p.has_value(), p.value_or(Vector2{})};
                   },
                   {"rect", "screenPoint", "cam"})
        .StaticMethod("ScreenPointToWorldPointInRectangle",
                      +[](RectTransform* rect, Vector2 screenPoint, Camera* cam) {
                          const auto p = rtu::ScreenPointToWorldPointInRectangle(RequiredRect(rect),
                                                                                 screenPoint, cam);
                          // As above, a zero point can be a real hit at the world origin, so
                          // scripts must look at the flag first.
                          return std::tuple<bool, Vector3>{p.has_value(), p.value_or(Vector3{})};
                      },
                      {"rect", "screenPoint", "cam"})
        .StaticMethod("RectangleContainsScreenPoint",
                      +[](RectTransform* rect, Vector2 screenPoint) {
                          // The form without a camera treats the point as lying on an overlay
                          // canvas. For a canvas seen through a camera, the three-argument form is
                          // needed.
                          return rtu::RectangleContainsScreenPoint(RequiredRect(rect), screenPoint,
                                                                   nullptr);
                      },
                      {"rect", "screenPoint"})
        .StaticMethod("RectangleContainsScreenPoint",
                      +[](RectTransform* rect, Vector2 screenPoint, Camera* cam) {
                          return rtu::RectangleContainsScreenPoint(RequiredRect(rect), screenPoint,
                                                                   cam);
                      },
                      {"rect", "screenPoint", "cam"})
        .StaticMethod("WorldToScreenPoint",
                      +[](Camera* cam, Vector3 worldPoint) {
                          return rtu::WorldToScreenPoint(cam, worldPoint);
                      },
                      {"cam", "worldPoint"})
        .StaticMethod(
            "ScreenPointToRay",
            +[](Camera* cam, Vector2 screenPos) { return rtu::ScreenPointToRay(cam, screenPos); },
            {"cam", "screenPos"});
}
