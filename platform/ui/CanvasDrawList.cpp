/*
 * Flattens the sorted canvas groups into a list of draw items, then into batches that share one
 * render state. For each group a DrawListBuilder walks the tree depth first, carrying alpha and
 * mask depth down and emitting items in drawing order. Reorder then pulls items with equal keys
 * together where no overlap forbids it, and BuildBatches merges neighbours. Build also records
 * values it read, so that UpToDate can tell whether the list still holds. Items point into
 * graphics, so check UpToDate before using a kept list again.
 */
#include "platform/ui/CanvasDrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasOrder.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"

namespace platform::ui {

// Marks the pixels of a mask at the given depth, one stencil bit per level. Depth 3 has bit 4, so
// it passes only where the lower bits read 3, inside both outer masks, and writes 7. With
// showGraphic off the stencil is written but no color is.
StencilState StencilState::WriteMask(int depth, bool showGraphic) {
    StencilState s;
    s.enabled = true;
    s.pass = Op::Replace;
    s.colorWriteMask = showGraphic ? 15 : 0;
    // The outermost mask has nothing to test, so it writes 1 wherever it draws.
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

// Lets a graphic show only inside the masks around it: at depth 2 both low bits must be set, so
// ref and read mask are 3. Nothing is written, and depth 0 leaves the default state.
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
    // Clip values are copied only when clipping is on, so unclipped items with different leftover
    // rects can still share a key.
    if (item.clipEnabled) {
        k.clipRect = item.clipRect;
        k.clipSoftness = item.clipSoftness;
    }
    k.stencil = item.stencil;
    k.camera = item.camera;
    k.overlay = item.overlay;
    return k;
}

namespace {
// A mesh leaving the canvas plane by more than this is not bounded by its plane rect.
constexpr float kPlaneSlack = 1e-3f;
// How many earlier items one item is compared with at most before it stays where it is:
// keeps a list of many keys from costing a comparison of every pair.
constexpr int kOverlapBudget = 512;

// Writes the stencil: what draws after it depends on it having drawn first.
bool WritesStencil(const StencilState& s) {
    return s.enabled && s.writeMask != 0 && s.pass != StencilState::Op::Keep;
}
}  // namespace

// Walks one sorting group's tree into the list.
class DrawListBuilder {
  public:
    DrawListBuilder(CanvasDrawList& list, Canvas& group, int renderOrder)
        : list_(list), out_(list.items_), group_(group), kinds_(list.order_.kinds) {
        // Camera, render mode and plane come from the root, while sorting comes from the group
        // itself, which may be a nested canvas that overrides.
        Canvas* root = group.rootCanvas();
        base_.canvas = &group;
        base_.rootCanvas = root;
        base_.overlay = root->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        base_.camera = root->eventCamera();
        base_.sortingLayer = group.renderSortingLayerValue();
        base_.sortingOrder = group.sortingOrder;
        base_.renderOrder = renderOrder;
        toRoot_ = root->transform()->worldToLocalMatrix();
        // Overlay pixels are the canvas plane's x and y whatever the depth.
        checkPlane_ = !base_.overlay && base_.camera != nullptr;
    }

    void Run() {
        // The walk begins at the group's own object, so the fading of the canvas groups above it
        // is gathered here first.
        const scene::Transform* parent = group_.transform()->parent();
        const float alpha =
            parent != nullptr ? CanvasGroup::EffectiveAlpha(parent->gameObject()) : 1;
        list_.canvases_.push_back(CanvasDrawList::Watch(group_, true));
        Visit(group_.gameObject(), alpha, 0);
    }

  private:
    // Empty meshes are refused here, so Emit has at least one vertex to bound.
    static bool Drawable(const Graphic* g) {
        return g != nullptr && g->isActiveAndEnabled() && !g->culled() &&
               g->rectTransform() != nullptr && !g->mesh().vertices.empty();
    }

    // A packed sprite's texture coordinates half a texel in on each side (to its middle
    // when it is narrower than a texel).
    static void ClampToSprite(const Image& image, CanvasDrawItem& item) {
        const assets::Sprite* sprite = image.activeSprite();
        const assets::Texture* page = sprite != nullptr ? sprite->texture.get() : nullptr;
        if (page == nullptr || page != item.texture || !sprite->packed() || page->width <= 0 ||
            page->height <= 0) {
            return;
        }
        // Half a texel is taken off each side so that filtering stays within the sprite. On a page
        // 100 texels wide, 0.2 to 0.4 becomes 0.205 to 0.395; a span of 0.2 to 0.204 would cross
        // over, so it collapses to 0.202.
        const math::Vector4 uv = sprite->outerUV();
        auto inset = [](float lo, float hi, float half, float& a, float& b) {
            a = lo + half;
            b = hi - half;
            if (a > b) {
                a = b = (lo + hi) / 2;
            }
        };
        inset(uv.x, uv.z, 0.5f / static_cast<float>(page->width), item.uvClamp.x, item.uvClamp.z);
        inset(uv.y, uv.w, 0.5f / static_cast<float>(page->height), item.uvClamp.y, item.uvClamp.w);
        item.uvClamped = true;
    }

    void Emit(Graphic& g, const Image* image, CanvasDrawItem::Kind kind,
              const math::Matrix4x4& world, float alpha, StencilState stencil) {
        CanvasDrawItem& item = out_.emplace_back(base_);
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
        item.uvClamped = false;
        if (image != nullptr) {
            ClampToSprite(*image, item);
        }
        // Overlay canvases all lie in the screen's pixels: world space is a common plane.
        const math::Matrix4x4 toRoot = checkPlane_ ? toRoot_ * world : world;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        bool planar = true;
        ForEachMapped(toRoot, item.mesh->vertices, [&](const UIVertex&, math::Vector3 p) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
            planar = planar && std::abs(p.z) <= kPlaneSlack;
        });
        // An item can be moved only if these bounds cover it: a mesh leaving the checked plane by
        // more than the slack, or with bounds that are not finite, is marked unbounded and Reorder
        // keeps it in place.
        item.bounds = {x0, y0, x1 - x0, y1 - y0};
        item.bounded = (planar || !checkPlane_) && std::isfinite(x0) && std::isfinite(y0) &&
                       std::isfinite(x1) && std::isfinite(y1);
    }

    // World matrices come from the transforms' own caches: no per-node rebuild.
    void Visit(scene::GameObject* go, float alpha, int depth) {
        if (!go->activeInHierarchy()) {
            return;
        }
        // One pass over the components: a cast per component, not per kind looked for.
        Graphic* graphic = nullptr;
        const Image* image = nullptr;
        const Mask* mask = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* canvasGroup = nullptr;
        for (const auto& component : go->components()) {
            scene::Component* c = component.get();
            const std::uint8_t kind = kinds_.Of(*c);
            if ((kind & UiComponentKinds::kGraphic) != 0) {
                // The first component of each kind counts; later ones are ignored.
                if (graphic == nullptr) {
                    graphic = static_cast<Graphic*>(c);
                    image =
                        (kind & UiComponentKinds::kImage) != 0 ? static_cast<Image*>(c) : nullptr;
                }
            } else if ((kind & UiComponentKinds::kMask) != 0) {
                mask = mask != nullptr ? mask : static_cast<Mask*>(c);
            } else if ((kind & UiComponentKinds::kCanvas) != 0) {
                canvas = canvas != nullptr ? canvas : static_cast<Canvas*>(c);
            } else if ((kind & UiComponentKinds::kCanvasGroup) != 0) {
                canvasGroup = canvasGroup != nullptr ? canvasGroup : static_cast<CanvasGroup*>(c);
            }
        }
        if (canvas != nullptr && canvas != &group_) {
            // Recorded before the test, so that turning overrideSorting on or off is noticed by
            // UpToDate.
            list_.canvases_.push_back(CanvasDrawList::Watch(*canvas, false));
            if (canvas->isActiveAndEnabled() && canvas->overrideSorting) {
                return;  // a group of its own
            }
        }
        if (mask != nullptr) {
            list_.masks_.push_back({mask, mask->showMaskGraphic});
        }
        if (canvasGroup != nullptr) {
            list_.canvasGroups_.push_back(
                {canvasGroup, canvasGroup->alpha, canvasGroup->ignoreParentGroups});
        }
        if (canvasGroup != nullptr && canvasGroup->enabled()) {
            // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25, while a group ignoring
            // its parents starts again from its own 0.5.
            alpha =
                canvasGroup->ignoreParentGroups ? canvasGroup->alpha : alpha * canvasGroup->alpha;
        }
        // Past the depth limit a mask no longer masks: its graphic is drawn like any other, tested
        // against the masks outside it.
        const bool masking =
            mask != nullptr && mask->MaskEnabled() && depth < StencilState::kMaxDepth;
        const int inner = masking ? depth + 1 : depth;
        const bool drawn = Drawable(graphic);
        const scene::Transform* t = go->transform();
        if (drawn) {
            Emit(*graphic, image, CanvasDrawItem::Kind::Graphic, t->localToWorldMatrix(), alpha,
                 masking ? StencilState::WriteMask(inner, mask->showMaskGraphic)
                         : StencilState::TestMasks(depth));
        }
        // Children are drawn after their parent and in sibling order, with alpha and inner passed
        // by value so that siblings do not affect each other.
        for (int i = 0; i < t->childCount(); ++i) {
            Visit(t->GetChild(i)->gameObject(), alpha, inner);
        }
        // The second item for the same graphic comes after the whole subtree, because the
        // descendants test the bits the first one wrote.
        if (masking && drawn) {
            Emit(*graphic, image, CanvasDrawItem::Kind::MaskClear, t->localToWorldMatrix(), alpha,
                 StencilState::ClearMask(inner));
        }
    }

    CanvasDrawList& list_;
    std::vector<CanvasDrawItem>& out_;
    Canvas& group_;
    UiComponentKinds& kinds_;
    CanvasDrawItem base_;
    math::Matrix4x4 toRoot_;
    bool checkPlane_ = false;
};

CanvasDrawList CanvasDrawList::Build() {
    CanvasDrawList list;
    Build(list);
    return list;
}

void CanvasDrawList::Build(CanvasDrawList& list) {
    // Read first: a change made while building shows in the next UpToDate.
    list.generation_ = scene::ChangeGeneration::Current();
    list.items_.clear();
    list.canvases_.clear();
    list.canvasGroups_.clear();
    list.masks_.clear();
    SortedCanvasGroups(list.groups_, list.order_);
    for (std::size_t i = 0; i < list.groups_.size(); ++i) {
        DrawListBuilder(list, *list.groups_[i], static_cast<int>(i)).Run();
    }
    list.Reorder();
}

CanvasDrawList::WatchedCanvas CanvasDrawList::Watch(Canvas& canvas, bool group) {
    WatchedCanvas w;
    w.canvas = &canvas;
    w.group = group;
    w.sortingOrder = canvas.sortingOrder;
    w.overrideSorting = canvas.overrideSorting;
    w.renderMode = static_cast<int>(canvas.renderMode);
    w.camera = canvas.worldCamera.get();
    // A group depends on more than its own fields: the root's mode and camera, the layer value and
    // the alpha from above also fed its items, so they are watched too. For a nested canvas the
    // layer value and parent alpha keep their defaults.
    if (group) {
        w.sortingLayerValue = canvas.renderSortingLayerValue();
        const Canvas* root = canvas.rootCanvas();
        w.renderMode = static_cast<int>(root->renderMode);
        w.camera = root->eventCamera();
        const scene::Transform* parent = canvas.transform()->parent();
        w.parentAlpha = parent != nullptr ? CanvasGroup::EffectiveAlpha(parent->gameObject()) : 1;
    }
    return w;
}

// Repeats reads that Build made and compares them. Public fields such as sortingOrder and alpha
// can be assigned without a setter, so the generation alone would miss them.
bool CanvasDrawList::UpToDate() const {
    // The generation first: while it stands, nothing was destroyed, so every pointer
    // kept below still points at what it was read from.
    if (generation_ == 0 || generation_ != scene::ChangeGeneration::Current()) {
        return false;
    }
    for (const WatchedCanvas& w : canvases_) {
        if (!(Watch(*w.canvas, w.group) == w)) {
            return false;
        }
    }
    for (const WatchedGroup& w : canvasGroups_) {
        const auto* g = static_cast<const CanvasGroup*>(w.group);
        if (g->alpha != w.alpha || g->ignoreParentGroups != w.ignoreParentGroups) {
            return false;
        }
    }
    for (const WatchedMask& w : masks_) {
        if (static_cast<const Mask*>(w.mask)->showMaskGraphic != w.showMaskGraphic) {
            return false;
        }
    }
    for (const CanvasDrawItem& item : items_) {
        if (item.graphic->mainTexture() != item.texture ||
            item.graphic->materialForRendering() != item.material) {
            return false;
        }
    }
    return true;
}

// Gathers items into runs of equal keys, so alternating keys A, B, A, B in separate places become
// A, A, B, B and two batches instead of four. An item joins the latest run with its key if it can
// pass each run in between. The runs are linked lists through next_, with item indices in drawing
// order.
void CanvasDrawList::Reorder() {
    const int n = static_cast<int>(items_.size());
    runs_.clear();
    next_.assign(items_.size(), -1);
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        const CanvasDrawItem& item = items_[static_cast<std::size_t>(i)];
        const BatchKey key = BatchKey::Of(item);
        // Stencil writers and unbounded items keep their place, and nothing later may move ahead
        // of them.
        const bool fixed = !item.bounded || WritesStencil(item.stencil);
        int target = -1;
        // Joining the last run changes no order, so this holds for fixed items as well.
        if (!runs_.empty() && runs_.back().key == key) {
            target = static_cast<int>(runs_.size()) - 1;
        } else if (!fixed) {
            int budget = kOverlapBudget;
            for (int r = static_cast<int>(runs_.size()) - 1; r >= 0; --r) {
                const Run& run = runs_[static_cast<std::size_t>(r)];
                // Bounds of different root canvases may lie in different planes and cannot be
                // compared, so the search ends here.
                if (run.rootCanvas != item.rootCanvas) {
                    break;
                }
                // Equal keys are tested before the barrier: the item goes to the end of that run,
                // so it still draws after the barrier.
                if (run.key == key) {
                    target = r;
                    break;
                }
                if (run.barrier) {
                    break;
                }
                bool blocked = false;
                // The run's combined bounds are a quick test; only when they overlap are the items
                // in the run checked, as this one may fall in a gap between them.
                if (Overlaps(run.bounds, item.bounds)) {
                    for (int j = run.head; j >= 0 && !blocked;
                         j = next_[static_cast<std::size_t>(j)]) {
                        // The budget is shared by the runs searched for this item. Once 512
                        // comparisons are spent the next one counts as an overlap, and the item
                        // starts a run of its own.
                        blocked = --budget < 0 ||
                                  Overlaps(items_[static_cast<std::size_t>(j)].bounds, item.bounds);
                    }
                }
                if (blocked) {
                    break;
                }
            }
        }
        if (target < 0) {
            Run& run = runs_.emplace_back();
            run.key = key;
            run.rootCanvas = item.rootCanvas;
            run.bounds = item.bounds;
            run.head = i;
            run.tail = i;
            run.barrier = fixed;
            continue;
        }
        // Joining the last run is not a move; only an earlier target makes the copying below
        // necessary.
        moved = moved || target + 1 < static_cast<int>(runs_.size());
        Run& run = runs_[static_cast<std::size_t>(target)];
        if (run.rootCanvas != item.rootCanvas) {
            run.rootCanvas = nullptr;  // bounds in two spaces: nothing moves past it
        }
        next_[static_cast<std::size_t>(run.tail)] = i;
        run.tail = i;
        run.barrier = run.barrier || fixed;
        const float x0 = std::min(run.bounds.xMin(), item.bounds.xMin());
        const float y0 = std::min(run.bounds.yMin(), item.bounds.yMin());
        const float x1 = std::max(run.bounds.xMax(), item.bounds.xMax());
        const float y1 = std::max(run.bounds.yMax(), item.bounds.yMax());
        run.bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    if (!moved) {
        return;
    }
    reordered_.clear();
    for (const Run& run : runs_) {
        for (int j = run.head; j >= 0; j = next_[static_cast<std::size_t>(j)]) {
            reordered_.push_back(items_[static_cast<std::size_t>(j)]);
        }
    }
    items_.swap(reordered_);
}

std::vector<CanvasBatch> CanvasDrawList::BuildBatches() const {
    std::vector<CanvasBatch> batches;
    BuildBatches(batches);
    return batches;
}

// Merges neighbouring items only, so the order Reorder left decides how few batches come out. A
// batch starts at item i with zero counts, which the lines below raise for its first item too.
void CanvasDrawList::BuildBatches(std::vector<CanvasBatch>& batches) const {
    batches.clear();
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
}

}  // namespace platform::ui
