#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/ui/CanvasOrder.h"
#include "platform/ui/VertexHelper.h"

namespace platform::assets {
class Material;
class Texture;
}  // namespace platform::assets
namespace platform::render {
class Camera;
}

namespace platform::ui {

class Canvas;
class Graphic;

// What a draw does to the stencil buffer and whether it writes colour.
struct StencilState {
    enum class Compare : std::uint8_t { Always = 0, Equal = 1 };
    enum class Op : std::uint8_t { Keep = 0, Replace = 1, Zero = 2 };
    // The stencil holds this many nested masks; deeper masks mask nothing more.
    static constexpr int kMaxDepth = 8;

    bool enabled = false;
    std::uint8_t ref = 0;
    std::uint8_t readMask = 255;
    std::uint8_t writeMask = 255;
    Compare compare = Compare::Always;
    Op pass = Op::Keep;
    std::uint8_t colorWriteMask = 15;  // RGBA bits; 0 writes the stencil alone

    // A mask graphic at depth (1 for the outermost) writes its bit where the masks above
    // passed.
    static StencilState WriteMask(int depth, bool showGraphic);
    // A graphic inside depth masks draws where all of them wrote.
    static StencilState TestMasks(int depth);
    // After a mask's children: its bit is taken back where it wrote it, no colour.
    static StencilState ClearMask(int depth);
    bool operator==(const StencilState&) const = default;
};

// One draw of the UI, in drawing order.
struct CanvasDrawItem {
    enum class Kind : std::uint8_t { Graphic = 0, MaskClear = 1 };
    Kind kind = Kind::Graphic;
    Graphic* graphic = nullptr;
    const UIMesh* mesh = nullptr;  // the graphic's mesh as last built, in its rect's space
    math::Matrix4x4 localToWorld;
    // The mesh's extent in the root canvas's plane (world space, the screen's pixels, for
    // overlay canvases), for moving items past each other.
    math::Rect bounds;
    // False when the mesh leaves the root canvas's plane under a camera: its place on
    // screen is not known from bounds, so it is never moved past.
    bool bounded = true;
    assets::Texture* texture = nullptr;    // none: plain colour
    assets::Material* material = nullptr;  // none: the default UI material
    // A sprite cut out of a larger page: its texture coordinates (xMin, yMin, xMax, yMax)
    // half a texel in, which filtered sampling stays within so that the neighbours on
    // the page do not bleed in at its edges.
    bool uvClamped = false;
    math::Vector4 uvClamp;
    // Multiplies the vertex colours: the canvas groups' alpha, without rebuilding meshes.
    math::Color colorMultiplier = math::Color::white();
    bool clipEnabled = false;
    math::Rect clipRect;  // in the root canvas's space
    math::Vector2 clipSoftness;
    StencilState stencil;
    Canvas* canvas = nullptr;          // the canvas whose sorting it draws in
    Canvas* rootCanvas = nullptr;      // the root canvas, whose space the clip rect is in
    render::Camera* camera = nullptr;  // none: overlay or pixels
    bool overlay = false;
    int sortingLayer = 0;  // position of the sorting layer in drawing order
    int sortingOrder = 0;
    int renderOrder = 0;  // the canvas's sorting group among those drawn
};

// A matrix that keeps a canvas's plane (z reaches neither x nor y, nor x and y z: no
// turn out of the plane, no perspective) applied with the few products it needs. Its
// results are MultiplyPoint3x4's to the bit: the terms left out are exact zeros.
class PlanarMap {
  public:
    static bool Fits(const math::Matrix4x4& m) {
        return m.m(0, 2) == 0 && m.m(1, 2) == 0 && m.m(2, 0) == 0 && m.m(2, 1) == 0;
    }
    explicit PlanarMap(const math::Matrix4x4& m)
        : a_(m.m(0, 0)),
          b_(m.m(0, 1)),
          c_(m.m(0, 3)),
          d_(m.m(1, 0)),
          e_(m.m(1, 1)),
          f_(m.m(1, 3)),
          g_(m.m(2, 2)),
          h_(m.m(2, 3)) {}
    math::Vector3 operator()(math::Vector3 p) const {
        return {a_ * p.x + b_ * p.y + c_, d_ * p.x + e_ * p.y + f_, g_ * p.z + h_};
    }

  private:
    float a_, b_, c_, d_, e_, f_, g_, h_;
};

// Calls each(point mapped by m) for every vertex, through PlanarMap when m fits it.
template <class Each>
void ForEachMapped(const math::Matrix4x4& m, const std::vector<UIVertex>& vertices, Each&& each) {
    if (PlanarMap::Fits(m)) {
        const PlanarMap map(m);
        for (const UIVertex& v : vertices) {
            each(v, map(v.position));
        }
        return;
    }
    for (const UIVertex& v : vertices) {
        each(v, m.MultiplyPoint3x4(v.position));
    }
}

// What a renderer needs equal to draw items in one call.
struct BatchKey {
    assets::Texture* texture = nullptr;
    assets::Material* material = nullptr;
    bool clipEnabled = false;
    math::Rect clipRect;
    math::Vector2 clipSoftness;
    StencilState stencil;
    render::Camera* camera = nullptr;
    bool overlay = false;

    static BatchKey Of(const CanvasDrawItem& item);
    bool operator==(const BatchKey&) const = default;
};

// Consecutive items of one key (of items() as reordered by Build).
struct CanvasBatch {
    BatchKey key;
    int firstItem = 0;
    int itemCount = 0;
    int vertexCount = 0;
    int indexCount = 0;
};

// The UI of the current world as the renderer draws it: the active canvases' sorting
// groups in drawing order (see SortedCanvasGroups), each group's graphics in hierarchy
// order, masks bracketing what they mask. Built from the meshes the canvas stage
// rebuilt; graphics culled by a mask, disabled or with an empty mesh draw nothing.
//
// So that alternating textures (a frame, its icon, its count, the next cell) do not cost
// a draw call each, an item moves back to the nearest earlier run of its key when it
// overlaps nothing drawn in between: what is on top stays on top. Items that write the
// stencil never move, nor does anything move past them or across root canvases.
class CanvasDrawList {
  public:
    // The renderer calls it in the Render stage.
    static CanvasDrawList Build();
    // The same into list, reusing its storage: an unchanged frame allocates nothing.
    static void Build(CanvasDrawList& list);

    const std::vector<CanvasDrawItem>& items() const { return items_; }
    // Whether building again now would give this same list: nothing moved the scene's
    // change generation since it was built (meshes, transforms, hierarchy, enabled and
    // active states, clipping) and none of the plain fields it read changed (a canvas's
    // sorting, render mode and camera, a canvas group's alpha, a mask's showMaskGraphic,
    // a graphic's texture and material). Never true for a list not built yet.
    bool UpToDate() const;
    // Merges consecutive items with equal keys.
    std::vector<CanvasBatch> BuildBatches() const;
    void BuildBatches(std::vector<CanvasBatch>& out) const;

  private:
    struct Run {
        BatchKey key;
        Canvas* rootCanvas = nullptr;
        math::Rect bounds;  // of all its items
        bool barrier = false;
        int head = -1;
        int tail = -1;
    };
    // What the list read from fields that change without notice, as it read them.
    struct WatchedCanvas {
        Canvas* canvas = nullptr;
        bool group = false;  // a sorting group's own canvas, else one met inside a group
        int sortingOrder = 0;
        int sortingLayerValue = 0;
        bool overrideSorting = false;
        int renderMode = 0;
        render::Camera* camera = nullptr;
        float parentAlpha = 1;  // the groups above it, for a sorting group
        bool operator==(const WatchedCanvas&) const = default;
    };
    struct WatchedGroup {
        const void* group = nullptr;  // a CanvasGroup
        float alpha = 1;
        bool ignoreParentGroups = false;
        bool operator==(const WatchedGroup&) const = default;
    };
    struct WatchedMask {
        const void* mask = nullptr;  // a Mask
        bool showMaskGraphic = true;
        bool operator==(const WatchedMask&) const = default;
    };
    static WatchedCanvas Watch(Canvas& canvas, bool group);
    void Reorder();

    std::uint64_t generation_ = 0;  // the change generation it was built at; 0: never
    std::vector<WatchedCanvas> canvases_;
    std::vector<WatchedGroup> canvasGroups_;
    std::vector<WatchedMask> masks_;
    std::vector<CanvasDrawItem> items_;
    // Scratch kept between builds.
    std::vector<Canvas*> groups_;
    CanvasOrderScratch order_;
    std::vector<Run> runs_;
    std::vector<int> next_;
    std::vector<CanvasDrawItem> reordered_;
    friend class DrawListBuilder;
};

}  // namespace platform::ui
