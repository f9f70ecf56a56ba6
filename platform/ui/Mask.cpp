/*
 * Decides whether a mask is in force, whether a screen point falls inside it, and how many masks
 * enclose an object. A mask works through the Graphic on its own object, and MaskEnabled is the
 * shared test: when it fails, the mask neither blocks points nor adds depth.
 */
#include "platform/ui/Mask.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

Graphic* Mask::graphic() const {
    return gameObject()->GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
    return isActiveAndEnabled() && graphic() != nullptr;
}

bool Mask::IsRaycastLocationValid(math::Vector2 screenPoint,
                                  const render::Camera* eventCamera) const {
    const Graphic* g = graphic();
    const auto* rect = gameObject()->rectTransform();
    // MaskEnabled also guarantees that g isn't null in the return below.
    if (!MaskEnabled() || rect == nullptr) {
        return true;
    }
    return ScreenPointInside(*rect, rect->rect(), screenPoint, eventCamera) &&
           g->Raycast(screenPoint, eventCamera);
}

// Walks from go itself up through its parents; null gives 0. A masked object under a masked parent
// gets 2 if no canvas ends the walk between them.
int Mask::StencilDepth(const scene::GameObject* go) {
    int depth = 0;
    for (const scene::Transform* t = go != nullptr ? go->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        const scene::GameObject* at = t->gameObject();
        // Counted before the canvas check, so a mask on the canvas's own object is included.
        if (auto* mask = at->GetComponent<Mask>(); mask != nullptr && mask->MaskEnabled()) {
            ++depth;
        }
        // A canvas that sorts on its own starts its own stencil.
        if (auto* canvas = at->GetComponent<Canvas>();
            canvas != nullptr && canvas->isActiveAndEnabled() &&
            (canvas->overrideSorting || canvas->isRootCanvas())) {
            break;
        }
    }
    return depth;
}

// Enabling changes what MaskEnabled answers, so the graphic's material is marked to be worked out
// again.
void Mask::OnEnable() {
    if (Graphic* g = graphic()) {
        g->SetMaterialDirty();
    }
}

void Mask::OnDisable() {
    if (Graphic* g = graphic()) {
        g->SetMaterialDirty();
    }
}

}  // namespace platform::ui

using platform::ui::Mask;
WL_DECLARE_CLASS(Mask, "platform.ui.Mask") {
    c.Base<platform::scene::Behaviour>()
        .Field("showMaskGraphic", &Mask::showMaskGraphic)
        .Property("graphic", &Mask::graphic)
        .Method("MaskEnabled", &Mask::MaskEnabled)
        .Method("IsRaycastLocationValid", &Mask::IsRaycastLocationValid,
                {"screenPoint", "eventCamera"})
        .StaticMethod("StencilDepth", &Mask::StencilDepth, {"go"});
}
