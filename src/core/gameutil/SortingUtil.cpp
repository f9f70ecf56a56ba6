/*
 * Sets layers and draw order on whole object trees. Layer changes visit each node, order changes
 * go either to the renderers found below an object or to a canvas on the object itself that
 * overrides its inherited sorting. Effects can also take their order from the nearest canvas above
 * them, or be clipped to a rectangle through their materials. Most entry points ignore a null
 * object; the order queries answer -1 for it.
 */
#include <vector>

#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/SortingUtil.h"
#include "platform/render/Layers.h"
#include "platform/render/Renderer.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace core::gameutil {
namespace {
using platform::render::Renderer;
using platform::render::SortingLayer;
using platform::scene::GameObject;
using platform::ui::Canvas;

// Reuses a component already present, so repeated calls on one object do not add a second.
template <class T>
T* GetOrAdd(GameObject& go) {
    T* existing = go.GetComponent<T>();
    return existing != nullptr ? existing : go.AddComponent<T>();
}

// Inactive children are included, so an effect that is switched on later already carries the new
// settings.
std::vector<Renderer*> RenderersBelow(const GameObject& go) {
    std::vector<Renderer*> renderers;
    go.GetComponentsInChildren<Renderer>(/*includeInactive=*/true, renderers);
    return renderers;
}

void SetTreeLayer(GameObject& go, int layer) {
    go.ForEachInTree([layer](GameObject& node) { node.set_layer(layer); });
}

void OverrideCanvasSorting(GameObject& go, std::string_view sortingLayer, int order,
                           bool addRaycaster) {
    Canvas* canvas = GetOrAdd<Canvas>(go);
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    // The name is resolved to an ID and the stored name is read back from that ID, so the two
    // fields describe the same layer.
    canvas->sortingLayerID = SortingLayer::NameToID(sortingLayer);
    canvas->sortingLayerName = SortingLayer::IDToName(canvas->sortingLayerID);
    if (addRaycaster) {
        GetOrAdd<platform::ui::GraphicRaycaster>(go);
    }
}

// -1 means there is no order to follow: either no canvas was found, or the canvas does not
// override sorting.
int OverridingOrder(const Canvas* canvas) {
    return canvas != nullptr && canvas->overrideSorting ? canvas->sortingOrder : -1;
}
}  // namespace

void SortingUtil::ChangeObjLayer(GameObject* parent, std::string_view layername) {
    if (parent == nullptr) {
        return;
    }
    const int layer = platform::render::LayerMask::NameToLayer(layername);
    // A negative result means the name is unknown; returning here leaves the tree untouched.
    if (layer < 0) {
        DebuggerUtil::LogError("ChangeObjLayer: no layer \"" + std::string(layername) + "\"");
        return;
    }
    SetTreeLayer(*parent, layer);
}

void SortingUtil::ChangeLayers(GameObject* go, int layer) {
    if (go == nullptr) {
        return;
    }
    if (layer < 0 || layer >= platform::render::LayerMask::kLayerCount) {
        DebuggerUtil::LogError("ChangeLayers: layer " + std::to_string(layer) +
                               " is outside 0 to 31");
        return;
    }
    SetTreeLayer(*go, layer);
}

void SortingUtil::ChangeObjSorting(GameObject* go, int sort, int /*layer*/) {
    if (go == nullptr) {
        return;
    }
    for (Renderer* r : RenderersBelow(*go)) {
        r->sortingOrder = sort;
    }
}

void SortingUtil::ChangeObjSorting(GameObject* go, int sort, std::string_view sortingName) {
    if (go == nullptr) {
        return;
    }
    for (Renderer* r : RenderersBelow(*go)) {
        r->sortingOrder = sort;
        r->set_sortingLayerName(sortingName);
    }
}

void SortingUtil::ChangeObjSorting(GameObject* go, int sort, bool isUI, bool isNeedRay) {
    if (go == nullptr) {
        return;
    }
    if (isUI) {
        OverrideCanvasSorting(*go, "Normal", sort, isNeedRay);
        return;
    }
    // The int literal 0 selects the overload that sets only the order and ignores its layer
    // argument. isNeedRay has no effect on this path.
    ChangeObjSorting(go, sort, 0);
}

void SortingUtil::ChangeParticSorting(GameObject* go, int sort, int layer) {
    if (go == nullptr) {
        return;
    }
    for (Renderer* r : RenderersBelow(*go)) {
        // Adds to the current order, which keeps the renderers' order relative to each other.
        // Calls accumulate: with sort 10, an order of 3 becomes 13, then 23 on a second call.
        r->sortingOrder += sort;
        r->set_sortingLayerID(layer);
    }
}

void SortingUtil::ChangeCanvasLayerOrder(GameObject* go, std::string_view canvasLayer,
                                         int sortingOrder) {
    if (go != nullptr) {
        OverrideCanvasSorting(*go, canvasLayer, sortingOrder, true);
    }
}

int SortingUtil::GetLayerOrder(const GameObject* go) {
    return go != nullptr ? OverridingOrder(go->GetComponent<Canvas>()) : -1;
}

int SortingUtil::GetLayerOrderInParent(const GameObject* go) {
    if (go == nullptr) {
        return -1;
    }
    const platform::scene::Transform* parent = go->transform()->parent();
    // Starting at the parent leaves out a canvas on go itself; only an object without a parent
    // starts the search at itself.
    const GameObject* from = parent != nullptr ? parent->gameObject() : go;
    return OverridingOrder(from->GetComponentInParent<Canvas>());
}

void SortingUtil::SetEffectOrderBaseOnPanel(GameObject* go, int offset) {
    const int order = GetLayerOrderInParent(go);
    // A null go also yields -1, so this return must stay ahead of the dereference below.
    if (order == -1) {
        return;
    }
    for (Renderer* r : RenderersBelow(*go)) {
        // Assigns rather than adds, so repeating the call changes nothing: a canvas order of 100
        // with offset 5 gives 105 each time.
        r->sortingOrder = order + offset;
    }
}

void SortingUtil::SetUIEffectClip(GameObject* go) {
    if (go == nullptr) {
        DebuggerUtil::LogError("go is null");
        return;
    }
    const platform::scene::RectTransform* rect = go->rectTransform();
    if (rect == nullptr) {
        DebuggerUtil::LogError("SetUIEffectClip: \"" + go->name() + "\" has no rect transform");
        return;
    }
    const auto corners = rect->GetWorldCorners();
    // Packs x and y of corner 0, then x and y of the opposite corner 2, in world space. The values
    // are a snapshot, so call again after the rect moves or resizes.
    const platform::math::Vector4 clip{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    for (Renderer* r : RenderersBelow(*go)) {
        if (r->sharedMaterial() == nullptr) {
            continue;
        }
        platform::render::MaterialPropertyBlock block;
        // The current block is read first, so properties set on it earlier survive when it is
        // written back with the clip rectangle added.
        r->GetPropertyBlock(block);
        block.SetVector("_ClipRect", clip);
        r->material()->EnableKeyword("_CLIP_ON");
        r->SetPropertyBlock(block);
    }
}

}  // namespace core::gameutil
