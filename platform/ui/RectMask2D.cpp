#include "platform/ui/RectMask2D.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

namespace {
// Depth first below go, stopping at nested masks that clip on their own.
template <class F>
void ForEachGraphicBelow(scene::GameObject* go, const RectMask2D* self, F&& f) {
    if (auto* other = go->GetComponent<RectMask2D>();
        other != nullptr && other != self && other->isActiveAndEnabled()) {
        return;
    }
    for (const auto& c : go->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            f(*g);
        }
    }
    const scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        ForEachGraphicBelow(t->GetChild(i)->gameObject(), self, f);
    }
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
    return rect == nullptr || ScreenPointInside(*rect, PaddedRect(), screenPoint, eventCamera);
}

void RectMask2D::PerformClipping() {
    const Canvas* root = RootCanvasOf(gameObject());
    if (root == nullptr || gameObject()->rectTransform() == nullptr) {
        return;
    }
    const math::Rect clip = canvasRect();
    ForEachGraphicBelow(gameObject(), this, [&](Graphic& g) {
        const auto* rect = g.rectTransform();
        if (rect == nullptr) {
            return;
        }
        const bool inside = Overlaps(BoundsIn(*rect, rect->rect(), *root->transform()), clip);
        g.SetClipRect(clip, true);
        g.SetClipSoftness(softness);
        g.set_cull(!inside);
    });
}

void RectMask2D::ClearBelow() {
    ForEachGraphicBelow(gameObject(), this, [](Graphic& g) {
        g.SetClipRect({}, false);
        g.SetClipSoftness({});
        g.set_cull(false);
    });
}

RectMask2D::~RectMask2D() {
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
