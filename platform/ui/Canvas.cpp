/*
 * Works out which canvas decides the scale, sorting and camera of another, and lays a root canvas
 * over the screen. The lookups climb the transform parents through ParentCanvas on each call and
 * keep no cached answer, so they follow reparenting and enabling at once. FitToScreen runs from
 * Awake and each Update: it takes the pixel area, lets an enabled CanvasScaler set the factor,
 * then writes size, position and scale from both. A changed factor bumps the shared change
 * generation, which CanvasDrawList checks before it keeps a list.
 */
#include "platform/ui/Canvas.h"
#include "platform/scene/ChangeGeneration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasOrder.h"
#include "platform/ui/CanvasScaler.h"

namespace platform::ui {

namespace {
// The nearest enabled canvas strictly above go's own.
Canvas* ParentCanvas(const Canvas& canvas) {
    // The walk starts at the parent, so a canvas never finds itself. Disabled canvases are passed
    // over, which makes a canvas with only disabled ones above it a root.
    for (const scene::Transform* t = canvas.transform()->parent(); t != nullptr; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<Canvas>();
        if (c != nullptr && c->enabled()) {
            return c;
        }
    }
    return nullptr;
}

math::Vector2 ScreenSize() {
    // Without a current player the default Application's screen size is used.
    loop::Player* player = loop::Player::CurrentOrNull();
    const loop::Application defaults;
    const loop::Application& app = player != nullptr ? player->application() : defaults;
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return ParentCanvas(*this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    // Scripts and the draw list reach a canvas's root through any of its canvases.
    Canvas* root = const_cast<Canvas*>(this);
    for (Canvas* up = ParentCanvas(*this); up != nullptr; up = ParentCanvas(*up)) {
        root = up;
    }
    return root;
}

Canvas* Canvas::sortingCanvas() const {
    Canvas* c = const_cast<Canvas*>(this);
    // With a root A, an overriding B under it and a plain C under B, C stops at B; without the
    // override it would climb to A.
    while (!c->overrideSorting) {
        Canvas* up = ParentCanvas(*c);
        if (up == nullptr) {
            break;
        }
        c = up;
    }
    return c;
}

int Canvas::renderSortingOrder() const {
    return sortingCanvas()->sortingOrder;
}

int Canvas::renderSortingLayerValue() const {
    // Templates often name the layer alone; the id wins when both are given.
    const Canvas* c = sortingCanvas();
    const int id = c->sortingLayerID != 0 ? c->sortingLayerID
                                          : render::SortingLayer::NameToID(c->sortingLayerName);
    return render::SortingLayer::GetLayerValueFromID(id);
}

int Canvas::renderOrder() const {
    // The whole sorted list is fetched for each call. A nested canvas that does not override gets
    // the index of the group it draws in.
    const std::vector<Canvas*> order = SortedCanvasGroups();
    const auto it = std::find(order.begin(), order.end(), sortingCanvas());
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::set_scaleFactor(float factor) {
    // A zero, negative or broken factor would fold the UI to nothing.
    if (std::isfinite(factor) && factor > 0 && factor != scaleFactor_) {
        // An equal factor never gets here, so FitToScreen can call this every frame without making
        // the draw list stale.
        scaleFactor_ = factor;
        scene::ChangeGeneration::Bump();
    }
}

math::Rect Canvas::pixelRect() const {
    if (const render::Camera* cam = eventCamera()) {
        return cam->pixelRect();
    }
    const math::Vector2 screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

render::Camera* Canvas::eventCamera() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera.get();
}

void Canvas::FitToScreen() {
    auto* rect = gameObject()->rectTransform();
    if (rect == nullptr || !isRootCanvas() || renderMode == RenderMode::WorldSpace) {
        return;
    }
    const math::Rect px = pixelRect();
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>();
        scaler != nullptr && scaler->enabled()) {
        set_scaleFactor(scaler->ComputeScaleFactor(px.size()));
        referencePixelsPerUnit = scaler->referencePixelsPerUnit;
    }
    // The root check above makes the field the factor in force; the setter keeps it finite and
    // above zero, so it can be divided by below.
    const float factor = scaleFactor_;
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_pivot({0.5f, 0.5f});
    // A 1920 by 1080 screen at factor 2 gives a rect of 960 by 540 units, which the scale of 2
    // brings back to full size.
    rect->set_sizeDelta({px.width / factor, px.height / factor});
    const render::Camera* cam = eventCamera();
    if (cam == nullptr) {
        // Pixels are world units: the centre of the screen, one unit per pixel at scale 1.
        rect->set_anchoredPosition({px.x + px.width / 2, px.y + px.height / 2});
        rect->set_localScale({factor, factor, factor});
        return;
    }
    // Stands planeDistance in front of its camera, facing it, filling its view.
    const scene::Transform* eye = cam->transform();
    // Between the camera's clip planes, so the canvas is seen and keeps a size.
    const float distance = cam->nearClipPlane < cam->farClipPlane
                               ? std::clamp(planeDistance, cam->nearClipPlane, cam->farClipPlane)
                               : planeDistance;
    // Half the height of the view in world units. At distance 100 with a 60 degree field of view
    // it is about 57.7, so at 1080 pixels one pixel spans about 0.107 units.
    const float halfHeight =
        cam->orthographic
            ? cam->orthographicSize
            : distance * std::tan(cam->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
    // An area without height falls back to 1 instead of dividing by zero.
    const float worldPerPixel = px.height > 0 ? 2 * halfHeight / px.height : 1;
    rect->set_position(eye->position() + eye->forward() * distance);
    rect->set_rotation(eye->rotation());
    const float s = worldPerPixel * factor;
    rect->set_localScale({s, s, s});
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
        .Field("sortingLayerID", &Canvas::sortingLayerID)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Property("renderOrder", &Canvas::renderOrder)
        .Property("renderSortingOrder", &Canvas::renderSortingOrder)
        .Property("pixelRect", &Canvas::pixelRect)
        .Method("FitToScreen", &Canvas::FitToScreen)
        .Enum("RenderMode",
              {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
}
