#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"

namespace platform::ui {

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

using platform::ui::Slider;
WL_DECLARE_CLASS(Slider, "platform.ui.Slider") {
    c.Base<platform::scene::Behaviour>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_);
}
