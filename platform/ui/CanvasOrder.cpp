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
    auto* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return groups;
    }
    for (scene::GameObject* root : world->AllRoots()) {
        Collect(root, false, groups);
    }
    auto key = [](Canvas* c) {
        // An overlay canvas draws over every camera's picture; its nested override
        // canvases sort with it.
        const bool overlay = c->rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        return std::make_tuple(overlay, c->renderSortingLayerValue(), c->sortingOrder);
    };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
    return groups;
}

}  // namespace platform::ui
