/*
 * Keeps the mesh of one UI element and rebuilds it late. Setters store the new value, mark what it
 * affects and queue the graphic with CanvasUpdateRegistry; Rebuild then regenerates the mesh in
 * the PreRender stage through OnPopulateMesh and the mesh modifiers. Size changes go to
 * LayoutRebuilder instead. An inactive graphic only keeps its dirty flags, and OnEnable queues
 * everything again. Changes that affect drawing without a new mesh, such as clipping, bump
 * ChangeGeneration themselves.
 */
#include "platform/ui/Graphic.h"

#include "platform/assets/Material.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace platform::ui {

void Graphic::set_color(math::Color c) {
    if (c == color_) {
        return;
    }
    color_ = c;
    SetVerticesDirty();
}

scene::RectTransform* Graphic::rectTransform() const {
    return gameObject()->rectTransform();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

void Graphic::SetVerticesDirty() {
    // Set even while inactive, so the need for a new mesh is remembered; only an active graphic is
    // queued.
    verticesDirty_ = true;
    if (isActiveAndEnabled()) {
        CanvasUpdateRegistry::Instance().RegisterForGraphicRebuild(*this);
    }
}

void Graphic::SetLayoutDirty() {
    if (isActiveAndEnabled()) {
        LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    }
}

void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
    scene::ChangeGeneration::Bump();  // the texture or material drawn with
    if (isActiveAndEnabled()) {
        CanvasUpdateRegistry::Instance().RegisterForGraphicRebuild(*this);
    }
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetClipRect(math::Rect rect, bool enabled) {
    // While clipping stays off, a different rectangle is ignored, so clipRect() keeps the last one
    // stored and means something only with clipEnabled().
    if (enabled == clipEnabled_ && (!enabled || rect == clipRect_)) {
        return;
    }
    clipEnabled_ = enabled;
    clipRect_ = rect;
    scene::ChangeGeneration::Bump();
}

void Graphic::SetClipSoftness(math::Vector2 softness) {
    if (softness == clipSoftness_) {
        return;
    }
    clipSoftness_ = softness;
    scene::ChangeGeneration::Bump();
}

void Graphic::set_cull(bool cull) {
    if (cull == culled_) {
        return;
    }
    // Raycast reads this at once, whereas the old mesh stays until the next rebuild.
    culled_ = cull;
    scene::ChangeGeneration::Bump();
    // Culling empties the mesh and uncovering builds it again.
    SetVerticesDirty();
}

bool Graphic::Raycast(math::Vector2 /*screenPoint*/, const render::Camera* /*eventCamera*/) const {
    return !culled_;
}

// Counts the ancestors: 0 for a root object, 2 for a grandchild of the root.
int Graphic::depth() const {
    int n = 0;
    for (const scene::Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        ++n;
    }
    return n;
}

void Graphic::Rebuild(CanvasUpdate stage) {
    if (stage != CanvasUpdate::PreRender) {
        return;
    }
    // A change of material alone also queues the graphic, but it passes here without a new mesh.
    if (verticesDirty_) {
        UpdateGeometry();
    }
    materialDirty_ = false;
}

void Graphic::UpdateGeometry() {
    // Cleared before building, so a change made by OnPopulateMesh or a modifier leaves the flag
    // set.
    verticesDirty_ = false;
    VertexHelper vh;
    // When culled or without a rect transform the helper stays empty, and the empty mesh replaces
    // the old one and still counts as a build.
    if (!culled_ && rectTransform() != nullptr) {
        OnPopulateMesh(vh);
        // Modifiers run in component order, each on the output of the one before. One that is not
        // a Behaviour has no enabled state and always runs.
        for (const auto& c : gameObject()->components()) {
            auto* behaviour = dynamic_cast<scene::Behaviour*>(c.get());
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
                modifier != nullptr && (behaviour == nullptr || behaviour->isActiveAndEnabled())) {
                modifier->ModifyMesh(vh);
            }
        }
    }
    mesh_ = vh.TakeMesh();
    ++meshBuildCount_;
    scene::ChangeGeneration::Bump();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const math::Rect r = rectTransform()->rect();
    vh.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), color_);
}

void Graphic::OnEnable() {
    SetAllDirty();
}

void Graphic::OnDisable() {
    CanvasUpdateRegistry::Instance().Unregister(*this);
    // Already not active and enabled here, so SetLayoutDirty would skip the mark: the
    // group above must close the gap the graphic leaves.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
}

void Graphic::OnTransformParentChanged() {
    // Clipping belongs to the masks of the old place; those of the new one set it again
    // in the next canvas pass.
    SetClipRect({}, false);
    SetClipSoftness({});
    set_cull(false);
    // The calls above mark nothing for layout, and the group at the new place has to make room for
    // the graphic.
    SetAllDirty();
}

}  // namespace platform::ui

using platform::ui::Graphic;
// Writing color runs set_color and so queues a rebuild. material is a plain member: assigning it
// marks nothing, and SetMaterialDirty announces the change.
WL_DECLARE_CLASS(Graphic, "platform.ui.Graphic") {
    c.Base<platform::scene::Behaviour>()
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Property("meshBuildCount", &Graphic::meshBuildCount)
        .Property("canvas", &Graphic::canvas)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("culled", &Graphic::culled)
        .Property("clipEnabled", &Graphic::clipEnabled)
        .Property("clipRect", &Graphic::clipRect);
}
