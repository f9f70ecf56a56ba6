#include "platform/ui/Graphics.h"

#include <algorithm>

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

void Slider::set_value(float v) {
    const float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        listener(value_);
    }
}

}  // namespace platform::ui

using platform::ui::Button;
using platform::ui::Graphic;
using platform::ui::Image;
using platform::ui::Slider;
using platform::ui::Text;

WL_DECLARE_CLASS(Graphic, "platform.ui.Graphic") {
    c.Base<platform::scene::Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

WL_DECLARE_CLASS(Image, "platform.ui.Image") {
    c.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount);
}

WL_DECLARE_CLASS(Text, "platform.ui.Text") {
    c.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText);
}

WL_DECLARE_CLASS(Button, "platform.ui.Button") {
    c.Base<platform::scene::Behaviour>()
        .Field("interactable", &Button::interactable)
        .Field("transition", &Button::transition);
}

WL_DECLARE_CLASS(Slider, "platform.ui.Slider") {
    c.Base<platform::scene::Behaviour>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_);
}
