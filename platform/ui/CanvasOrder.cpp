#include "platform/ui/CanvasOrder.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

namespace {
void Collect(scene::GameObject* go, bool underCanvas, std::vector<Canvas*>& out) {
    if (!go->activeInHierarchy()) {
        return;
    }
    if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) {
        if (!underCanvas || c->overrideSorting) {
            out.push_back(c);
        }
        underCanvas = true;
    }
    const scene::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Collect(t->GetChild(i)->gameObject(), underCanvas, out);
    }
}
}  // namespace

std::vector<Canvas*> SortedCanvasGroups() {
    std::vector<Canvas*> groups;
    std::vector<scene::GameObject*> roots;
    SortedCanvasGroups(groups, roots);
    return groups;
}

void SortedCanvasGroups(std::vector<Canvas*>& groups, std::vector<scene::GameObject*>& roots) {
    groups.clear();
    auto* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return;
    }
    world->AllRoots(roots);
    for (scene::GameObject* root : roots) {
        Collect(root, false, groups);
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
        for (; j > 0 && k < key(groups[j - 1]); --j) {
            groups[j] = groups[j - 1];
        }
        groups[j] = c;
    }
}

}  // namespace platform::ui
