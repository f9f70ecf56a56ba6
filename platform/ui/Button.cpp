#include "platform/ui/Button.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace platform::ui {

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // A listener may add listeners or destroy the button; run the ones present now.
    const auto listeners = listeners_;
    const scene::Ref<Button> self(this);
    for (const auto& listener : listeners) {
        if (!self) {
            return;
        }
        listener();
    }
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        Press();
    }
}

}  // namespace platform::ui

using platform::ui::Button;
WL_DECLARE_CLASS(Button, "platform.ui.Button") {
    c.Base<platform::scene::Behaviour>()
        .Field("interactable", &Button::interactable)
        .Field("transition", &Button::transition);
}
