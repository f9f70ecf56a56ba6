/*
 * Turns the UI's draw list into GPU batches, each with its matrix, texture, stencil, clip and
 * world-space vertices. FillState runs before FillVertices for each batch, because the vertices'
 * texture coordinates depend on the chosen texture. AppendCanvasBatches builds everything anew for
 * the list it is given. CanvasPass::Build keeps its batches between calls: it refills vertices
 * only when the list or the target size has changed, but refreshes the drawing state each time.
 */
#include "platform/draw/CanvasPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/draw/SceneRenderer.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform::draw {
namespace {

// The clamp comes first, as converting a float beyond the byte's range is undefined. 0.5 gives
// 127.5 + 0.5 = 128, and 1.2 gives 255.
std::uint8_t Byte(float v) {
    // Rounds half up like lround for these non-negative values, without the libm call.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Clip space of a viewport onto clip space of the whole target, since the UI pass draws
// with the target's full viewport.
gpu::Mat4 ViewportInTarget(const math::Rect& px, int width, int height) {
    // Scales by the viewport's share of the target and shifts to its centre. For x 400 and width
    // 400 in a target 800 wide, the scale is 0.5 and the shift (800 + 400) / 800 - 1 = 0.5, so
    // clip x from -1 to 1 lands on 0 to 1. Width and height must not be zero.
    gpu::Mat4 r;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    r.at(0, 0) = px.width / w;
    r.at(1, 1) = px.height / h;
    r.at(0, 3) = (2 * px.x + px.width) / w - 1;
    r.at(1, 3) = (2 * px.y + px.height) / h - 1;
    return r;
}

// A disabled stencil gives the default gpu state. The enums are mapped case by case, so their
// numeric values need not agree; a compare other than Equal becomes Always.
gpu::StencilState Stencil(const ui::StencilState& s) {
    gpu::StencilState out;
    if (!s.enabled) {
        return out;
    }
    out.op = gpu::StencilState::Op::Custom;
    out.ref = s.ref;
    out.readMask = s.readMask;
    out.writeMask = s.writeMask;
    out.compare = s.compare == ui::StencilState::Compare::Equal
                      ? gpu::StencilState::Compare::Equal
                      : gpu::StencilState::Compare::Always;
    switch (s.pass) {
        case ui::StencilState::Op::Keep:
            out.pass = gpu::StencilState::Pass::Keep;
            break;
        case ui::StencilState::Op::Replace:
            out.pass = gpu::StencilState::Pass::Replace;
            break;
        case ui::StencilState::Op::Zero:
            out.pass = gpu::StencilState::Pass::Zero;
            break;
    }
    return out;
}

// The clip rect (in the root canvas's space) as the target's pixels it covers.
math::Rect ClipPixels(const ui::CanvasDrawItem& item, const gpu::Mat4& viewProjection, int width,
                      int height) {
    const math::Rect r = item.clipRect;
    const math::Matrix4x4 toWorld = item.rootCanvas != nullptr
                                        ? item.rootCanvas->transform()->localToWorldMatrix()
                                        : math::Matrix4x4{};
    // The bounds start inverted, so the first corner sets all four.
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = x1;
    // All four corners are projected, since a rotated canvas or camera can turn the rect; the
    // result is the upright box around them.
    for (const math::Vector2 c :
         {math::Vector2{r.xMin(), r.yMin()}, math::Vector2{r.xMin(), r.yMax()},
          math::Vector2{r.xMax(), r.yMax()}, math::Vector2{r.xMax(), r.yMin()}}) {
        const math::Vector3 ndc =
            viewProjection.TransformPoint(toWorld.MultiplyPoint3x4({c.x, c.y, 0}));
        // From -1..1 to pixels: an ndc.x of 0.5 on a target 800 wide gives 1.5 * 0.5 * 800 = 600.
        const float px = (ndc.x + 1) * 0.5f * static_cast<float>(width);
        const float py = (ndc.y + 1) * 0.5f * static_cast<float>(height);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Sets what batch draws with for one draw-list batch, its vertices left alone: what
// follows the cameras and the texture cache from frame to frame.
void FillState(const ui::CanvasDrawList& list, const ui::CanvasBatch& b, TextureCache& textures,
               int width, int height, gpu::DrawBatch& batch) {
    const auto& items = list.items();
    const ui::BatchKey& key = b.key;
    if (key.camera != nullptr && !key.overlay) {
        const auto view = SceneRenderer::ViewOf(*key.camera, width, height);
        // The camera's projection applies first, then the move from its viewport into the target.
        batch.viewProjection = ViewportInTarget(view.pixels, width, height) * view.viewProjection;
    } else {
        // Screen-space canvases: world units are pixels.
        batch.viewProjection =
            gpu::Mat4::PixelSpace(static_cast<float>(width), static_cast<float>(height));
    }
    batch.texture = key.texture != nullptr ? &textures.Get(*key.texture) : nullptr;
    batch.stencil = Stencil(key.stencil);
    // The batch has a single switch for colour: a mask of 0 turns colour writing off, and other
    // masks turn it on.
    batch.colorWrite = key.stencil.colorWriteMask != 0;
    // Reset first, because CanvasPass reuses its batches and an earlier clip would otherwise stay.
    batch.clip = false;
    batch.clipRect = {};
    batch.clipSoftnessX = 0;
    batch.clipSoftnessY = 0;
    if (!key.clipEnabled) {
        return;
    }
    const int end = std::min(b.firstItem + b.itemCount, static_cast<int>(items.size()));
    for (int i = std::max(b.firstItem, 0); i < end; ++i) {
        const ui::CanvasDrawItem& item = items[static_cast<std::size_t>(i)];
        if (item.mesh == nullptr) {
            continue;
        }
        // The first item with a mesh sets the clip for the whole batch, and the return below ends
        // the search. This relies on a batch's items sharing one clip. If no item has a mesh, clip
        // stays false.
        batch.clip = true;
        batch.clipRect = ClipPixels(item, batch.viewProjection, width, height);
        // Softness is in the canvas's units: scaled as the clip rect was.
        const math::Rect& units = item.clipRect;
        // A softness of 10 in a rect 200 units wide that covers 400 pixels becomes 20 pixels. The
        // width test also keeps an empty rect from dividing by zero.
        if (units.width > 0 && item.clipSoftness.x > 0) {
            batch.clipSoftnessX = item.clipSoftness.x * batch.clipRect.width / units.width;
        }
        if (units.height > 0 && item.clipSoftness.y > 0) {
            batch.clipSoftnessY = item.clipSoftness.y * batch.clipRect.height / units.height;
        }
        return;
    }
}

// Refills batch's vertices and indices (their storage kept) from one draw-list batch,
// in world space; FillState first, for the texture's filtering.
void FillVertices(const ui::CanvasDrawList& list, const ui::CanvasBatch& b, gpu::DrawBatch& batch) {
    const auto& items = list.items();
    batch.vertices.clear();
    batch.indices.clear();
    batch.vertices.reserve(static_cast<std::size_t>(b.vertexCount));
    batch.indices.reserve(static_cast<std::size_t>(b.indexCount));
    const int end = std::min(b.firstItem + b.itemCount, static_cast<int>(items.size()));
    for (int i = std::max(b.firstItem, 0); i < end; ++i) {
        const ui::CanvasDrawItem& item = items[static_cast<std::size_t>(i)];
        if (item.mesh == nullptr) {
            continue;
        }
        const std::size_t count = item.mesh->vertices.size();
        // Mesh indices count from the mesh's own first vertex, so base shifts them into the batch:
        // after an item with 4 vertices, the next item's index 2 becomes 6.
        const auto base = static_cast<std::uint32_t>(batch.vertices.size());
        const math::Color& tint = item.colorMultiplier;
        const math::Matrix4x4& m = item.localToWorld;
        // Point sampling reads whole texels: only filtered sampling needs the clamp.
        const bool clampUv = item.uvClamped && batch.texture != nullptr &&
                             batch.texture->filter() == gpu::TextureFilter::Linear;
        // The infinite box lets the clamp below serve both cases, leaving coordinates as they are
        // when no clamp is wanted. x and y hold the lower limits, z and w the upper ones.
        const math::Vector4 uvBox =
            clampUv ? item.uvClamp : math::Vector4{-INFINITY, -INFINITY, INFINITY, INFINITY};
        // Positions go through the item's own matrix here, so items with different transforms can
        // share one batch and one viewProjection.
        ui::ForEachMapped(m, item.mesh->vertices, [&](const ui::UIVertex& v, math::Vector3 p) {
            const float u = std::clamp(v.uv0.x, uvBox.x, uvBox.z);
            const float w = std::clamp(v.uv0.y, uvBox.y, uvBox.w);
            batch.vertices.push_back({p.x, p.y, p.z, u, w, Byte(v.color.r * tint.r),
                                      Byte(v.color.g * tint.g), Byte(v.color.b * tint.b),
                                      Byte(v.color.a * tint.a)});
        });
        const auto& idx = item.mesh->indices;
        // The t + 2 bound drops an incomplete last triangle. A triangle with an index past the
        // mesh's vertices is left out whole; shifted by base, it could otherwise reach another
        // item's vertices or none at all.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            if (idx[t] < count && idx[t + 1] < count && idx[t + 2] < count) {
                batch.indices.push_back(base + idx[t]);
                batch.indices.push_back(base + idx[t + 1]);
                batch.indices.push_back(base + idx[t + 2]);
            }
        }
    }
}

}  // namespace

void AppendCanvasBatches(const ui::CanvasDrawList& list, TextureCache& textures, int width,
                         int height, std::vector<gpu::DrawBatch>& out) {
    for (const ui::CanvasBatch& b : list.BuildBatches()) {
        // Appends after what out already holds. The reference is good only until the next
        // emplace_back, which may move the storage.
        gpu::DrawBatch& batch = out.emplace_back();
        FillState(list, b, textures, width, height, batch);
        FillVertices(list, b, batch);
    }
}

void CanvasPass::Build(TextureCache& textures, int width, int height) {
    // An unchanged UI keeps its batches' vertices; cameras may have moved and textures
    // been uploaded anew, so what the batches draw with is read every frame.
    const bool keep = width == width_ && height == height_ && list_.UpToDate();
    if (!keep) {
        // The list and its batches are rebuilt together, because a batch's item range refers to
        // positions in list_.
        ui::CanvasDrawList::Build(list_);
        list_.BuildBatches(listBatches_);
        width_ = width;
        height_ = height;
        ++rebuilds_;
    }
    // The vectors below only grow. When a UI goes from 10 batches to 6, the last four stay with
    // their storage for later use, and used_ says how many count.
    used_ = listBatches_.size();
    if (batches_.size() < used_) {
        batches_.resize(used_);
    }
    if (cameras_.size() < used_) {
        cameras_.resize(used_);
    }
    for (std::size_t i = 0; i < used_; ++i) {
        const ui::BatchKey& key = listBatches_[i].key;
        // Null for an overlay batch even if its key names a camera, the same choice FillState
        // makes for the matrix.
        cameras_[i] = key.overlay ? nullptr : key.camera;
        gpu::DrawBatch& batch = batches_[i];
        FillState(list_, listBatches_[i], textures, width, height, batch);
        if (!keep) {
            FillVertices(list_, listBatches_[i], batch);
            // A new number goes with refilled vertices, while a kept batch retains its old one, so
            // equal numbers mean unchanged vertices.
            batch.contentGeneration = gpu::DrawBatch::NewContentGeneration();
        }
    }
}

}  // namespace platform::draw
