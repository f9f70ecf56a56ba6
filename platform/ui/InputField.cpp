/*
 * Holds the text of an entry field and tells listeners when it changes; typed text and script
 * writes to text both pass through set_text.
 */
#include "platform/ui/InputField.h"

#include "platform/lua/ClassBuilder.h"

namespace platform::ui {

void InputField::set_text(std::string text) {
    if (characterLimit > 0 && text.size() > static_cast<std::size_t>(characterLimit)) {
        text.resize(static_cast<std::size_t>(characterLimit));
    }
    // Compared after the cut, so typing into a field already at its limit notifies nobody.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    // A copy, so a listener may add or remove listeners during the loop.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        listener(text_);
    }
}

void InputField::Append(const std::string& typed) {
    if (interactable) {
        set_text(text_ + typed);
    }
}

}  // namespace platform::ui

using platform::ui::InputField;
WL_DECLARE_CLASS(InputField, "platform.ui.InputField") {
    c.Base<platform::scene::Behaviour>()
        .Field("interactable", &InputField::interactable)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("m_Text", &InputField::text_)
        .ScriptProperty("text", &InputField::text, &InputField::set_text);
}
