#include "platform/ui/Canvas.h"

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {

bool Canvas::isRootCanvas() const {
    const scene::Transform* parent = transform()->parent();
    return parent == nullptr || parent->gameObject()->GetComponentInParent<Canvas>() == nullptr;
}

render::Camera* Canvas::eventCamera() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera.get();
}

void Canvas::FitToScreen() {
    auto* rect = gameObject()->rectTransform();
    auto* player = loop::Player::CurrentOrNull();
    if (rect == nullptr || player == nullptr || !isRootCanvas() ||
        renderMode == RenderMode::WorldSpace) {
        return;
    }
    const auto& app = player->application();
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_pivot({0.5f, 0.5f});
    rect->set_sizeDelta(
        {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)});
    rect->set_anchoredPosition({app.screenWidth / 2.0f, app.screenHeight / 2.0f});
}

}  // namespace platform::ui

using platform::ui::Canvas;
WL_DECLARE_CLASS(Canvas, "platform.ui.Canvas") {
    c.Base<platform::scene::Behaviour>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("sortingLayerID", &Canvas::sortingLayerID);
}
