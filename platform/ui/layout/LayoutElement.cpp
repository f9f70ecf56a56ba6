/*
 * Lets an object state its own layout sizes and asks for a rebuild when something that affects
 * them changes. Changed values, enabling, a new parent and a new rect size go through SetDirty,
 * which stays silent while the component is inactive or disabled.
 */
#include "platform/ui/layout/LayoutElement.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace platform::ui {

void LayoutElement::SetDirty() {
    if (isActiveAndEnabled()) {
        LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
    }
}

void LayoutElement::OnEnable() {
    SetDirty();
}

// Calls the rebuilder directly, because the active and enabled check in SetDirty could drop the
// request here.
void LayoutElement::OnDisable() {
    // Disabled, it no longer answers: the group above must read the others again.
    LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void LayoutElement::OnTransformParentChanged() {
    SetDirty();
}

void LayoutElement::OnRectTransformDimensionsChange() {
    // A group that does not control this size reads the rect itself.
    SetDirty();
}

}  // namespace platform::ui

using platform::ui::LayoutElement;
WL_DECLARE_CLASS(LayoutElement, "platform.ui.LayoutElement") {
    // Sizes start at -1, so a new element changes nothing until a script sets one. The priority
    // starts at 1, above the 0 of a LayoutGroup on the same object.
    c.Base<platform::scene::Behaviour>()
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::set_ignoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::set_minWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::set_minHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth,
                  &LayoutElement::set_preferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight,
                  &LayoutElement::set_preferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::set_flexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight,
                  &LayoutElement::set_flexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority,
                  &LayoutElement::set_layoutPriority);
}
