// World corners of a rect 8 levels deep, read 4 times a frame after one change at the
// top (a layout or an animation moving the root). Ours reads the cached world matrix,
// rebuilt once per change; the baseline walks up the parents for every corner, as the
// transform did before it kept its matrices. The goal: ours at least 3x faster.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"

namespace {

using platform::math::Vector3;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::scene::Transform;

constexpr int kDepth = 8;
constexpr int kReadsPerFrame = 4;

// A chain of rects, each turned and scaled a little inside the last.
struct Chain {
    platform::loop::Player player;
    RectTransform* root = nullptr;
    RectTransform* leaf = nullptr;

    Chain() {
        RectTransform* parent = nullptr;
        for (int i = 0; i < kDepth; ++i) {
            auto* rt =
                GameObject::Create("level", GameObject::TransformKind::Rect)->rectTransform();
            if (parent != nullptr) {
                rt->SetParent(parent, false);
            }
            rt->set_anchorMin({0, 0});
            rt->set_anchorMax({1, 1});
            rt->set_sizeDelta({-10, -10});
            rt->set_anchoredPosition({3, 2});
            rt->set_localEulerAngles({0, 0, 5});
            rt->set_localScale({1.01f, 0.99f, 1});
            if (root == nullptr) {
                root = rt;
                rt->set_sizeDelta({1920, 1080});
            }
            parent = rt;
        }
        leaf = parent;
    }
};

// The placement through every parent, corner by corner.
std::array<Vector3, 4> WalkedCorners(const RectTransform& rt) {
    auto corners = rt.GetLocalCorners();
    for (auto& c : corners) {
        for (const Transform* t = &rt; t != nullptr; t = t->parent()) {
            c = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), c);
        }
    }
    return corners;
}

template <class Read>
void Frames(benchmark::State& state, Read read) {
    Chain chain;
    float x = 0;
    for (auto _ : state) {
        x = x > 100 ? 0 : x + 1;
        chain.root->set_anchoredPosition({x, 0});
        for (int i = 0; i < kReadsPerFrame; ++i) {
            auto corners = read(*chain.leaf);
            benchmark::DoNotOptimize(corners);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Ours(benchmark::State& state) {
    Frames(state, [](const RectTransform& rt) { return rt.GetWorldCorners(); });
}

void Baseline(benchmark::State& state) {
    Frames(state, [](const RectTransform& rt) { return WalkedCorners(rt); });
}

}  // namespace

BENCHMARK(Ours)->Name("ours/world_corners_8_deep_4_reads_a_frame");
BENCHMARK(Baseline)->Name("baseline/world_corners_8_deep_4_reads_a_frame");

BENCHMARK_MAIN();
