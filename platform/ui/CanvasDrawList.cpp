#include "platform/ui/CanvasDrawList.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"

namespace platform::ui {

StencilState StencilState::WriteMask(int depth, bool showGraphic) {
    StencilState s;
    s.enabled = true;
    s.pass = Op::Replace;
    s.colorWriteMask = showGraphic ? 15 : 0;
    if (depth <= 1) {
        s.ref = 1;
        s.compare = Compare::Always;
        return s;
    }
    const unsigned bit = 1u << (std::min(depth, kMaxDepth) - 1);
    s.ref = static_cast<std::uint8_t>(bit | (bit - 1));
    s.compare = Compare::Equal;
    s.readMask = static_cast<std::uint8_t>(bit - 1);
    s.writeMask = static_cast<std::uint8_t>(bit | (bit - 1));
    return s;
}

StencilState StencilState::TestMasks(int depth) {
    StencilState s;
    if (depth <= 0) {
        return s;
    }
    const auto all = static_cast<std::uint8_t>((1u << std::min(depth, kMaxDepth)) - 1);
    s.enabled = true;
    s.ref = all;
    s.readMask = all;
    s.writeMask = 0;
    s.compare = Compare::Equal;
    s.pass = Op::Keep;
    return s;
}

StencilState StencilState::ClearMask(int depth) {
    StencilState s;
    s.enabled = true;
    s.colorWriteMask = 0;
    if (depth <= 1) {
        s.ref = 1;
        s.compare = Compare::Always;
        s.pass = Op::Zero;
        return s;
    }
    const unsigned bit = 1u << (std::min(depth, kMaxDepth) - 1);
    s.ref = static_cast<std::uint8_t>(bit - 1);
    s.compare = Compare::Equal;
    s.pass = Op::Replace;
    s.readMask = static_cast<std::uint8_t>(bit | (bit - 1));
    s.writeMask = s.readMask;
    return s;
}

BatchKey BatchKey::Of(const CanvasDrawItem& item) {
    BatchKey k;
    k.texture = item.texture;
    k.material = item.material;
    k.clipEnabled = item.clipEnabled;
    if (item.clipEnabled) {
        k.clipRect = item.clipRect;
        k.clipSoftness = item.clipSoftness;
    }
    k.stencil = item.stencil;
    k.camera = item.camera;
    k.overlay = item.overlay;
    return k;
}

// Walks one sorting group's tree into the list.
class DrawListBuilder {
  public:
    DrawListBuilder(std::vector<CanvasDrawItem>& out, Canvas& group, int renderOrder)
        : out_(out), group_(group) {
        Canvas* root = group.rootCanvas();
        base_.canvas = &group;
        base_.rootCanvas = root;
        base_.overlay = root->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        base_.camera = root->eventCamera();
        base_.sortingLayer = group.renderSortingLayerValue();
        base_.sortingOrder = group.sortingOrder;
        base_.renderOrder = renderOrder;
    }

    void Run() {
        const scene::Transform* parent = group_.transform()->parent();
        const float alpha =
            parent != nullptr ? CanvasGroup::EffectiveAlpha(parent->gameObject()) : 1;
        const DrawMatrix above =
            parent != nullptr ? DrawMatrix::LocalToWorld(*parent) : DrawMatrix{};
        Visit(group_.gameObject(), above, alpha, 0);
    }

  private:
    static bool Drawable(const Graphic* g) {
        return g != nullptr && g->isActiveAndEnabled() && !g->culled() &&
               g->rectTransform() != nullptr && !g->mesh().vertices.empty();
    }

    void Emit(Graphic& g, CanvasDrawItem::Kind kind, const DrawMatrix& world, float alpha,
              StencilState stencil) {
        CanvasDrawItem item = base_;
        item.kind = kind;
        item.graphic = &g;
        item.mesh = &g.mesh();
        item.localToWorld = world;
        item.texture = g.mainTexture();
        item.material = g.materialForRendering();
        item.colorMultiplier = {1, 1, 1, alpha};
        item.clipEnabled = g.clipEnabled();
        item.clipRect = g.clipRect();
        item.clipSoftness = g.clipSoftness();
        item.stencil = stencil;
        out_.push_back(item);
    }

    // The matrix is carried down so each object costs one multiplication.
    void Visit(scene::GameObject* go, const DrawMatrix& parentWorld, float alpha, int depth) {
        if (!go->activeInHierarchy()) {
            return;
        }
        // One pass over the components: a cast per component, not per kind looked for.
        Graphic* graphic = nullptr;
        const Mask* mask = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* canvasGroup = nullptr;
        for (const auto& component : go->components()) {
            scene::Component* c = component.get();
            if (auto* g = dynamic_cast<Graphic*>(c)) {
                graphic = graphic != nullptr ? graphic : g;
            } else if (auto* m = dynamic_cast<Mask*>(c)) {
                mask = mask != nullptr ? mask : m;
            } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
                canvas = canvas != nullptr ? canvas : cv;
            } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
                canvasGroup = canvasGroup != nullptr ? canvasGroup : cg;
            }
        }
        if (canvas != nullptr && canvas != &group_ && canvas->isActiveAndEnabled() &&
            canvas->overrideSorting) {
            return;  // a group of its own
        }
        if (canvasGroup != nullptr && canvasGroup->enabled()) {
            alpha =
                canvasGroup->ignoreParentGroups ? canvasGroup->alpha : alpha * canvasGroup->alpha;
        }
        const bool masking =
            mask != nullptr && mask->MaskEnabled() && depth < StencilState::kMaxDepth;
        const int inner = masking ? depth + 1 : depth;
        const bool drawn = Drawable(graphic);
        const DrawMatrix world = parentWorld * DrawMatrix::Local(*go->transform());
        if (drawn) {
            Emit(*graphic, CanvasDrawItem::Kind::Graphic, world, alpha,
                 masking ? StencilState::WriteMask(inner, mask->showMaskGraphic)
                         : StencilState::TestMasks(depth));
        }
        const scene::Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Visit(t->GetChild(i)->gameObject(), world, alpha, inner);
        }
        if (masking && drawn) {
            Emit(*graphic, CanvasDrawItem::Kind::MaskClear, world, alpha,
                 StencilState::ClearMask(inner));
        }
    }

    std::vector<CanvasDrawItem>& out_;
    Canvas& group_;
    CanvasDrawItem base_;
};

CanvasDrawList CanvasDrawList::Build() {
    CanvasDrawList list;
    const std::vector<Canvas*> groups = SortedCanvasGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        DrawListBuilder(list.items_, *groups[i], static_cast<int>(i)).Run();
    }
    return list;
}

std::vector<CanvasBatch> CanvasDrawList::BuildBatches() const {
    std::vector<CanvasBatch> batches;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CanvasDrawItem& item = items_[i];
        const BatchKey key = BatchKey::Of(item);
        if (batches.empty() || !(batches.back().key == key)) {
            batches.push_back({key, static_cast<int>(i), 0, 0, 0});
        }
        CanvasBatch& b = batches.back();
        ++b.itemCount;
        b.vertexCount += static_cast<int>(item.mesh->vertices.size());
        b.indexCount += static_cast<int>(item.mesh->indices.size());
    }
    return batches;
}

}  // namespace platform::ui
