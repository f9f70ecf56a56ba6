/*
 * Finds the canvases that sort on their own and puts them in drawing order. A depth-first walk
 * from the world's roots gathers them in tree order, then a stable sort by overlay, layer and
 * order arranges them. The tree order therefore decides ties, and the sort has to stay stable.
 */
#include "platform/ui/CanvasOrder.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

namespace {
Canvas* CanvasOf(const scene::GameObject& go, UiComponentKinds& kinds) {
    for (const auto& component : go.components()) {
        if ((kinds.Of(*component) & UiComponentKinds::kCanvas) != 0) {
            return static_cast<Canvas*>(component.get());
        }
    }
    return nullptr;
}

// An inactive object drops its whole subtree. A disabled canvas does not set underCanvas, so an
// enabled canvas below it can still be collected as if it were outermost.
void Collect(scene::GameObject* go, bool underCanvas, std::vector<Canvas*>& out,
             UiComponentKinds& kinds) {
    if (!go->activeInHierarchy()) {
        return;
    }
    if (auto* c = CanvasOf(*go, kinds); c != nullptr && c->isActiveAndEnabled()) {
        if (!underCanvas || c->overrideSorting) {
            out.push_back(c);
        }
        // Set even when the canvas was not collected; passed by value, so siblings of go are
        // unaffected.
        underCanvas = true;
    }
    const scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Collect(t->GetChild(i)->gameObject(), underCanvas, out, kinds);
    }
}
}  // namespace

std::vector<Canvas*> SortedCanvasGroups() {
    std::vector<Canvas*> groups;
    CanvasOrderScratch scratch;
    SortedCanvasGroups(groups, scratch);
    return groups;
}

void SortedCanvasGroups(std::vector<Canvas*>& groups, CanvasOrderScratch& scratch) {
    // Cleared before the world check, so having no world yields an empty list, not the previous
    // one.
    groups.clear();
    auto* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return;
    }
    world->AllRoots(scratch.roots);
    for (scene::GameObject* root : scratch.roots) {
        Collect(root, false, groups, scratch.kinds);
    }
    auto key = [](Canvas* c) {
        // An overlay canvas draws over every camera's picture; its nested override
        // canvases sort with it.
        const bool overlay = c->rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        return std::make_tuple(overlay, c->renderSortingLayerValue(), c->sortingOrder);
    };
    // Insertion sort: stable without the scratch buffer stable_sort allocates, and the
    // groups are few and mostly in order already.
    for (std::size_t i = 1; i < groups.size(); ++i) {
        Canvas* c = groups[i];
        const auto k = key(c);
        std::size_t j = i;
        // The strict comparison stops at equal keys: sorting orders 2, 0, 2 become 0, 2, 2 with
        // the first 2 still ahead.
        for (; j > 0 && k < key(groups[j - 1]); --j) {
            groups[j] = groups[j - 1];
        }
        groups[j] = c;
    }
}

}  // namespace platform::ui
