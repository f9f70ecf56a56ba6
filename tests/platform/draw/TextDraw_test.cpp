// Text drawn headless from the shared glyph atlas: Chinese and Latin wrapped in a box,
// upright, in their colours.
#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/CanvasPass.h"
#include "platform/loop/Player.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/Text.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::gpu::RgbaImage;

// Lays out one label of mixed Chinese and Latin in a player frame, draws the resulting canvas into
// an offscreen target and compares the pixels with a stored image. The frame must be stepped
// before the line count and the draw list are read. Without a GPU context the test is skipped.
TEST(TextDrawTest, WrappedChineseAndLatinDrawUprightFromTheAtlas) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 64;
    wltest::HeadlessGpu gpu(kWidth, kHeight);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    platform::loop::Player player;
    player.application().screenWidth = kWidth;
    player.application().screenHeight = kHeight;
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    // The paper covers the whole target, 0..160 by 0..64, so the black text stands on white
    // although the target is cleared to black.
    wltest::MakeGraphic("paper", root, 80, 32, 160, 64)->set_color({1, 1, 1, 1});
    auto* label = wltest::MakeGraphic<platform::ui::Text>("label", root, 80, 32, 150, 56);
    label->set_fontSize(18);
    label->set_color({0, 0, 0, 1});
    label->set_alignment(platform::ui::Text::Anchor::MiddleCenter);
    label->set_text("背包 Bag <color=#D02020>红色</color> wraps here");
    player.Step(1.0 / 30);
    // A label that fitted on one line would leave wrapping untested, so the test stops here.
    ASSERT_GT(label->cachedTextGenerator().lineCount(), 1);

    platform::draw::TextureCache textures;
    std::vector<platform::gpu::DrawBatch> batches;
    platform::draw::AppendCanvasBatches(platform::ui::CanvasDrawList::Build(), textures, kWidth,
                                        kHeight, batches);
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    gpu.device->Draw(batches);
    const RgbaImage image = gpu.context->ReadPixels();
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_text_wrapped"));
}

}  // namespace
