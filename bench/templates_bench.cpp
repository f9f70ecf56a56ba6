// Instantiating a 200-node template 1,000 times (copy into the scene, then destroy)
// against a plain deep copy of the same parsed JSON tree, 1,000 times.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/loop/Player.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace {

using nlohmann::json;

constexpr int kNodes = 200;
constexpr int kCopies = 1000;

// A panel-like tree: rows of ten nodes, each with a rect transform and an image.
json Tree() {
    json root{
        {"name", "root"}, {"transform", {{"type", "RectTransform"}}}, {"children", json::array()}};
    for (int row = 0; row < kNodes / 10; ++row) {
        json r{{"name", "row" + std::to_string(row)},
               {"transform", {{"type", "RectTransform"}, {"sizeDelta", {100, 20}}}},
               {"children", json::array()}};
        for (int i = 0; i < 9; ++i) {
            r["children"].push_back(
                {{"name", "cell" + std::to_string(i)},
                 {"transform", {{"type", "RectTransform"}, {"anchoredPosition", {i * 10, 0}}}},
                 {"components", {{{"type", "platform.ui.Image"}, {"fillAmount", 0.5}}}}});
        }
        root["children"].push_back(std::move(r));
    }
    return root;  // 1 + 20 rows + 180 cells = 201 nodes
}

void Ours_Instantiate(benchmark::State& state) {
    platform::loop::Player player;
    const auto prefab = platform::scene::BuildTemplate(Tree());
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i) {
            auto* copy = platform::scene::Instantiate(*prefab);
            benchmark::DoNotOptimize(copy);
            platform::scene::Object::DestroyImmediate(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}

void Baseline_JsonDeepCopy(benchmark::State& state) {
    const json tree = Tree();
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i) {
            json copy = tree;
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}

}  // namespace

BENCHMARK(Ours_Instantiate)
    ->Name("ours/instantiate_200_nodes_x1000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_JsonDeepCopy)
    ->Name("baseline/instantiate_200_nodes_x1000")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
