#include "core/gameutil/Util.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Slider.h"

namespace core::gameutil {

platform::tween::Tween Util::SliderDOFloatToFloat(float fromVal, float toVal, float duration,
                                                  platform::ui::Slider* slider,
                                                  std::function<void()> complete) {
    const platform::scene::Ref<platform::ui::Slider> target(slider);
    return platform::tween::Tweening::To(
               [target](float v) {
                   if (auto* s = target.get()) {
                       s->set_value(v);
                   }
               },
               fromVal, toVal, duration)
        .OnComplete(std::move(complete));
}

platform::tween::Tween Util::ImageDOFloatToFloat(float fromVal, float toVal, float duration,
                                                 platform::ui::Image* slider,
                                                 std::function<void()> complete) {
    const platform::scene::Ref<platform::ui::Image> target(slider);
    return platform::tween::Tweening::To(
               [target](float v) {
                   if (auto* image = target.get()) {
                       image->set_fillAmount(v);
                   }
               },
               fromVal, toVal, duration)
        .OnComplete(std::move(complete));
}

}  // namespace core::gameutil
