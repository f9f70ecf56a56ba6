// The scale factor a CanvasScaler gives the root canvas, and the canvas it shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/loop/Player.h"
#include "platform/ui/CanvasScaler.h"
#include "support/UiScene.h"

namespace {

using platform::ui::CanvasScaler;
using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScalerTest, ScalingWithTheScreenMatchesWidthHeightOrABlendOnALogScale) {
    // The blend is made between the logarithms of the two ratios. At 2560x1080 these are 4/3 and
    // 1, so halfway gives sqrt(4/3), about 1.155, where a plain average would give 1.167. At
    // 1080x1920 the ratios 0.5625 and 1.778 cancel out to 1. Expand takes the smaller ratio and
    // Shrink the larger. 1280x720 has the reference's shape, so the match value changes nothing. A
    // zero width has no usable logarithm and gives 1.
    const struct {
        float w, h;
        Match mode;
        float match;
        float factor;
    } cases[] = {
        {1280, 720, Match::MatchWidthOrHeight, 0, 2.0f / 3},
        {1280, 720, Match::MatchWidthOrHeight, 0.5f, 2.0f / 3},
        {1280, 720, Match::MatchWidthOrHeight, 1, 2.0f / 3},
        {2560, 1080, Match::MatchWidthOrHeight, 0, 4.0f / 3},
        {2560, 1080, Match::MatchWidthOrHeight, 0.5f, std::sqrt(4.0f / 3)},
        {2560, 1080, Match::MatchWidthOrHeight, 1, 1},
        {1080, 1920, Match::MatchWidthOrHeight, 0, 0.5625f},
        {1080, 1920, Match::MatchWidthOrHeight, 0.5f, 1},
        {1080, 1920, Match::MatchWidthOrHeight, 1, 1920.0f / 1080},
        {1080, 1920, Match::Expand, 0, 0.5625f},
        {1080, 1920, Match::Shrink, 0, 1920.0f / 1080},
        {2560, 1080, Match::Expand, 0, 1},
        {2560, 1080, Match::Shrink, 0, 4.0f / 3},
        {1080, 1920, Match::MatchWidthOrHeight, 7, 1920.0f / 1080},  // held to 0..1
        {0, 1920, Match::MatchWidthOrHeight, 0, 1},                  // no screen yet
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({c.w, c.h}, {1920, 1080}, c.mode, c.match),
                    c.factor, 1e-5)
            << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode) << " match " << c.match;
    }
}

TEST(CanvasScalerTest, TheRootCanvasIsTheScreenOverTheFactorAtTheFactorsScale) {
    const struct {
        CanvasScaler::ScaleMode mode;
        float factor;
    } cases[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, 1.5f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 4.0f / 3},
        {CanvasScaler::ScaleMode::ConstantPhysicalSize, 96.0f / 72},  // points at 96 dpi
    };
    // Every case gets its own player, so its canvas and screen size do not carry over to the next.
    for (const auto& c : cases) {
        platform::loop::Player player;
        player.application().screenWidth = 2560;
        player.application().screenHeight = 1080;
        auto* canvas = wltest::MakeCanvas("Canvas", 0);
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        // Set in every case, but only the constant pixel size may use it; the other two modes must
        // arrive at 4/3 in spite of it.
        scaler->scaleFactor = 1.5f;
        scaler->referenceResolution = {1920, 1080};
        player.Step(1.0 / 30);
        const auto* rect = canvas->gameObject()->rectTransform();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5) << static_cast<int>(c.mode);
        // With a factor of 4/3 the canvas is 2560 / (4/3) = 1920 wide and 810 high.
        EXPECT_NEAR(rect->rect().width, 2560 / c.factor, 1e-2) << static_cast<int>(c.mode);
        EXPECT_NEAR(rect->rect().height, 1080 / c.factor, 1e-2) << static_cast<int>(c.mode);
        EXPECT_NEAR(rect->localScale().x, c.factor, 1e-5) << static_cast<int>(c.mode);
        // The smaller rect times its scale has to reach the screen's full width again, so the
        // corner comes out at 2560 whatever the factor.
        EXPECT_NEAR(rect->GetWorldCorners()[2].x, 2560, 1e-2) << static_cast<int>(c.mode);
    }
}

}  // namespace
