/*
 * Fits an object's rect to the minimum or preferred size that LayoutUtility reports, each axis by
 * its own mode. Changes of mode, enabling and changes of the rect mark the layout for rebuild;
 * SetLayoutHorizontal and SetLayoutVertical then do the sizing.
 */
#include "platform/ui/layout/ContentSizeFitter.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace platform::ui {

void ContentSizeFitter::Set(int axis, FitMode v) {
    // Setting the mode it already has asks for no rebuild.
    if (fit_[axis] != v) {
        fit_[axis] = v;
        SetDirty();
    }
}

void ContentSizeFitter::SetDirty() {
    if (isActiveAndEnabled()) {
        LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
    }
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    auto* rect = gameObject()->rectTransform();
    // An unconstrained axis keeps the size it has.
    if (rect == nullptr || fit_[axis] == FitMode::Unconstrained) {
        return;
    }
    const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                      : LayoutUtility::GetPreferredSize(rect, axis);
    const float current = axis == 0 ? rect->rect().width : rect->rect().height;
    // A new size can lead back to OnRectTransformDimensionsChange, which marks the layout again.
    // Leaving a size that already matches alone lets this come to rest.
    if (current != size) {
        rect->SetSizeWithCurrentAnchors(axis, size);
    }
}

void ContentSizeFitter::SetLayoutHorizontal() {
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical() {
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::OnEnable() {
    SetDirty();
}

void ContentSizeFitter::OnDisable() {
    CanvasUpdateRegistry::Instance().Unregister(rootElement_);
    // Marks directly, not through SetDirty, whose isActiveAndEnabled check could drop the request
    // while the component is being disabled.
    LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void ContentSizeFitter::OnRectTransformDimensionsChange() {
    SetDirty();
}

}  // namespace platform::ui

using platform::ui::ContentSizeFitter;
WL_DECLARE_CLASS(ContentSizeFitter, "platform.ui.ContentSizeFitter") {
    // The FitMode numbers given to scripts must stay equal to the C++ enum's values.
    c.Base<platform::scene::Behaviour>()
        .Property("horizontalFit", &ContentSizeFitter::horizontalFit,
                  &ContentSizeFitter::set_horizontalFit)
        .Property("verticalFit", &ContentSizeFitter::verticalFit,
                  &ContentSizeFitter::set_verticalFit)
        .Method("SetLayoutHorizontal", &ContentSizeFitter::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &ContentSizeFitter::SetLayoutVertical)
        .Enum("FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
}
