/*
 * Runs the click listeners on a left click or a direct call to Press, and exposes the button to
 * scripts.
 */
#include "platform/ui/Button.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace platform::ui {

void Button::Press() {
    if (!IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    // Other mouse buttons do nothing; the interactable and active checks sit in Press, so direct
    // calls meet them too.
    if (eventData.button == InputButton::Left) {
        Press();
    }
}

}  // namespace platform::ui

namespace {
platform::ui::UIEvent<> OnClickOf(const platform::ui::Button& b) {
    return b.onClick;
}
}  // namespace

using platform::ui::Button;
WL_DECLARE_CLASS(Button, "platform.ui.Button") {
    c.Base<platform::ui::Selectable>()
        .Property("onClick", &OnClickOf)
        .Method("Press", &Button::Press);
}
