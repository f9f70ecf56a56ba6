// The UI's draw path on the headless GLES 3 context, against a hand-written GLES loop
// (support/GlesQuadLoop.h) drawing the same quads, the UI's own vertices taken once.
//
// "uiSprites1000": 1,000 images of one atlas, meshes built before timing, nothing
// changing. Per frame ours runs CanvasPass::Build (which finds the draw list up to date:
// the scene's change generation has not moved and the watched fields are as read, so it
// only reads each batch's matrix, clip and texture again), then GpuDevice::Draw (the
// batch's vertices and indices already sit in the device's buffers under their content
// generation, so nothing is uploaded: state, one draw call) and glFinish. The baseline
// streams all 4,000 vertices and 6,000 indices with glBufferSubData, draws them in one
// call and waits: it does more upload work than ours, and no bookkeeping.
//
// "uiSprites1000_one_moves": the same, with one image moving a pixel each frame. Ours
// moves its rect transform, which moves the change generation, so Build makes the draw
// list, its batches and all 4,000 world-space vertices anew, and Draw uploads the batch
// under its new generation; the baseline moves the quad's four vertices in its array and
// streams everything as before. The honest figure for a changing UI.
//
// "bag200": a bag panel of 200 cells (frame, icon, count text) drawn the same way; its
// drawCalls counter is the figure.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/draw/CanvasPass.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/HeadlessContext.h"
#include "platform/gpu/Png.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/Graphics.h"
#include "support/GlesQuadLoop.h"
#include "support/UiBenchScene.h"

namespace {

using platform::gpu::DrawBatch;
using platform::scene::GameObject;

constexpr int kSize = 512;
constexpr int kAtlas = 256;
constexpr int kCell = 32;  // atlas cells of 32 px: 64 sprites

struct Atlas {
    std::unique_ptr<platform::assets::Texture> texture;
    std::vector<std::unique_ptr<platform::assets::Sprite>> sprites;
    Atlas() {
        platform::gpu::RgbaImage image(kAtlas, kAtlas);
        for (int y = 0; y < kAtlas; ++y) {
            for (int x = 0; x < kAtlas; ++x) {
                std::uint8_t* p = image.at(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 128;
                p[3] = 255;
            }
        }
        texture = std::make_unique<platform::assets::Texture>("atlas", kAtlas, kAtlas,
                                                              platform::gpu::EncodePng(image));
        for (int i = 0; i < (kAtlas / kCell) * (kAtlas / kCell); ++i) {
            const float x = static_cast<float>((i % (kAtlas / kCell)) * kCell);
            const float y = static_cast<float>((i / (kAtlas / kCell)) * kCell);
            sprites.push_back(std::make_unique<platform::assets::Sprite>(
                "s" + std::to_string(i), texture.get(), platform::math::Rect{x, y, kCell, kCell}));
        }
    }
};

using wlbench::NewCanvas;
using wlbench::Rect;

struct Gpu {
    platform::gpu::HeadlessContext context{kSize, kSize};
    platform::gpu::GpuDevice device;
    Gpu() {
        context.BeginFrame();
        device.SetViewport({0, 0, kSize, kSize});
    }
};

Gpu& SharedGpu() {
    static Gpu gpu;
    return gpu;
}

// The pass as the renderer keeps it: its storage lives from frame to frame.
struct UiFrame {
    platform::draw::TextureCache textures;
    platform::draw::CanvasPass pass;
    void Run(Gpu& gpu) {
        pass.Build(textures, kSize, kSize);
        gpu.device.BeginFrame();
        gpu.device.Draw(pass.batches());
        glFinish();
    }
};

// A screen of kSize by kSize that make() fills, laid out and drawn once.
struct DrawnScreen {
    platform::loop::Player player;
    UiFrame frame;
    template <class Make>
    DrawnScreen(Gpu& gpu, Make&& make) {
        player.application().screenWidth = kSize;
        player.application().screenHeight = kSize;
        make();
        player.Step(1.0 / 30);
        frame.Run(gpu);
    }
};

constexpr int kSprites = 1000;

void SpriteScreen(const Atlas& atlas) {
    GameObject* canvas = NewCanvas();
    for (int i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>(8 + (i * 37) % (kSize - 16));
        const float y = static_cast<float>(8 + (i * 91) % (kSize - 16));
        auto* image = Rect("img", canvas, x, y, 16, 16)->AddComponent<platform::ui::Image>();
        image->set_sprite(atlas.sprites[static_cast<std::size_t>(i) % atlas.sprites.size()].get());
    }
}

void Ours_Sprites(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    const Atlas atlas;
    DrawnScreen screen(gpu, [&] { SpriteScreen(atlas); });
    UiFrame& frame = screen.frame;
    for (auto _ : state) {
        frame.Run(gpu);
    }
    state.counters["drawCalls"] = gpu.device.stats().drawCalls;
}

// The sprite that moves in the one_moves variant, and its offset on odd frames.
constexpr int kMoving = kSprites / 2;
constexpr float kStep = 1;

void Ours_SpritesOneMoves(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    const Atlas atlas;
    DrawnScreen screen(gpu, [&] { SpriteScreen(atlas); });
    UiFrame& frame = screen.frame;
    GameObject* canvas = platform::scene::World::Current().activeScene().GetRootGameObjects()[0];
    auto* moving = canvas->transform()->GetChild(kMoving)->gameObject()->rectTransform();
    const platform::math::Vector2 at = moving->anchoredPosition();
    bool odd = false;
    const std::uint64_t rebuiltBefore = frame.pass.rebuilds();
    for (auto _ : state) {
        odd = !odd;
        moving->set_anchoredPosition({at.x + (odd ? kStep : 0), at.y});
        frame.Run(gpu);
    }
    state.counters["rebuildsPerFrame"] =
        static_cast<double>(frame.pass.rebuilds() - rebuiltBefore) /
        static_cast<double>(state.iterations());
}

// The UI's vertices of one frame, in drawing order, as one batch.
DrawBatch OneBatch(const UiFrame& frame) {
    DrawBatch quads;
    for (const DrawBatch& b : frame.pass.batches()) {
        const auto base = static_cast<std::uint32_t>(quads.vertices.size());
        quads.vertices.insert(quads.vertices.end(), b.vertices.begin(), b.vertices.end());
        for (const std::uint32_t i : b.indices) {
            quads.indices.push_back(base + i);
        }
    }
    return quads;
}

GLuint AtlasTextureOf(const UiFrame& frame) {
    const auto uiBatches = frame.pass.batches();
    return uiBatches.empty() || uiBatches[0].texture == nullptr ? 0 : uiBatches[0].texture->id();
}

// The same quads (the UI's own vertices, taken once) streamed and drawn by hand.
void Baseline_Sprites(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    const Atlas atlas;
    DrawnScreen screen(gpu, [&] { SpriteScreen(atlas); });
    UiFrame& frame = screen.frame;
    DrawBatch quads = OneBatch(frame);
    const wlbench::GlesQuadLoop loop(std::move(quads.vertices), std::move(quads.indices),
                                     AtlasTextureOf(frame),
                                     platform::gpu::Mat4::PixelSpace(kSize, kSize));
    for (auto _ : state) {
        loop.Frame();
    }
}

// The hand-written loop moving the same sprite's quad: its four vertices, then the frame.
void Baseline_SpritesOneMoves(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    const Atlas atlas;
    DrawnScreen screen(gpu, [&] { SpriteScreen(atlas); });
    UiFrame& frame = screen.frame;
    DrawBatch quads = OneBatch(frame);
    wlbench::GlesQuadLoop loop(std::move(quads.vertices), std::move(quads.indices),
                               AtlasTextureOf(frame),
                               platform::gpu::Mat4::PixelSpace(kSize, kSize));
    // Images draw in hierarchy order, four vertices each, in one batch here.
    const std::size_t first = static_cast<std::size_t>(kMoving) * 4;
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        loop.Move(first, 4, odd ? kStep : -kStep, 0);
        loop.Frame();
    }
}

constexpr int kCells = 200;

// 20 columns by 10 rows of cells: a frame, an icon over it, a count in its corner.
void BagPanel(const Atlas& atlas) {
    GameObject* canvas = NewCanvas();
    GameObject* panel = Rect("bag", canvas, kSize / 2.0f, kSize / 2.0f, 500, 250);
    for (int i = 0; i < kCells; ++i) {
        const float x = 12.5f + 25.0f * static_cast<float>(i % 20);
        const float y = 12.5f + 25.0f * static_cast<float>(i / 20);
        GameObject* cell = Rect("cell", panel, x, y, 24, 24);
        cell->AddComponent<platform::ui::Image>()->set_sprite(atlas.sprites[0].get());
        Rect("icon", cell, 12, 12, 20, 20)
            ->AddComponent<platform::ui::Image>()
            ->set_sprite(atlas.sprites[1 + static_cast<std::size_t>(i) % 60].get());
        auto* count = Rect("count", cell, 16, 6, 16, 10)->AddComponent<platform::ui::Text>();
        count->set_fontSize(9);
        count->set_text(std::to_string(i + 1));
    }
}

void Ours_Bag(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    const Atlas atlas;
    DrawnScreen screen(gpu, [&] { BagPanel(atlas); });
    UiFrame& frame = screen.frame;
    for (auto _ : state) {
        frame.Run(gpu);
    }
    state.counters["drawCalls"] = gpu.device.stats().drawCalls;
    state.counters["batches"] = static_cast<double>(frame.pass.batches().size());
}

// Real time: llvmpipe rasterises on threads of its own.
BENCHMARK(Ours_Sprites)->Name("ours/uiSprites1000")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Ours_SpritesOneMoves)
    ->Name("ours/uiSprites1000_one_moves")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(Ours_Bag)->Name("ours/bag200")->Unit(benchmark::kMicrosecond)->UseRealTime();
// Last: the hand-written loop leaves its own GL state bound behind the device.
BENCHMARK(Baseline_Sprites)
    ->Name("baseline/uiSprites1000")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(Baseline_SpritesOneMoves)
    ->Name("baseline/uiSprites1000_one_moves")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
