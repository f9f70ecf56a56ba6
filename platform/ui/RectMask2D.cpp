/*
 * Clips a subtree of graphics to a padded rectangle by handing each graphic a clip rectangle, a
 * softness and a cull flag. While enabled, the mask is registered with the canvas update registry,
 * whose passes call PerformClipping. That computes one clip rectangle in root canvas space and
 * walks the graphics below with it. ClearBelow takes the same walk to undo the settings when the
 * mask is disabled or moved.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

namespace {
// Depth first below go, stopping at nested masks that clip on their own.
template <class F>
void ForEachGraphicBelow(scene::GameObject* go, const RectMask2D* self, F&& f) {
    // The walk starts at the mask's own object, so self must be exempt or it would end at once. A
    // disabled nested mask does not stop it, so the graphics below that one are handled by this
    // mask.
    if (auto* other = go->GetComponent<RectMask2D>();
        other != nullptr && other != self && other->isActiveAndEnabled()) {
        return;
    }
    if (auto* g = go->GetComponent<Graphic>()) {
        f(*g);
    }
    const scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        ForEachGraphicBelow(t->GetChild(i)->gameObject(), self, f);
    }
}

// Axis-aligned bounds of r after the transform. All four corners are needed because rotation can
// make any of them extreme: a 100 by 20 rect turned by 90 degrees gives bounds of 20 by 100. The
// infinite starting values let the first corner set both limits.
math::Rect Bounds(const math::Matrix4x4& m, math::Rect r) {
    math::Vector2 lo{INFINITY, INFINITY};
    math::Vector2 hi{-INFINITY, -INFINITY};
    for (const math::Vector3 c :
         {math::Vector3{r.xMin(), r.yMin(), 0}, math::Vector3{r.xMin(), r.yMax(), 0},
          math::Vector3{r.xMax(), r.yMax(), 0}, math::Vector3{r.xMax(), r.yMin(), 0}}) {
        const math::Vector3 p = m.MultiplyPoint3x4(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Canvas* RootCanvasOf(const scene::GameObject* go) {
    auto* c = go->GetComponentInParent<Canvas>();
    return c != nullptr ? c->rootCanvas() : nullptr;
}
}  // namespace

math::Rect RectMask2D::PaddedRect() const {
    const auto* rect = gameObject()->rectTransform();
    if (rect == nullptr) {
        return {};
    }
    const math::Rect r = rect->rect();
    // Each size loses the padding of both its sides. A rect at (0, 0) of 200 by 100 with padding
    // (10, 5, 20, 5) becomes (10, 5) with size 170 by 90. Negative padding enlarges the rect.
    return {r.x + padding.x, r.y + padding.y, r.width - padding.x - padding.z,
            r.height - padding.y - padding.w};
}

math::Rect RectMask2D::OwnCanvasRect(const Canvas& root) const {
    const auto* rect = gameObject()->rectTransform();
    if (rect == nullptr) {
        return {};
    }
    return BoundsIn(*rect, PaddedRect(), *root.transform());
}

math::Rect RectMask2D::canvasRect() const {
    const Canvas* root = RootCanvasOf(gameObject());
    if (root == nullptr) {
        return {};
    }
    math::Rect clip = OwnCanvasRect(*root);
    // Starts at the parent because this mask's own rectangle is already in clip. Each outer
    // rectangle is converted into the same root canvas space, which is what makes them comparable:
    // an own span of 0 to 100 and an outer one of 50 to 200 leave 50 to 100.
    for (const scene::Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        auto* outer = t->gameObject()->GetComponent<RectMask2D>();
        if (outer != nullptr && outer->isActiveAndEnabled()) {
            clip = Intersect(clip, outer->OwnCanvasRect(*root));
        }
    }
    return clip;
}

bool RectMask2D::IsRaycastLocationValid(math::Vector2 screenPoint,
                                        const render::Camera* eventCamera) const {
    const auto* rect = gameObject()->rectTransform();
    // Tests this mask's padded rectangle alone and leaves out the masks above it. Without a rect
    // transform there is nothing to clip by, so the point is accepted.
    return rect == nullptr || ScreenPointInside(*rect, PaddedRect(), screenPoint, eventCamera);
}

void RectMask2D::PerformClipping() {
    const Canvas* root = RootCanvasOf(gameObject());
    if (root == nullptr || gameObject()->rectTransform() == nullptr) {
        return;
    }
    // Computed once for the whole walk, since the masks above are the same for each graphic
    // visited.
    const math::Rect clip = canvasRect();
    // The transforms' cached world matrices carry each graphic into the canvas's space.
    const math::Matrix4x4& toCanvas = root->transform()->worldToLocalMatrix();
    ForEachGraphicBelow(gameObject(), this, [&](Graphic& g) {
        const auto* rect = g.rectTransform();
        if (rect == nullptr) {
            return;
        }
        // Applied right to left: the graphic's local space to world, then world to the root
        // canvas, the space clip is in.
        const math::Matrix4x4 m = toCanvas * g.transform()->localToWorldMatrix();
        g.SetClipRect(clip, true);
        g.SetClipSoftness(softness);
        // The cull flag is written on every visit, so a graphic that scrolls back into view is
        // shown again. The test uses the bounding box, so a rotated graphic whose box touches the
        // clip stays drawn even if its shape lies outside.
        g.set_cull(!Overlaps(Bounds(m, rect->rect()), clip));
    });
}

// Uses the same stopping rule as PerformClipping, so graphics owned by an enabled nested mask keep
// their settings.
void RectMask2D::ClearBelow() {
    ForEachGraphicBelow(gameObject(), this, [](Graphic& g) {
        g.SetClipRect({}, false);
        g.SetClipSoftness({});
        g.set_cull(false);
    });
}

RectMask2D::~RectMask2D() {
    // The registry was given this object by reference, so the mask must be taken out before it
    // goes away, even if it was not disabled first.
    CanvasUpdateRegistry::Instance().UnregisterClipper(*this);
}

void RectMask2D::OnEnable() {
    CanvasUpdateRegistry::Instance().RegisterClipper(*this);
}

void RectMask2D::OnDisable() {
    CanvasUpdateRegistry::Instance().UnregisterClipper(*this);
    // The masks above (if any) take these graphics back in the next pass.
    ClearBelow();
}

void RectMask2D::OnTransformParentChanged() {
    // The old clip belonged to the former place in the tree. PerformClipping returns early when
    // there is no root canvas, so without this reset a subtree moved out of a canvas would keep
    // its stale clip and cull flags. An enabled mask stays registered and sets fresh values in its
    // next pass.
    ClearBelow();
}

}  // namespace platform::ui

using platform::ui::RectMask2D;
WL_DECLARE_CLASS(RectMask2D, "platform.ui.RectMask2D") {
    c.Base<platform::scene::Behaviour>()
        .Field("padding", &RectMask2D::padding)
        .Field("softness", &RectMask2D::softness)
        .Property("canvasRect", &RectMask2D::canvasRect)
        .Method("IsRaycastLocationValid", &RectMask2D::IsRaycastLocationValid,
                {"screenPoint", "eventCamera"})
        .Method("PerformClipping", &RectMask2D::PerformClipping);
}
