// Drawing batches headless: blending, scissor clips, stencil masks, textures, draw-call
// counts and read-back, checked as pixel values and against golden images.
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/Png.h"
#include "platform/log/CaptureSink.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGpu.h"

namespace {

using platform::gpu::DrawBatch;
using platform::gpu::GpuTexture;
using platform::gpu::RgbaImage;
using platform::gpu::StencilState;
using wltest::AddQuad;
using wltest::PixelBatch;

constexpr int kW = 64;
constexpr int kH = 64;

// A pixel by GL's coordinates (from the lower-left corner) in a read-back image.
std::vector<int> Pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

void ExpectPixel(const RgbaImage& image, int x, int y, std::vector<int> expected) {
    const std::vector<int> actual = Pixel(image, x, y);
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 2) << "pixel (" << x << ", " << y << ") channel " << c;
    }
}

class GpuDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gpu.context) {
            GTEST_SKIP() << gpu.error;
        }
        gpu.device->Clear(true, {0.25f, 0.25f, 0.25f, 1}, true, true);
    }
    RgbaImage Frame() const { return gpu.context->ReadPixels(); }
    wltest::HeadlessGpu gpu{kW, kH};
};

TEST_F(GpuDeviceTest, QuadsBlendStraightColoursAndClipToTheScissor) {
    std::vector<DrawBatch> batches;
    DrawBatch opaque = PixelBatch(kW, kH);
    AddQuad(opaque, {8, 8, 32, 32}, {255, 0, 0, 255});
    batches.push_back(opaque);
    DrawBatch half = PixelBatch(kW, kH);
    AddQuad(half, {24, 24, 32, 32}, {0, 0, 255, 128});
    batches.push_back(half);
    // A green quad over the whole target, clipped to a band.
    DrawBatch clipped = PixelBatch(kW, kH);
    AddQuad(clipped, {0, 0, kW, kH}, {0, 255, 0, 255});
    clipped.clip = true;
    clipped.clipRect = {0, 56, kW, 4};
    batches.push_back(clipped);
    gpu.device->BeginFrame();
    gpu.device->Draw(batches);

    const RgbaImage image = Frame();
    ExpectPixel(image, 2, 2, {64, 64, 64, 255});     // background
    ExpectPixel(image, 10, 10, {255, 0, 0, 255});    // red alone
    ExpectPixel(image, 44, 44, {32, 32, 160, 255});  // half blue over grey: 64*.5 + 255*.5
    ExpectPixel(image, 28, 28, {127, 0, 128, 255});  // half blue over red
    ExpectPixel(image, 4, 57, {0, 255, 0, 255});     // inside the clip band
    ExpectPixel(image, 4, 55, {64, 64, 64, 255});    // just below it
    ExpectPixel(image, 4, 60, {64, 64, 64, 255});    // just above it
    EXPECT_EQ(gpu.device->stats().drawCalls, 3);
    EXPECT_TRUE(wltest::MatchesGolden(image, "gpu_quads_blend_scissor"));
}

// Soft and hard clips in one draw, in both orders: a soft clip fades only its own batch,
// and a hard-clipped or unclipped batch after it keeps full alpha up to its edge.
TEST_F(GpuDeviceTest, SoftClipFadesOnlyItsOwnBatch) {
    auto band = [](float y, float softness) {
        DrawBatch b = PixelBatch(kW, kH);
        AddQuad(b, {0, y, kW, 8}, {255, 255, 255, 255});
        b.clip = true;
        b.clipRect = {16, y, 32, 8};
        b.clipSoftnessX = softness;
        return b;
    };
    std::vector<DrawBatch> batches;
    batches.push_back(band(0, 8));   // soft
    batches.push_back(band(16, 0));  // hard after soft
    batches.push_back(band(32, 8));  // soft after hard
    DrawBatch plain = PixelBatch(kW, kH);
    AddQuad(plain, {0, 48, kW, 8}, {255, 255, 255, 255});
    batches.push_back(plain);  // unclipped after soft
    gpu.device->BeginFrame();
    gpu.device->Draw(batches);

    const RgbaImage image = Frame();
    const struct {
        int x, y;
        int grey;
    } cases[] = {
        {16, 4, 64 + (255 - 64) / 16},  // soft: half a pixel of eight inside the edge
        {32, 4, 255},                   // soft: the middle
        {16, 20, 255},                  // hard: full at its first column
        {15, 20, 64},                   // hard: outside
        {16, 36, 64 + (255 - 64) / 16},
        {2, 52, 255},  // unclipped: everywhere
    };
    for (const auto& c : cases) {
        ExpectPixel(image, c.x, c.y, {c.grey, c.grey, c.grey, 255});
    }
}

// Batches with a content generation are drawn from the device's copy while the number
// comes again: a new number (or other sizes) is uploaded and shows, a streamed draw in
// between leaves the copies alone, and filling the kept buffers starts them over.
// With room left in the kept buffers, the copy a batch outgrew under its number stays
// there: it must not be the one found on the next draws.
TEST_F(GpuDeviceTest, ABatchThatGrewUnderItsNumberIsUploadedOnceThenFound) {
    auto draw = [&](const DrawBatch& b) {
        gpu.device->BeginFrame();
        gpu.device->Draw(std::span<const DrawBatch>(&b, 1));
        return gpu.device->stats().uploads;
    };
    DrawBatch roomy = PixelBatch(kW, kH);
    for (int i = 0; i < 10; ++i) {
        AddQuad(roomy, {0, 0, 4, 4}, {255, 0, 0, 255});
    }
    roomy.contentGeneration = DrawBatch::NewContentGeneration();
    EXPECT_EQ(draw(roomy), 1);
    DrawBatch grows = PixelBatch(kW, kH);
    AddQuad(grows, {0, 0, 16, 16}, {255, 0, 0, 255});
    grows.contentGeneration = DrawBatch::NewContentGeneration();
    EXPECT_EQ(draw(grows), 1);
    AddQuad(grows, {16, 0, 16, 16}, {0, 255, 0, 255});
    EXPECT_EQ(draw(grows), 1);
    EXPECT_EQ(draw(grows), 0);
    EXPECT_EQ(draw(grows), 0);
}

TEST_F(GpuDeviceTest, KeptBatchesUploadOnlyWhenTheirContentGenerationIsNew) {
    auto square = [](platform::math::Rect at, wltest::Rgba colour) {
        DrawBatch b = PixelBatch(kW, kH);
        AddQuad(b, at, colour);
        b.contentGeneration = DrawBatch::NewContentGeneration();
        return b;
    };
    DrawBatch kept = square({0, 0, 16, 16}, {255, 0, 0, 255});
    DrawBatch streamed = PixelBatch(kW, kH);
    AddQuad(streamed, {32, 32, 16, 16}, {0, 0, 255, 255});
    auto frame = [&](std::vector<const DrawBatch*> draws) {
        gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
        gpu.device->BeginFrame();
        for (const DrawBatch* b : draws) {
            gpu.device->Draw(std::span<const DrawBatch>(b, 1));
        }
        return Frame();
    };

    frame({&kept});
    EXPECT_EQ(gpu.device->stats().uploads, 1);
    // A streamed draw between two draws of the kept one.
    RgbaImage image = frame({&kept, &streamed, &kept});
    EXPECT_EQ(gpu.device->stats().uploads, 1) << "only the streamed batch";
    ExpectPixel(image, 8, 8, {255, 0, 0, 255});
    ExpectPixel(image, 40, 40, {0, 0, 255, 255});

    // The same vertices changed under a new number: uploaded, and what shows.
    for (auto& v : kept.vertices) {
        v.r = 0;
        v.g = 255;
    }
    kept.contentGeneration = DrawBatch::NewContentGeneration();
    image = frame({&kept});
    EXPECT_EQ(gpu.device->stats().uploads, 1);
    ExpectPixel(image, 8, 8, {0, 255, 0, 255});

    // The same number with another quad added is no copy of it.
    AddQuad(kept, {16, 0, 16, 16}, {255, 255, 255, 255});
    image = frame({&kept});
    EXPECT_EQ(gpu.device->stats().uploads, 1);
    ExpectPixel(image, 24, 8, {255, 255, 255, 255});

    // Many new numbers fill the kept buffers; each draws what it holds.
    for (int i = 0; i < 40; ++i) {
        const auto shade = static_cast<std::uint8_t>(i * 6);
        const DrawBatch one = square({0, 0, kW, kH}, {shade, 0, 0, 255});
        const DrawBatch two = square({0, 0, 8, 8}, {0, shade, 0, 255});
        std::vector<DrawBatch> both{one, two};
        gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
        gpu.device->BeginFrame();
        gpu.device->Draw(both);
        image = Frame();
        ExpectPixel(image, 32, 32, {shade, 0, 0, 255});
        ExpectPixel(image, 4, 4, {0, shade, 0, 255});
    }
    // And the first kept batch, long pushed out, comes back.
    image = frame({&kept});
    EXPECT_EQ(gpu.device->stats().uploads, 1);
    ExpectPixel(image, 8, 8, {0, 255, 0, 255});
}

TEST_F(GpuDeviceTest, StencilMaskLimitsWhatIsDrawnInsideIt) {
    std::vector<DrawBatch> batches;
    // An unseen mask at depth 1, a quad tested against it, the mask taken off, then a
    // quad tested against depth 1 again, which nothing passes any more.
    DrawBatch mask = PixelBatch(kW, kH);
    AddQuad(mask, {16, 16, 48, 48}, {255, 255, 255, 255});
    mask.stencil = {StencilState::Op::Increment, 0};
    mask.colorWrite = false;
    batches.push_back(mask);
    DrawBatch masked = PixelBatch(kW, kH);
    AddQuad(masked, {0, 0, 32, kH}, {255, 255, 0, 255});
    masked.stencil = {StencilState::Op::Test, 1};
    batches.push_back(masked);
    DrawBatch unmask = mask;
    unmask.stencil = {StencilState::Op::Decrement, 1};
    batches.push_back(unmask);
    DrawBatch after = PixelBatch(kW, kH);
    AddQuad(after, {0, 0, kW, kH}, {255, 0, 255, 255});
    after.stencil = {StencilState::Op::Test, 1};
    batches.push_back(after);
    gpu.device->Draw(batches);

    const RgbaImage image = Frame();
    ExpectPixel(image, 20, 20, {255, 255, 0, 255});  // in the mask and the quad
    ExpectPixel(image, 40, 20, {64, 64, 64, 255});   // in the mask, beside the quad; mask unseen
    ExpectPixel(image, 8, 8, {64, 64, 64, 255});     // in the quad, outside the mask
    EXPECT_TRUE(wltest::MatchesGolden(image, "gpu_stencil_mask"));
}

TEST_F(GpuDeviceTest, TexturedQuadShowsThePngTheRightWayUp) {
    std::string error;
    const auto png =
        platform::gpu::ReadPng(WL_SOURCE_DIR "/tests/fixtures/images/tiles.png", error);
    ASSERT_TRUE(png) << error;
    const GpuTexture texture(*png, platform::gpu::TextureFilter::Point);
    DrawBatch batch = PixelBatch(kW, kH);
    AddQuad(batch, {16, 16, 32, 32}, {255, 255, 255, 255});
    batch.texture = &texture;
    // The same texture tinted half-transparent green.
    AddQuad(batch, {48, 0, 16, 16}, {0, 255, 0, 128});
    gpu.device->Draw(std::vector<DrawBatch>{batch});

    const RgbaImage image = Frame();
    ExpectPixel(image, 20, 44, {255, 0, 0, 255});      // the PNG's top-left is red
    ExpectPixel(image, 44, 44, {0, 255, 0, 255});      // top-right green
    ExpectPixel(image, 20, 20, {0, 0, 255, 255});      // bottom-left blue
    ExpectPixel(image, 44, 20, {159, 159, 159, 255});  // half white over grey
    ExpectPixel(image, 52, 12, {32, 32, 32, 255});     // red tinted green: black at half alpha
    EXPECT_EQ(gpu.device->stats().drawCalls, 1);
    EXPECT_TRUE(wltest::MatchesGolden(image, "gpu_textured_quad"));
}

TEST_F(GpuDeviceTest, OneDrawCallPerBatchWithTrianglesFromOneStream) {
    struct Case {
        int batches;
        int emptyBatches;
        int calls;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {5, 0, 5}, {3, 2, 3}, {0, 4, 0}};
    for (const auto& c : cases) {
        std::vector<DrawBatch> batches;
        for (int i = 0; i < c.batches; ++i) {
            DrawBatch b = PixelBatch(kW, kH);
            AddQuad(b, {static_cast<float>(i * 4), 0, 4, 4}, {255, 255, 255, 255});
            batches.push_back(b);
        }
        for (int i = 0; i < c.emptyBatches; ++i) {
            batches.push_back(PixelBatch(kW, kH));
        }
        gpu.device->BeginFrame();
        gpu.device->Draw(batches);
        EXPECT_EQ(gpu.device->stats().drawCalls, c.calls) << c.batches << " + " << c.emptyBatches;
        EXPECT_EQ(gpu.device->stats().batches, c.batches + c.emptyBatches);
    }
    // A later batch's indices point at its own vertices, not the first batch's.
    const RgbaImage image = Frame();
    ExpectPixel(image, 17, 1, {255, 255, 255, 255});
    ExpectPixel(image, 21, 1, {64, 64, 64, 255});
}

TEST_F(GpuDeviceTest, IndicesPastTheirBatchDrawNothingStray) {
    DrawBatch bad = PixelBatch(kW, kH);
    AddQuad(bad, {0, 0, 8, 8}, {255, 255, 255, 255});
    bad.indices.push_back(100);
    bad.indices.push_back(7);
    bad.indices.push_back(3);
    gpu.device->Draw(std::vector<DrawBatch>{bad});
    ExpectPixel(Frame(), 4, 4, {255, 255, 255, 255});
    ExpectPixel(Frame(), 40, 40, {64, 64, 64, 255});
}

TEST_F(GpuDeviceTest, ReadBackGivesStraightAlphaRowsTopToBottom) {
    gpu.device->SetViewport({0, 0, kW, kH});
    gpu.device->Clear(true, {1, 0, 0, 0.5f}, false, false);
    gpu.device->SetViewport({0, 32, kW, 32});  // the upper half
    gpu.device->Clear(true, {0, 0, 1, 1}, false, false);
    const RgbaImage image = Frame();
    ASSERT_EQ(image.width, kW);
    ASSERT_EQ(image.height, kH);
    const std::uint8_t* top = image.at(0, 0);
    const std::uint8_t* bottom = image.at(0, kH - 1);
    EXPECT_EQ(std::vector<int>(top, top + 4), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_NEAR(bottom[0], 255, 1);
    EXPECT_NEAR(bottom[3], 128, 1);
    // As a screen shows it: the stored (premultiplied) colour, opaque.
    const RgbaImage shown = gpu.context->ReadShownPixels();
    const std::uint8_t* shownBottom = shown.at(0, kH - 1);
    EXPECT_NEAR(shownBottom[0], 128, 1);
    EXPECT_EQ(shownBottom[3], 255);
    EXPECT_EQ(std::vector<int>(shown.at(0, 0), shown.at(0, 0) + 4),
              (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(GpuDeviceTest, AResizedTargetReadsBackAtItsNewSize) {
    const struct { int w, h; } sizes[] = {{32, 16}, {1, 1}, {0, -4}, {100, 60}};
    for (const auto& s : sizes) {
        gpu.context->Resize(s.w, s.h);
        gpu.context->BeginFrame();
        gpu.device->SetViewport({0, 0, static_cast<float>(gpu.context->width()),
                                 static_cast<float>(gpu.context->height())});
        gpu.device->Clear(true, {1, 1, 0, 1}, true, true);
        const RgbaImage image = Frame();
        EXPECT_EQ(image.width, std::max(1, s.w));
        EXPECT_EQ(image.height, std::max(1, s.h));
        ExpectPixel(image, image.width - 1, image.height - 1, {255, 255, 0, 255});
    }
}

TEST_F(GpuDeviceTest, GlyphAtlasGrowsBySubRectanglesAndDrawsCoverageAsAlpha) {
    GpuTexture atlas(8, 8, platform::gpu::TextureFormat::R8, {},
                     platform::gpu::TextureFilter::Point);
    const std::vector<std::uint8_t> empty(64, 0);
    ASSERT_TRUE(atlas.Update(0, 0, 8, 8, empty));
    const std::vector<std::uint8_t> glyph(16, 255);  // a 4x4 block at the top-left
    ASSERT_TRUE(atlas.Update(0, 0, 4, 4, glyph));
    EXPECT_FALSE(atlas.Update(6, 6, 4, 4, glyph));                         // past the edge: refused
    EXPECT_FALSE(atlas.Update(0, 0, 4, 4, std::vector<std::uint8_t>(3)));  // too few bytes
    DrawBatch batch = PixelBatch(kW, kH);
    AddQuad(batch, {0, 0, 64, 64}, {255, 0, 0, 255});
    batch.texture = &atlas;
    gpu.device->Draw(std::vector<DrawBatch>{batch});
    const RgbaImage image = Frame();
    ExpectPixel(image, 8, 56, {255, 0, 0, 255});    // the glyph, tinted red
    ExpectPixel(image, 48, 16, {64, 64, 64, 255});  // clear atlas: nothing
}

TEST_F(GpuDeviceTest, BrokenImageBecomesTheMagentaPlaceholderNamedInTheLog) {
    const platform::log::CaptureSink log;
    const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const GpuTexture texture = GpuTexture::FromPng("ui/broken_icon", junk);
    EXPECT_TRUE(texture.placeholder());
    EXPECT_TRUE(
        log.Contains(platform::log::Level::Error, "texture ui/broken_icon does not decode"));
    DrawBatch batch = PixelBatch(kW, kH);
    AddQuad(batch, {0, 0, 8, 8}, {255, 255, 255, 255});
    batch.texture = &texture;
    gpu.device->Draw(std::vector<DrawBatch>{batch});
    ExpectPixel(Frame(), 4, 4, {255, 0, 255, 255});
}

}  // namespace
