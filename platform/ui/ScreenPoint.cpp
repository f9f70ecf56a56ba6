#include "platform/ui/ScreenPoint.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform::ui {

namespace {
// The canvas a graphic on go draws on: the nearest active and enabled one above it.
const Canvas* CanvasOf(const scene::GameObject& go) {
    for (const scene::Transform* t = go.transform(); t != nullptr; t = t->parent()) {
        const auto* canvas = t->gameObject()->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->isActiveAndEnabled()) {
            return canvas;
        }
    }
    return nullptr;
}
}  // namespace

std::pair<math::Vector2, math::Vector2> ScreenBounds(const scene::RectTransform& rect,
                                                     const render::Camera* camera) {
    math::Vector2 lo{INFINITY, INFINITY};
    math::Vector2 hi{-INFINITY, -INFINITY};
    for (const auto& corner : rect.GetWorldCorners()) {
        const math::Vector2 c = RectTransformUtility::WorldToScreenPoint(camera, corner);
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi};
}

std::optional<math::Vector2> ScreenPointOf(const scene::GameObject& go) {
    const auto* rect = go.rectTransform();
    const Canvas* canvas = CanvasOf(go);
    if (rect == nullptr || canvas == nullptr) {
        return std::nullopt;
    }
    const auto [lo, hi] = ScreenBounds(*rect, canvas->eventCamera());
    return math::Vector2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

}  // namespace platform::ui
