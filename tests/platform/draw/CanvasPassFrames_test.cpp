// The UI pass kept from frame to frame: an unchanged UI rebuilds no mesh and its draw
// path (draw list, batches, device draw) allocates nothing; nor does a whole frame of
// the scene renderer drawing cameras, their canvases and overlay canvases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/draw/CanvasPass.h"
#include "platform/draw/SceneRenderer.h"
#include "platform/gpu/Png.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "support/AllocationCount.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::scene::GameObject;

// Counts the allocations made while it lives.
class AllocationScope {
  public:
    // Remembers the running total at the start; count() is the growth since then, so it can be
    // read at any point while the scope lives.
    AllocationScope() : start_(wltest::AllocationCount()) {}
    std::size_t count() const { return wltest::AllocationCount() - start_; }

  private:
    std::size_t start_;
};

TEST(CanvasPassFramesTest, AnUnchangedFrameRebuildsNoMeshAndItsDrawPathAllocatesNothing) {
    constexpr int kSize = 96;
    wltest::HeadlessGpu gpu(kSize, kSize);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    platform::loop::Player player;
    player.application().screenWidth = kSize;
    player.application().screenHeight = kSize;
    // The pixels are never filled in, since this test counts work and compares no images.
    platform::gpu::RgbaImage pixels(8, 8);
    platform::assets::Texture atlas("atlas", 8, 8, platform::gpu::EncodePng(pixels));
    // Both sprites come from one atlas, while the counts are text; that difference is what makes
    // the textures alternate.
    platform::assets::Sprite frame("frame", &atlas, {0, 0, 4, 4});
    platform::assets::Sprite icon("icon", &atlas, {4, 4, 4, 4});

    // Every kind of item: atlas images and counts that alternate textures (so items are
    // moved between batches), a faded group, a stencil mask and a rect mask.
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    std::vector<platform::ui::Graphic*> graphics;
    for (int i = 0; i < 6; ++i) {
        // Cells 12 wide are set 14 apart, from x 8 to x 78, so neighbours leave a gap of 2 and all
        // six fit in 96.
        const float x = 8.0f + 14.0f * static_cast<float>(i);
        auto* cell = wltest::MakeGraphic<platform::ui::Image>("cell", root, x, 80, 12, 12);
        cell->set_sprite(&frame);
        auto* inner =
            wltest::MakeGraphic<platform::ui::Image>("icon", cell->gameObject(), 6, 6, 8, 8);
        inner->set_sprite(&icon);
        auto* count =
            wltest::MakeGraphic<platform::ui::Text>("count", cell->gameObject(), 8, 2, 12, 8);
        count->set_fontSize(8);
        count->set_text(std::to_string(i));
        // Collected so that the mesh builds of each graphic can be compared later.
        graphics.insert(graphics.end(), {cell, inner, count});
    }
    auto* faded = wltest::MakeGraphic("faded", root, 20, 50, 30, 20);
    faded->gameObject()->AddComponent<platform::ui::CanvasGroup>()->alpha = 0.5f;
    auto* window = wltest::MakeGraphic("window", root, 60, 50, 20, 20);
    window->gameObject()->AddComponent<platform::ui::Mask>();
    auto* masked = wltest::MakeGraphic("masked", window->gameObject(), 10, 10, 30, 30);
    auto* clip = wltest::MakeGraphic("clip", root, 40, 16, 30, 20);
    clip->gameObject()->AddComponent<platform::ui::RectMask2D>();
    auto* clipped = wltest::MakeGraphic("clipped", clip->gameObject(), 15, 10, 50, 10);
    graphics.insert(graphics.end(), {faded, window, masked, clip, clipped});

    platform::draw::TextureCache textures;
    platform::draw::CanvasPass pass;
    player.Step(1.0 / 30);
    // The first frames size the storage.
    for (int i = 0; i < 2; ++i) {
        pass.Build(textures, kSize, kSize);
        gpu.device->Draw(pass.batches());
    }
    // Six cells of three graphics and five single ones make 23. Fewer items would mean that some
    // graphic was left out and the measurement below covered less than it claims.
    ASSERT_GE(pass.list().items().size(), graphics.size());
    const std::size_t batchCount = pass.batches().size();
    std::vector<int> builds;
    for (const auto* g : graphics) {
        // Build counts are taken after the warm-up, so only building in the measured frame can
        // raise them.
        builds.push_back(g->meshBuildCount());
    }

    // The scene's own step stays outside the scope: the claim covers Build and Draw, not the
    // player loop.
    player.Step(1.0 / 30);
    const std::uint64_t rebuilds = pass.rebuilds();
    std::size_t allocated = 0;
    {
        const AllocationScope scope;
        pass.Build(textures, kSize, kSize);
        gpu.device->Draw(pass.batches());
        // Read inside the scope and before any expectation, so that nothing the test framework
        // allocates is counted.
        allocated = scope.count();
    }
    EXPECT_EQ(allocated, 0u);
    EXPECT_EQ(pass.rebuilds(), rebuilds) << "the frame changed nothing, yet the list was remade";
    EXPECT_EQ(pass.batches().size(), batchCount);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        // Checked graphic by graphic, so a failure names the one whose mesh was built again.
        EXPECT_EQ(graphics[i]->meshBuildCount(), builds[i]) << graphics[i]->gameObject()->name();
    }
}

TEST(CanvasPassFramesTest, AnUnchangedSceneFrameThroughTheRendererAllocatesNothing) {
    constexpr int kSize = 64;
    wltest::HeadlessGpu gpu(kSize, kSize);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    platform::loop::Player player;
    player.application().screenWidth = kSize;
    player.application().screenHeight = kSize;
    platform::gpu::RgbaImage pixels(8, 8);
    platform::assets::Texture page("page", 8, 8, platform::gpu::EncodePng(pixels));
    platform::assets::Sprite left("left", &page, {0, 0, 4, 8});
    platform::assets::Sprite right("right", &page, {4, 0, 4, 8});

    auto* eye = GameObject::Create("eye")->AddComponent<platform::render::Camera>();
    eye->orthographic = true;
    // Moved back along z, away from the sprites, which keep their default position.
    eye->transform()->set_position({0, 0, -10});
    auto* back = GameObject::Create("back")->AddComponent<platform::render::SpriteRenderer>();
    back->sprite = &left;
    auto* front = GameObject::Create("front")->AddComponent<platform::render::SpriteRenderer>();
    front->sprite = &right;
    auto* seen = wltest::MakeCanvas("seen", 0);
    // This canvas is tied to the camera, while the overlay canvas below keeps its default mode, so
    // one frame goes through both ways of drawing a canvas.
    seen->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceCamera;
    seen->worldCamera = eye;
    wltest::MakeGraphic<platform::ui::Image>("band", seen->gameObject(), 32, 32, 40, 8)
        ->set_sprite(&left);
    auto* overlay = wltest::MakeCanvas("overlay", 0);
    wltest::MakeGraphic<platform::ui::Image>("badge", overlay->gameObject(), 8, 8, 8, 8)
        ->set_sprite(&right);

    platform::draw::SceneRenderer renderer;
    renderer.set_drawCanvases(true);
    player.Step(1.0 / 30);
    // Two warm-up frames let buffers reach their size; a first frame's allocations would otherwise
    // be counted.
    for (int i = 0; i < 2; ++i) {
        renderer.Render(*gpu.device, kSize, kSize);
    }
    // The two items are the band and the badge, one from each canvas. This shows that the
    // renderer's single pass holds both canvases and that the sprite renderers are not part of it.
    ASSERT_EQ(renderer.canvasPass().list().items().size(), 2u);

    player.Step(1.0 / 30);
    const std::uint64_t rebuilds = renderer.canvasPass().rebuilds();
    std::size_t allocated = 0;
    {
        const AllocationScope scope;
        // The whole Render call is measured here, cameras and sprites included, whereas the test
        // above measures only the canvas pass and its draw.
        renderer.Render(*gpu.device, kSize, kSize);
        allocated = scope.count();
    }
    EXPECT_EQ(allocated, 0u);
    // Zero allocations alone would not prove this, since a list can be remade inside storage it
    // already has.
    EXPECT_EQ(renderer.canvasPass().rebuilds(), rebuilds);
}

}  // namespace
