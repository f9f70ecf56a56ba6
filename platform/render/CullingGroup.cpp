/*
 * Watches a caller's array of spheres and tells a handler which ones have entered or left one
 * camera's view. The constructor hooks Update to the Render stage when a player is current; with
 * no player, Update runs only when called directly. Each pass tests the first count_ spheres,
 * compares the results with the flags of the pass before and reports only the differences. Set the
 * array before the count, because a new array puts the count back to its full length.
 */
#include "platform/render/CullingGroup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace platform::render {

CullingGroup::CullingGroup() {
    if (loop::Player* player = loop::Player::CurrentOrNull()) {
        hook_ = player->OnStage(loop::FrameStage::Render, [this] { Update(); });
    }
}

CullingGroup::~CullingGroup() = default;

void CullingGroup::SetBoundingSpheres(std::span<const BoundingSphere> spheres) {
    spheres_ = spheres;
    count_ = static_cast<int>(spheres.size());
}

void CullingGroup::SetBoundingSphereCount(int count) {
    // The clamp keeps Update's indexing inside the array: with 10 spheres, 15 becomes 10 and -1
    // becomes 0.
    count_ = std::clamp(count, 0, static_cast<int>(spheres_.size()));
}

bool CullingGroup::IsVisible(int index) const {
    return index >= 0 && index < static_cast<int>(visible_.size()) &&
           visible_[static_cast<std::size_t>(index)];
}

void CullingGroup::Dispose() {
    hook_.Reset();
    spheres_ = {};
    count_ = 0;
    visible_.clear();
    onStateChanged = nullptr;
}

void CullingGroup::Update() {
    // Without a camera every sphere tests as invisible, so those last seen are reported as gone.
    const Camera* camera = targetCamera.get();
    // Lowering the count drops the flags past it, so a sphere that takes part again later starts
    // as invisible.
    visible_.resize(static_cast<std::size_t>(count_), false);
    for (int i = 0; i < count_; ++i) {
        const bool now =
            camera != nullptr && SphereVisible(*camera, spheres_[static_cast<std::size_t>(i)]);
        const bool before = visible_[static_cast<std::size_t>(i)];
        if (now == before) {
            continue;
        }
        // Stored before the handler runs, so IsVisible already gives the new state inside it.
        visible_[static_cast<std::size_t>(i)] = now;
        if (onStateChanged) {
            // A handler may dispose the group; stop reporting then.
            const auto handler = onStateChanged;
            // The local copy keeps the function alive during the call even when Dispose clears
            // onStateChanged. Dispose also sets count_ to 0, which makes the test below end the
            // pass.
            handler({i, now, before});
            if (i >= count_) {
                return;
            }
        }
    }
}

bool CullingGroup::SphereVisible(const Camera& camera, const BoundingSphere& sphere) {
    const scene::Transform* eye = camera.transform();
    // The sphere's centre in the camera's own axes, with z along its forward; scale plays no part.
    const math::Vector3 p =
        math::Quaternion::Inverse(eye->rotation()) * (sphere.position - eye->position());
    const float r = std::max(0.0f, sphere.radius);
    // The radius widens the depth range at both ends: with a near plane of 0.3 and a radius of 1,
    // centres from z = -0.7 on pass.
    if (p.z < camera.nearClipPlane - r || p.z > camera.farClipPlane + r) {
        return false;
    }
    const float aspect = camera.aspect();
    if (camera.orthographic) {
        const float halfH = camera.orthographicSize;
        const float halfW = halfH * aspect;
        return std::fabs(p.x) <= halfW + r && std::fabs(p.y) <= halfH + r;
    }
    // Half the view's height at distance one; a field of view of 60 gives tan 30°, about 0.577.
    const float ty = std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const float tx = ty * aspect;
    // Distance outside each side plane (x = z * tx and so on), against the radius.
    const float sx = std::sqrt(1 + tx * tx);
    // Dividing by the length of the plane's normal turns the offset into a true distance. With tx
    // = 1, a centre at x = 3, z = 2 lies (3 - 2) / 1.414, about 0.71, outside the side plane, so a
    // radius of 1 reaches it.
    const float sy = std::sqrt(1 + ty * ty);
    return (std::fabs(p.x) - p.z * tx) / sx <= r && (std::fabs(p.y) - p.z * ty) / sy <= r;
}

}  // namespace platform::render
