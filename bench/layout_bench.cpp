// Layout of a 1,000-child column after one child's preferred height changed: the pass
// the canvas stage runs (ours: only the changed child is asked again) against a full
// rebuild that asks every element (the baseline). Both end with the same rects.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"

namespace {

using platform::scene::GameObject;

constexpr int kChildren = 1000;
constexpr int kChanged = kChildren / 2;

struct Column {
    GameObject* root = nullptr;
    std::vector<platform::ui::LayoutElement*> elements;
};

Column MakeColumn() {
    Column c;
    c.root = GameObject::Create("column", GameObject::TransformKind::Rect);
    c.root->rectTransform()->set_sizeDelta({300, 30'000});
    auto* group = c.root->AddComponent<platform::ui::VerticalLayoutGroup>();
    group->set_spacing(2);
    group->set_childForceExpandHeight(false);
    for (int i = 0; i < kChildren; ++i) {
        GameObject* go = GameObject::Create("item", GameObject::TransformKind::Rect);
        go->transform()->SetParent(c.root->transform(), false);
        auto* e = go->AddComponent<platform::ui::LayoutElement>();
        e->set_preferredHeight(20);
        e->set_minHeight(10);
        c.elements.push_back(e);
    }
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    return c;
}

// The last child's top edge, which the changed height moves.
bool LastChildPlaced(const Column& c, float changedHeight) {
    const float expected = (kChildren - 1) * 22.0f + changedHeight - 20;
    const auto* last = c.elements.back()->gameObject()->rectTransform();
    const float top = -(last->anchoredPosition().y + last->sizeDelta().y * 0.5f);
    return top > expected - 0.01f && top < expected + 0.01f;
}

template <class Relayout>
void OneChildChanged(benchmark::State& state, Relayout relayout) {
    platform::loop::Player player;
    const Column c = MakeColumn();
    float height = 20;
    for (auto _ : state) {
        height = height == 20 ? 31 : 20;
        c.elements[kChanged]->set_preferredHeight(height);
        relayout(c);
    }
    if (!LastChildPlaced(c, height)) {
        state.SkipWithError("the children after the changed one did not move");
    }
}

void Ours_OneChildChanged(benchmark::State& state) {
    OneChildChanged(state, [](const Column&) {
        platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    });
}

void Baseline_OneChildChanged(benchmark::State& state) {
    OneChildChanged(state, [](const Column& c) {
        // The root the change queued stays queued (once): the stage never runs here.
        platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(c.root->rectTransform());
    });
}

}  // namespace

BENCHMARK(Ours_OneChildChanged)->Name("ours/layout_one_child_of_1000_changed");
BENCHMARK(Baseline_OneChildChanged)->Name("baseline/layout_one_child_of_1000_changed");

BENCHMARK_MAIN();
