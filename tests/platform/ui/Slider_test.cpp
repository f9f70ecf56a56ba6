// The slider: its value by direction, range and whole numbers, the fill and handle
// anchors that show it, a drag on the handle and a press on the track.
#include <gtest/gtest.h>

#include <vector>

#include "UiScene.h"
#include "platform/ui/Slider.h"

namespace {

using platform::math::Vector2;
using platform::ui::Slider;
using Dir = Slider::Direction;

// A 200 by 40 slider at (100, 100): its fill area and handle area span it.
class SliderTest : public ::testing::Test {
  protected:
    SliderTest() {
        auto* go = ui.Element("slider", 100, 100, 200, 40);
        slider = go->AddComponent<Slider>();
        auto* area = ui.Element("area", 0, 0, 200, 40, go)->rectTransform();
        // With no size of its own, the fill covers exactly the area between its anchors, so the
        // anchors alone show the value.
        fill = ui.Element("fill", 0, 0, 0, 0, area->gameObject())->rectTransform();
        auto* handleArea = ui.Element("handleArea", 0, 0, 200, 40, go)->rectTransform();
        // The handle keeps a width of 20 around its anchor. When the slider is horizontal its
        // height of 0 is stretched by anchors running from 0 to 1.
        handle = ui.Element("handle", 0, 0, 20, 0, handleArea->gameObject())->rectTransform();
        handle->set_pivot({0.5f, 0.5f});
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
        ui.Frames();
    }

    wltest::UiScene ui;
    Slider* slider = nullptr;
    platform::scene::RectTransform* fill = nullptr;
    platform::scene::RectTransform* handle = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ValueRangeDirectionAndWholeNumbers) {
    struct Case {
        Dir direction;
        float min, max;
        bool whole;
        float set;
        float value, normalized;
        Vector2 fillMin, fillMax, handleMin, handleMax;
    };
    // The normalised value is (value - min) / (max - min): 2.4 in -5 to 5 rounds to 2 and gives 7
    // / 10 = 0.7. The two reversed directions mirror the anchors, so 0.25 from the right fills
    // from 0.75 to 1. Values outside the range, 12 and -3, end at its limits.
    const Case cases[] = {
        {Dir::LeftToRight,
         0,
         1,
         false,
         0.25f,
         0.25f,
         0.25f,
         {0, 0},
         {0.25f, 1},
         {0.25f, 0},
         {0.25f, 1}},
        {Dir::RightToLeft,
         0,
         1,
         false,
         0.25f,
         0.25f,
         0.25f,
         {0.75f, 0},
         {1, 1},
         {0.75f, 0},
         {0.75f, 1}},
        {Dir::BottomToTop, 0, 10, false, 4, 4, 0.4f, {0, 0}, {1, 0.4f}, {0, 0.4f}, {1, 0.4f}},
        {Dir::TopToBottom, 0, 10, false, 4, 4, 0.4f, {0, 0.6f}, {1, 1}, {0, 0.6f}, {1, 0.6f}},
        {Dir::LeftToRight, 0, 10, true, 3.6f, 4, 0.4f, {0, 0}, {0.4f, 1}, {0.4f, 0}, {0.4f, 1}},
        {Dir::LeftToRight, -5, 5, true, 2.4f, 2, 0.7f, {0, 0}, {0.7f, 1}, {0.7f, 0}, {0.7f, 1}},
        {Dir::LeftToRight, 0, 10, false, 12, 10, 1, {0, 0}, {1, 1}, {1, 0}, {1, 1}},
        {Dir::LeftToRight, 0, 10, false, -3, 0, 0, {0, 0}, {0, 1}, {0, 0}, {0, 1}},
    };
    auto near = [](Vector2 a, Vector2 b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
    };
    int i = 0;
    for (const auto& c : cases) {
        // Returns to a value that no case sets, without a notice, so that set_value is a real
        // change in each case.
        slider->SetValueWithoutNotify(0.5f);
        slider->direction = c.direction;
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        heard.clear();
        slider->set_value(c.set);
        EXPECT_NEAR(slider->value(), c.value, 1e-4f) << i;
        EXPECT_NEAR(slider->normalizedValue(), c.normalized, 1e-4f) << i;
        // Exactly one notice is expected, carrying the rounded and clamped value and not the one
        // passed in.
        EXPECT_EQ(heard, std::vector<float>{c.value}) << i;
        EXPECT_TRUE(near(fill->anchorMin(), c.fillMin) && near(fill->anchorMax(), c.fillMax)) << i;
        EXPECT_TRUE(near(handle->anchorMin(), c.handleMin) &&
                    near(handle->anchorMax(), c.handleMax))
            << i;
        ++i;
    }
    heard.clear();
    // The last case left the value at 0, so this is a change, and the silence is due to the call
    // used.
    slider->SetValueWithoutNotify(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, TheHandleFollowsADragAndAPressOnTheTrackJumpsThere) {
    slider->set_value(0.5f);  // handle centred at x 200 on the screen
    ui.Frames();
    heard.clear();
    // Grabbed 5 pixels right of its centre: it does not jump, and follows the finger.
    ui.input().TouchDown(0, {205, 120});
    // Moved 20 pixels from the grab point on a track of 200: 0.5 + 0.1 = 0.6, the first value
    // heard. At 255 the offset is 50, which gives 0.75.
    ui.input().TouchMove(0, {225, 120});
    ui.input().TouchMove(0, {255, 120});
    ui.input().TouchUp(0, {255, 120});
    ui.Frames();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(heard.front(), 0.6f, 1e-4f) << "no jump when the handle is grabbed";
    // A press on the track takes the value from the position itself: (120 - 100) / 200 = 0.1.
    ui.input().Click({120, 120});  // on the track left of the handle
    ui.Frames();
    EXPECT_NEAR(slider->value(), 0.1f, 1e-4f);
    // Values now count from the right end at x 300: (300 - 160) / 200 = 0.7.
    slider->direction = Dir::RightToLeft;
    ui.input().Click({160, 120});
    ui.Frames();
    EXPECT_NEAR(slider->value(), 0.7f, 1e-4f);
    slider->wholeNumbers = true;
    slider->maxValue = 4;
    ui.input().Click({180, 120});
    ui.Frames();
    EXPECT_NEAR(slider->value(), 2, 1e-4f) << "0.6 of 4 from the right rounds to 2";
}

}  // namespace
