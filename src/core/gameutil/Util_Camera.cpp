/*
 * Finds the UI and main cameras by object name, keeps a reference to each, and uses them to
 * measure the view and to carry world points over to the UI. WorldToUiSpacePos goes through
 * viewport coordinates, the one space both cameras share. A missing camera is logged there and in
 * CameraHalfWidth, and a fallback value is returned.
 */
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"

namespace core::gameutil {
namespace {
using platform::math::Vector3;
using platform::render::Camera;

constexpr Vector3 kOffScreen{10000, 10000, 0};

Camera* Cached(platform::scene::Ref<Camera>& kept, const char* objectName) {
    if (!kept) {
        platform::scene::GameObject* go = platform::scene::GameObject::Find(objectName);
        kept = go != nullptr ? go->GetComponent<Camera>() : nullptr;
    }
    return kept.get();
}

platform::scene::Ref<Camera>& UiCameraRef() {
    static platform::scene::Ref<Camera> uiCamera;
    return uiCamera;
}

platform::scene::Ref<Camera>& MainCameraRef() {
    static platform::scene::Ref<Camera> mainCamera;
    return mainCamera;
}
}  // namespace

Camera* Util::GetUiCamera() {
    return Cached(UiCameraRef(), "UiCamera");
}

Camera* Util::GetMainCamera() {
    return Cached(MainCameraRef(), "MainCamera");
}

// The orthographic size times the aspect ratio: size 5 on a 1920 x 1080 screen gives 5 * 1920 /
// 1080, about 8.89. A screen height of 0 gives 0 instead of a division by zero.
float Util::CameraHalfWidth() {
    const Camera* main = GetMainCamera();
    if (main == nullptr) {
        DebuggerUtil::LogError("CameraHalfWidth: no main camera");
        return 0;
    }
    const auto& app = platform::loop::Player::Current().application();
    if (app.screenHeight == 0) {
        return 0;
    }
    return main->orthographicSize * static_cast<float>(app.screenWidth) /
           static_cast<float>(app.screenHeight);
}

Vector3 Util::WorldToUiSpacePos(Vector3 pos, bool inScreen) {
    const Camera* main = GetMainCamera();
    const Camera* ui = GetUiCamera();
    if (main == nullptr || ui == nullptr) {
        DebuggerUtil::LogError("WorldToUiSpacePos: the main or the UI camera is missing");
        return kOffScreen;
    }
    const Vector3 viewport = main->WorldToViewportPoint(pos);
    // The view spans 0 to 1 on both axes, edges included. Without inScreen a point outside that
    // range is converted all the same.
    if (inScreen &&
        (viewport.z <= 0 || viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)) {
        return kOffScreen;
    }
    return ui->ViewportToWorldPoint(viewport);
}

}  // namespace core::gameutil
