// The UI's draw list drawn headless: colours and alpha, a rect mask's scissor and a
// stencil mask, checked as pixels and against a golden image.
#include "platform/draw/CanvasPass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/draw/UiMeshBatch.h"
#include "platform/gpu/Png.h"
#include "platform/loop/Player.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::gpu::RgbaImage;

std::vector<int> Pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

// A 64-pixel screen drawn headless (skipped where no GPU context can be made).
class CanvasPassTest : public ::testing::Test {
  protected:
    static constexpr int kSize = 64;
    void SetUp() override {
        if (!gpu.context) {
            GTEST_SKIP() << gpu.error;
        }
        player.application().screenWidth = kSize;
        player.application().screenHeight = kSize;
    }
    wltest::HeadlessGpu gpu{kSize, kSize};
    platform::loop::Player player;
};

TEST_F(CanvasPassTest, TheCanvasDrawsWithAlphaScissorAndStencilMasks) {
    auto* canvas = wltest::MakeCanvas("Canvas", 0);
    auto* root = canvas->gameObject();
    wltest::MakeGraphic("back", root, 32, 32, 64, 64)->set_color({1, 0, 0, 1});
    wltest::MakeGraphic("glass", root, 20, 20, 24, 24)->set_color({0, 0, 1, 0.5f});  // 8..32
    // A rect mask over 40..56 clips a child that would reach 28..68.
    auto* panel = wltest::MakeGraphic("panel", root, 48, 48, 16, 16);
    panel->set_color({0, 0, 0, 0});
    panel->gameObject()->AddComponent<platform::ui::RectMask2D>();
    wltest::MakeGraphic("clipped", panel->gameObject(), 8, 8, 40, 40)->set_color({0, 1, 0, 1});
    // A hidden stencil mask over x 8..24, y 40..56 masks a child that would reach -4..36.
    auto* window = wltest::MakeGraphic("window", root, 16, 48, 16, 16);
    window->gameObject()->AddComponent<platform::ui::Mask>()->showMaskGraphic = false;
    wltest::MakeGraphic("masked", window->gameObject(), 8, 8, 40, 40)->set_color({1, 1, 0, 1});
    player.Step(1.0 / 30);  // the canvas stage builds the meshes

    platform::draw::TextureCache textures;
    std::vector<platform::gpu::DrawBatch> batches;
    platform::draw::AppendCanvasBatches(platform::ui::CanvasDrawList::Build(), textures, kSize,
                                        kSize, batches);
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    gpu.device->Draw(batches);
    const RgbaImage image = gpu.context->ReadPixels();

    const struct {
        const char* what;
        int x, y;
        std::vector<int> rgba;
    } cases[] = {
        {"the back", 4, 4, {255, 0, 0, 255}},
        {"half blue over red", 20, 20, {127, 0, 128, 255}},
        {"the clipped child inside its mask", 48, 48, {0, 255, 0, 255}},
        {"the clipped child cut off", 36, 48, {255, 0, 0, 255}},
        {"the masked child inside the stencil", 16, 48, {255, 255, 0, 255}},
        {"the masked child cut off", 4, 48, {255, 0, 0, 255}},
        {"between the masks", 30, 48, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const auto actual = Pixel(image, c.x, c.y);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(actual[i], c.rgba[i], 2) << c.what << " channel " << i;
        }
    }
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_canvas_masks"));
}

// A rect mask's softness fades what it clips to nothing at its edge, in the canvas's
// units (here scaled two pixels to the unit), and leaves the middle and hard edges alone.
TEST_F(CanvasPassTest, ASoftRectMaskFadesAlphaInsideItsEdges) {
    auto* canvas = wltest::MakeCanvas("Canvas", 0);
    canvas->set_scaleFactor(2);
    // In units: the clip covers x 8..24 (pixels 16..48), the whole height.
    auto* clip = wltest::MakeGraphic("clip", canvas->gameObject(), 16, 16, 16, 32);
    clip->set_color({0, 0, 0, 0});
    clip->gameObject()->AddComponent<platform::ui::RectMask2D>()->softness = {4, 0};
    wltest::MakeGraphic("white", clip->gameObject(), 8, 16, 32, 32)->set_color({1, 1, 1, 1});
    player.Step(1.0 / 30);

    platform::draw::TextureCache textures;
    std::vector<platform::gpu::DrawBatch> batches;
    platform::draw::AppendCanvasBatches(platform::ui::CanvasDrawList::Build(), textures, kSize,
                                        kSize, batches);
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    gpu.device->Draw(batches);
    const RgbaImage image = gpu.context->ReadPixels();

    // Eight pixels of fade: a pixel centre d pixels inside the edge shows d / 8 of white.
    const struct {
        const char* what;
        int x, y;
        int grey;
    } cases[] = {
        {"the left edge's first column", 16, 32, 16},
        {"half way into the left fade", 19, 32, 112},
        {"past the fade", 24, 32, 255},
        {"the middle", 32, 32, 255},
        {"the right edge's last column", 47, 32, 16},
        {"the bottom edge, not soft", 32, 0, 255},
        {"outside the clip", 12, 32, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Pixel(image, c.x, c.y)[0], c.grey, 3) << c.what;
    }
}

// Items moved to an earlier batch draw the same picture as every item drawn alone in
// hierarchy order: half-transparent cells of two textures, some overlapping their
// neighbours, so any change of what is on top shows in the blend.
TEST_F(CanvasPassTest, MergedBatchesDrawWhatItemByItemDrawingDraws) {
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        RgbaImage image(4, 4);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = r;
            image.pixels[i + 1] = g;
            image.pixels[i + 2] = b;
            image.pixels[i + 3] = 255;
        }
        return std::make_unique<platform::assets::Texture>("tex", 4, 4,
                                                           platform::gpu::EncodePng(image));
    };
    const auto red = solid(255, 0, 0);
    const auto blue = solid(0, 0, 255);
    platform::assets::Sprite redSprite("red", red.get(), {0, 0, 4, 4});
    platform::assets::Sprite blueSprite("blue", blue.get(), {0, 0, 4, 4});
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    const struct {
        char texture;
        float x, y, w, h;  // centre and size
    } cells[] = {
        {'R', 10, 10, 12, 12}, {'B', 14, 14, 8, 8},    // a frame and its icon
        {'R', 30, 10, 12, 12}, {'B', 34, 14, 8, 8},    // the next cell, apart: moves back
        {'B', 20, 30, 24, 6},  {'R', 24, 32, 12, 12},  // a bar, then a frame over it
        {'R', 50, 50, 10, 10}, {'B', 50, 50, 6, 6},   {'R', 52, 52, 10, 10},
    };
    std::vector<platform::ui::Image*> images;
    for (const auto& c : cells) {
        auto* image = wltest::MakeGraphic<platform::ui::Image>("cell", root, c.x, c.y, c.w, c.h);
        image->set_sprite(c.texture == 'R' ? &redSprite : &blueSprite);
        image->set_color({1, 1, 1, 0.6f});
        images.push_back(image);
    }
    player.Step(1.0 / 30);

    platform::draw::TextureCache textures;
    std::vector<platform::gpu::DrawBatch> merged;
    const auto list = platform::ui::CanvasDrawList::Build();
    platform::draw::AppendCanvasBatches(list, textures, kSize, kSize, merged);
    ASSERT_LT(merged.size(), images.size());  // something was merged
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    gpu.device->Draw(merged);
    const RgbaImage got = gpu.context->ReadPixels();

    std::vector<platform::gpu::DrawBatch> alone;
    for (const auto* image : images) {
        alone.push_back(wltest::PixelBatch(kSize, kSize));
        alone.back().texture = &textures.Get(*image->mainTexture());
        platform::draw::AppendUIMesh(image->mesh(), *image->transform(), alone.back());
    }
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    gpu.device->Draw(alone);
    const RgbaImage want = gpu.context->ReadPixels();

    int differing = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        differing += std::abs(got.pixels[i] - want.pixels[i]) > 1;
    }
    EXPECT_EQ(differing, 0);
    // And the blends show the order: blue over red inside the first cell, red over the
    // bar where the frame covers it.
    EXPECT_GT(Pixel(got, 12, 12)[2], Pixel(got, 12, 12)[0] + 40);
    EXPECT_GT(Pixel(got, 24, 30)[0], Pixel(got, 24, 30)[2] + 40);
}

}  // namespace
