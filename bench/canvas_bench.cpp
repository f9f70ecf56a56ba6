// One UI frame's canvas work on a list screen: 500 images in rows under a rectangular
// mask (clip pass, then the draw list and its batches), against a bare walk over the
// same tree, the least any per-frame pass can cost.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectMask2D.h"
#include "support/UiBenchScene.h"

namespace {

using wlbench::Rect;

using platform::scene::GameObject;

// Builds a canvas with a masked viewport, 50 rows and 10 images in each row, then times three
// passes over it. Two of them step the player once and then drive the update registry in the loop,
// one going on to the draw list and batches; the third counts the objects by recursion. Each
// benchmark makes its own Player before the scene and keeps it alive until the loop is over.
constexpr int kRows = 50;
constexpr int kPerRow = 10;

// A viewport showing about a third of its rows.
GameObject* ListScreen() {
    GameObject* canvas = wlbench::NewCanvas();
    GameObject* viewport = Rect("viewport", canvas, 960, 540, 1000, 700);
    viewport->AddComponent<platform::ui::RectMask2D>();
    for (int row = 0; row < kRows; ++row) {
        // Rows are spaced by their own height, so 50 of them cover 2000 units against a viewport
        // 700 high.
        GameObject* r = Rect("row" + std::to_string(row), viewport, 500, 40.0f * row, 1000, 40);
        for (int i = 0; i < kPerRow; ++i) {
            Rect("cell" + std::to_string(i), r, 50.0f + 100 * i, 20, 90, 36)
                ->AddComponent<platform::ui::Image>();
        }
    }
    return canvas;
}

// Counts the object itself plus its whole subtree, so a leaf gives 1. The sum depends on every
// visit, which keeps the walk from being optimised away.
int Walk(const GameObject* go) {
    int n = 1;
    const auto* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        n += Walk(t->GetChild(i)->gameObject());
    }
    return n;
}

void Ours_ClipAndDrawList(benchmark::State& state) {
    platform::loop::Player player;
    ListScreen();
    // One frame runs before timing, so first-frame work on the new scene stays out of the figures.
    player.Step(1.0 / 30);
    for (auto _ : state) {
        platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
        const auto list = platform::ui::CanvasDrawList::Build();
        const auto batches = list.BuildBatches();
        benchmark::DoNotOptimize(batches.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kPerRow);
}

// The same scene and update without the draw list: the gap to the benchmark above is the cost of
// building the list and its batches.
void Ours_ClipPass(benchmark::State& state) {
    platform::loop::Player player;
    ListScreen();
    player.Step(1.0 / 30);
    for (auto _ : state) {
        platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kPerRow);
}

void Baseline_TreeWalk(benchmark::State& state) {
    platform::loop::Player player;
    const GameObject* canvas = ListScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Walk(canvas));
    }
    state.SetItemsProcessed(state.iterations() * kRows * kPerRow);
}

}  // namespace

BENCHMARK(Ours_ClipAndDrawList)
    ->Name("ours/clip_and_draw_list_500_images")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_ClipPass)->Name("ours/clip_pass_500_images")->Unit(benchmark::kMicrosecond);
BENCHMARK(Baseline_TreeWalk)->Name("baseline/tree_walk_500_images")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
