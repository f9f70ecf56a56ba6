/*
 * Drives the Util tweens for sliders and images through simulated time. Every test starts a tween
 * and then steps the Player by tenths of a second, so values in mid-flight, the end value and the
 * completion callback are observed without real waiting.
 */
#include <gtest/gtest.h>

#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Slider.h"

namespace {

using core::gameutil::Util;
using platform::scene::GameObject;

class UtilTweenTest : public ::testing::Test {
  protected:
    // The player member is already constructed when this body runs, so the tween engine is set up
    // with a Player in place.
    UtilTweenTest() { platform::tween::Tweening::Init(true, true); }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest step: 0.6 seconds gives six steps even if the product
        // falls just below 6.
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) {
            player.Step(0.1);
        }
    }
    platform::loop::Player player;
};

TEST_F(UtilTweenTest, SliderFollowsTheTweenAndCompleteRunsAtTheEnd) {
    auto* slider = GameObject::Create("bar")->AddComponent<platform::ui::Slider>();
    // Keeps the end value 80 within the range of the slider.
    slider->maxValue = 100;
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });
    int completed = 0;
    const auto tween = Util::SliderDOFloatToFloat(20, 80, 1, slider, [&] { ++completed; });
    EXPECT_TRUE(tween.IsActive());
    Seconds(0.5);
    EXPECT_GT(slider->value(), 20);
    EXPECT_LT(slider->value(), 80);
    // Brings the total to 1.1 seconds for a tween of one second; the extra step absorbs rounding
    // in the summed tenths.
    Seconds(0.6);
    EXPECT_EQ(slider->value(), 80);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(UtilTweenTest, AGoneSliderIsLeftAloneAndCompleteStillRuns) {
    auto* slider = GameObject::Create("bar")->AddComponent<platform::ui::Slider>();
    int completed = 0;
    Util::SliderDOFloatToFloat(0, 1, 1, slider, [&] { ++completed; });
    Seconds(0.3);
    // Destroyed at 0.3 of 1 second, so the remaining steps run with no target, yet the callback
    // must still fire exactly once.
    platform::scene::Object::Destroy(slider->gameObject());
    Seconds(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(UtilTweenTest, ImageFillAmountFollowsTheTween) {
    auto* image = GameObject::Create("fill")->AddComponent<platform::ui::Image>();
    bool done = false;
    Util::ImageDOFloatToFloat(1, 0, 0.5, image, [&] { done = true; });
    Seconds(0.2);
    EXPECT_GT(image->fillAmount(), 0);
    EXPECT_LT(image->fillAmount(), 1);
    Seconds(0.4);
    EXPECT_EQ(image->fillAmount(), 0);
    EXPECT_TRUE(done);
}

}  // namespace
