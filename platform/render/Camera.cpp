/*
 * Converts points between world space, viewport space (0 to 1 across the camera's rectangle) and
 * screen pixels, and builds rays from the latter two. World points pass through the camera's local
 * axes, are scaled by HalfExtent and then placed by pixelRect; the reverse conversions undo these
 * steps. Throughout, z carries the depth along the camera's forward axis in world units. Sizes are
 * worked out anew on each call, so changes to the screen, rect or field of view apply at once.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform::render {
namespace {

// With no current player, the size comes from a default Application, so conversions still have a
// screen to work with.
math::Vector2 ScreenSize() {
    loop::Player* player = loop::Player::CurrentOrNull();
    const loop::Application defaults;
    const loop::Application& app = player != nullptr ? player->application() : defaults;
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}

// Keeps a perspective division finite for points in the camera's own plane.
float SafeDepth(float z) {
    constexpr float kTiny = 1e-6f;
    if (std::fabs(z) >= kTiny) {
        return z;
    }
    // The sign is kept so that a point just behind the plane stays on its side; signbit also tells
    // -0 from 0.
    return std::signbit(z) ? -kTiny : kTiny;
}

}  // namespace

// Uses the camera's own rectangle, not the full screen: the left half of 1920 x 1080 gives 960 /
// 1080, about 0.89. A rectangle without height gives 1 to avoid dividing by 0.
float Camera::aspect() const {
    const Rect px = pixelRect();
    return px.height > 0 ? px.width / px.height : 1.0f;
}

Rect Camera::pixelRect() const {
    const math::Vector2 screen = ScreenSize();
    // rect holds fractions of the screen, so (0.5, 0, 0.5, 1) on 1920 x 1080 becomes (960, 0, 960,
    // 1080).
    return {rect.x * screen.x, rect.y * screen.y, rect.width * screen.x, rect.height * screen.y};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

// Half the visible size: in world units for an orthographic camera, and at depth 1 for a
// perspective one, where callers multiply by the depth. fieldOfView is the full vertical angle in
// degrees, so 90 gives a half height of tan(45) = 1.
math::Vector2 Camera::HalfExtent() const {
    const float halfHeight =
        orthographic ? orthographicSize
                     : std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const scene::Transform* t = transform();
    // Only position and rotation are undone; the transform's scale does not affect the view.
    const Vector3 local = math::Quaternion::Inverse(t->rotation()) * (world - t->position());
    const math::Vector2 half = HalfExtent();
    const float w = orthographic ? 1.0f : SafeDepth(local.z);
    // The view spans -1 to 1 and is shifted to 0 to 1. With a 90 degree field of view and a square
    // rectangle, local (1, 0, 2) becomes (0.75, 0.5, 2). The true local.z is returned, so a
    // negative z marks a point behind the camera.
    return {(local.x / (w * half.x) + 1.0f) * 0.5f, (local.y / (w * half.y) + 1.0f) * 0.5f,
            local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const math::Vector2 half = HalfExtent();
    // In perspective the spread grows with depth, so (0.75, 0.5, 2) leads back to local (1, 0, 2),
    // while any viewport point at z = 0 collapses onto the camera's position.
    const float w = orthographic ? 1.0f : viewport.z;
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x * w,
                        (viewport.y * 2.0f - 1.0f) * half.y * w, viewport.z};
    const scene::Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect px = pixelRect();
    return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect px = pixelRect();
    // An axis without size reports 0 instead of dividing by zero.
    return {px.width != 0 ? (screen.x - px.x) / px.width : 0,
            px.height != 0 ? (screen.y - px.y) / px.height : 0, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

math::Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The incoming z is ignored and the ray starts on the near plane, so distances along it count
    // from there, not from the camera.
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 direction =
        orthographic ? transform()->forward() : origin - transform()->position();
    return {origin, direction};
}

math::Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

// Returns the first active and enabled camera in the order the tagged objects and their components
// are listed; depth plays no part. Each call searches again, and the result is null when none
// qualifies.
Camera* Camera::main() {
    for (scene::GameObject* go : scene::GameObject::FindGameObjectsWithTag("MainCamera")) {
        std::vector<Camera*> cameras;
        go->GetComponents(cameras);
        for (Camera* camera : cameras) {
            if (camera->isActiveAndEnabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

}  // namespace platform::render

using platform::render::Camera;
// The size values are bound as properties because they are computed by getters, while the plain
// settings are bound directly as fields.
WL_DECLARE_CLASS(Camera, "platform.render.Camera") {
    c.Base<platform::scene::Behaviour>()
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Property("aspect", &Camera::aspect)
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint, {"position"})
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint, {"position"})
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint, {"position"})
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint, {"position"})
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint, {"position"})
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint, {"position"})
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay, {"position"})
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay, {"position"})
        .StaticProperty("main", &Camera::main);
}

namespace platform::render {
// Carries the table of the clear flags, which have no class of their own.
struct CameraClearFlagsNames {};
}  // namespace platform::render

WL_DECLARE_CLASS(platform::render::CameraClearFlagsNames, "platform.render.CameraClearFlags") {
    using platform::render::CameraClearFlags;
    // The casts take the numbers from the C++ enum, so the script table follows it if the values
    // change.
    c.Enum("", {{"Skybox", static_cast<int>(CameraClearFlags::Skybox)},
                {"SolidColor", static_cast<int>(CameraClearFlags::SolidColor)},
                {"Depth", static_cast<int>(CameraClearFlags::Depth)},
                {"Nothing", static_cast<int>(CameraClearFlags::Nothing)}});
}
