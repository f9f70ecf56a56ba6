/*
 * Finds the screen position at which to touch a UI object, by taking the centre of its projected
 * bounds. The nearest usable canvas decides which camera projects the corners.
 */
#include "platform/ui/ScreenPoint.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform::ui {

namespace {
// The canvas a graphic on go draws on: the nearest active and enabled one above it.
const Canvas* CanvasOf(const scene::GameObject& go) {
    // The search begins at the object itself, so a canvas on go counts. Disabled canvases are
    // passed over in favour of one further up.
    for (const scene::Transform* t = go.transform(); t != nullptr; t = t->parent()) {
        const auto* canvas = t->gameObject()->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->isActiveAndEnabled()) {
            return canvas;
        }
    }
    return nullptr;
}
}  // namespace

std::optional<math::Vector2> ScreenPointOf(const scene::GameObject& go) {
    const auto* rect = go.rectTransform();
    const Canvas* canvas = CanvasOf(go);
    if (rect == nullptr || canvas == nullptr) {
        return std::nullopt;
    }
    const auto [lo, hi] = RectTransformUtility::ScreenBounds(*rect, canvas->eventCamera());
    // Bounds from (100, 40) to (300, 80) give (200, 60), wherever the pivot is.
    return math::Vector2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

}  // namespace platform::ui
