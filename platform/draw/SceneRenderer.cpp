/*
 * Turns the current world into draw calls for one frame. Render lists the enabled cameras and
 * sorts them by depth, then for each one DrawCamera collects, sorts and batches its sprites and
 * DrawCanvases adds the canvas batches that go with it. The camera list must be complete before
 * the canvases are drawn, since it decides which camera a canvas follows. Working vectors are
 * shared between cameras and frames, so one camera's sprite batches are overwritten by the next
 * and have to be drawn before DrawCamera returns. Batches hold raw pointers to cached textures,
 * which is why the cache is swept last.
 */
#include "platform/draw/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform::draw {
namespace {

using render::Camera;
using render::SpriteRenderer;

// Maps a colour channel to 0..255: 0.5 gives 127.5 + 0.5 = 128. The clamp holds 1.2 at 255, as
// casting a float beyond the byte's range is undefined.
std::uint8_t Byte(float v) {
    // Rounds half up like lround for these non-negative values, without the libm call.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The sort keys of one visible sprite, worked out once so that the comparator does no transform or
// layer lookups.
struct SpriteItem {
    SpriteRenderer* renderer;
    int layerValue;
    // Depth along the camera's view axis, not the straight-line distance.
    float distance;
    // Place in visiting order; it breaks the last ties because std::sort is not stable.
    std::size_t treeIndex;
};

// Calls visit for each T on the objects the tree walk yields, root by root, and does nothing
// without a world. Both vectors are the caller's storage and are being iterated while visit runs,
// so visit must not change them.
template <class T, class F>
void ForEachActive(std::vector<scene::GameObject*>& roots, std::vector<T*>& found, F&& visit) {
    scene::World* world = scene::World::CurrentOrNull();
    if (world == nullptr) {
        return;
    }
    world->AllRoots(roots);
    for (scene::GameObject* root : roots) {
        root->ForEachInTree(
            [&](scene::GameObject& go) {
                found.clear();
                go.GetComponents(found);
                for (T* c : found) {
                    visit(c);
                }
            },
            false);
    }
}

// The sprite's corners in world space, lower-left, upper-left, upper-right, lower-right,
// around its pivot, with their texture coordinates.
bool SpriteQuad(const SpriteRenderer& r, gpu::GpuVertex (&quad)[4]) {
    const assets::Sprite* sprite = r.sprite.get();
    const assets::Texture* texture = sprite != nullptr ? sprite->texture.get() : nullptr;
    // The caller relies on true meaning that sprite and texture both exist, since it dereferences
    // them next without a check.
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) {
        return false;
    }
    const math::Rect px = sprite->rect;
    // A zero would divide by zero below and a negative value would turn the quad around, so 100
    // pixels per unit stands in.
    const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    const math::Vector2 pivot = sprite->pivot();
    // The pivot is in pixels from the rect's lower-left corner and becomes the local origin: width
    // 64, pivot 16 and 100 pixels per unit give x0 = -0.16 and x1 = 0.48.
    const float x0 = -pivot.x / ppu;
    const float x1 = (px.width - pivot.x) / ppu;
    const float y0 = -pivot.y / ppu;
    const float y1 = (px.height - pivot.y) / ppu;
    const math::Vector4 outer = sprite->outerUV();  // uMin, vMin, uMax, vMax
    float u0 = outer.x;
    float u1 = outer.z;
    float v0 = outer.y;
    float v1 = outer.w;
    // Flipping exchanges texture coordinates only; the corners, and so the triangles' winding,
    // stay as they are.
    if (r.flipX) {
        std::swap(u0, u1);
    }
    if (r.flipY) {
        std::swap(v0, v1);
    }
    // The two arrays run in the same corner order, which the index pattern in DrawCamera also
    // depends on.
    const math::Vector3 local[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    const scene::Transform* t = r.transform();
    for (int i = 0; i < 4; ++i) {
        const math::Vector3 w = t->TransformPoint(local[i]);
        quad[i] = {w.x,
                   w.y,
                   w.z,
                   uv[i][0],
                   uv[i][1],
                   Byte(r.color.r),
                   Byte(r.color.g),
                   Byte(r.color.b),
                   Byte(r.color.a)};
    }
    return true;
}

// A sprite cut out of an atlas page, sampled with filtering, keeps its texture
// coordinates half a texel inside its rect so that its neighbours do not bleed in.
void ClampToSprite(const assets::Sprite& sprite, const gpu::GpuTexture& texture,
                   gpu::GpuVertex (&quad)[4]) {
    const assets::Texture* page = sprite.texture.get();
    // Only a packed sprite has neighbours on its page, and only linear filtering reads across
    // texel borders, so other quads keep their exact coordinates.
    if (!sprite.packed() || texture.filter() != gpu::TextureFilter::Linear || page == nullptr ||
        page->width <= 0 || page->height <= 0) {
        return;
    }
    const math::Vector4 uv = sprite.outerUV();
    // Moves both ends inwards. On a page 1000 texels wide, half is 0.0005, so 0.2..0.4 becomes
    // 0.2005..0.3995. A range thinner than one texel would cross over, and std::clamp needs low <=
    // high, so both ends then meet in the middle.
    auto inset = [](float lo, float hi, float half) {
        const float a = lo + half;
        const float b = hi - half;
        return a <= b ? std::pair{a, b} : std::pair{(lo + hi) / 2, (lo + hi) / 2};
    };
    const auto [u0, u1] = inset(uv.x, uv.z, 0.5f / static_cast<float>(page->width));
    const auto [v0, v1] = inset(uv.y, uv.w, 0.5f / static_cast<float>(page->height));
    // Clamping each coordinate, rather than assigning the ends by corner, also works for flipped
    // quads.
    for (gpu::GpuVertex& v : quad) {
        v.u = std::clamp(v.u, u0, u1);
        v.v = std::clamp(v.v, v0, v1);
    }
}

// True when all four corners lie beyond one edge of the clip volume.
bool OutsideView(const gpu::Mat4& viewProjection, const gpu::GpuVertex (&quad)[4]) {
    // One corner may count towards several edges. Comparing against w without dividing by it keeps
    // the tests valid for corners behind a perspective camera, where w is negative.
    int left = 0, right = 0, below = 0, above = 0, behind = 0, beyond = 0;
    for (const auto& v : quad) {
        float clip[4];
        for (int row = 0; row < 4; ++row) {
            // The position is taken as (x, y, z, 1), so the last column is added unscaled.
            clip[row] = viewProjection.at(row, 0) * v.x + viewProjection.at(row, 1) * v.y +
                        viewProjection.at(row, 2) * v.z + viewProjection.at(row, 3);
        }
        const float w = clip[3];
        left += clip[0] < -w;
        right += clip[0] > w;
        below += clip[1] < -w;
        above += clip[1] > w;
        behind += clip[2] < -w;
        beyond += clip[2] > w;
    }
    // All four corners must fail the same edge: a quad with two corners left of the view and two
    // right of it may cover the whole screen. Some quads that miss the view near its corners are
    // therefore kept.
    return left == 4 || right == 4 || below == 4 || above == 4 || behind == 4 || beyond == 4;
}

}  // namespace

// Defined here so that the header needs only a declaration. The root list serves both the camera
// walk and the sprite walk, which never run at the same time.
struct SceneRenderer::Scratch {
    std::vector<scene::GameObject*> roots;
    std::vector<Camera*> foundCameras;
    std::vector<SpriteRenderer*> foundSprites;
    std::vector<SpriteItem> items;
    std::vector<gpu::DrawBatch> spriteBatches;  // the first spriteBatchCount are drawn
    // Batches past this count keep their vertex storage for a later camera or frame that needs
    // more of them.
    std::size_t spriteBatchCount = 0;
};

// The constructor, destructor and moves are defined here because unique_ptr needs the complete
// Scratch type to delete it.
SceneRenderer::SceneRenderer() : scratch_(std::make_unique<Scratch>()) {}
SceneRenderer::~SceneRenderer() = default;
// A moved-from renderer has no scratch storage left, so it may only be destroyed or assigned to.
SceneRenderer::SceneRenderer(SceneRenderer&&) noexcept = default;
SceneRenderer& SceneRenderer::operator=(SceneRenderer&&) noexcept = default;

// Each edge is clamped on its own, so a rect reaching outside the target is cut: x from 0.5 to
// 1.25 on a target 800 wide gives pixels 400 to 800.
SceneRenderer::CameraView SceneRenderer::ViewOf(const Camera& camera, int width, int height) {
    const float x0 = std::clamp(camera.rect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(camera.rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(camera.rect.xMax(), 0.0f, 1.0f);
    const float y1 = std::clamp(camera.rect.yMax(), 0.0f, 1.0f);
    CameraView view;
    view.pixels = {x0 * width, y0 * height, (x1 - x0) * width, (y1 - y0) * height};
    // Taken from the clamped viewport. An empty height gets 1 to avoid dividing by zero;
    // DrawCamera skips such a view anyway.
    const float aspect = view.pixels.height > 0 ? view.pixels.width / view.pixels.height : 1.0f;
    // The horizontal size follows from the vertical one to keep units square: orthographicSize 5
    // on 1600 by 900 pixels gives 5 * 1.778 = 8.89.
    const gpu::Mat4 projection =
        camera.orthographic
            ? gpu::Mat4::Orthographic(camera.orthographicSize * aspect, camera.orthographicSize,
                                      camera.nearClipPlane, camera.farClipPlane)
            : gpu::Mat4::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane,
                                     camera.farClipPlane);
    const scene::Transform* t = camera.transform();
    // The view applies first and the projection second, as vectors are multiplied on the right.
    view.viewProjection = projection * gpu::Mat4::View(t->position(), t->rotation());
    return view;
}

void SceneRenderer::Render(gpu::GpuDevice& device, int width, int height) {
    cameras_.clear();
    ForEachActive<Camera>(scratch_->roots, scratch_->foundCameras, [&](Camera* c) {
        if (c->isActiveAndEnabled()) {
            cameras_.push_back(c);
        }
    });
    // By depth, ties in tree order: an insertion sort is stable without the buffer
    // stable_sort allocates.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        const Camera* c = cameras_[i];
        std::size_t j = i;
        // The strict comparison stops at an equal depth, so depths 1, 0, 1 become 0, 1, 1 with the
        // two ones still in tree order.
        for (; j > 0 && c->depth < cameras_[j - 1]->depth; --j) {
            cameras_[j] = cameras_[j - 1];
        }
        cameras_[j] = c;
    }
    if (drawCanvases_) {
        // Built once, ahead of the loop, because every camera picks its share from the same
        // batches.
        canvases_.Build(textures_, width, height);
    }
    for (const Camera* camera : cameras_) {
        DrawCamera(device, *camera, width, height);
        if (drawCanvases_) {
            DrawCanvases(device, camera, width, height);
        }
    }
    if (drawCanvases_) {
        // Null picks up what no camera took: canvases without a camera and those whose camera is
        // not in this frame's list.
        DrawCanvases(device, nullptr, width, height);
    }
    if (uiPass_) {
        batches_.clear();
        uiPass_(batches_, width, height);
        // The last camera may have left a smaller viewport behind.
        device.SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
        device.Draw(batches_);
    }
    // By now the frame's draws are issued, so dropping textures cannot pull one from under a batch
    // still to be drawn.
    textures_.Sweep();
}

void SceneRenderer::DrawCanvases(gpu::GpuDevice& device, const Camera* camera, int width,
                                 int height) {
    const auto batches = canvases_.batches();
    const auto seenBy = canvases_.cameras();
    // A batch goes with its camera when that camera drew this frame, else over them all.
    auto drawnWith = [&](std::size_t i) -> const Camera* {
        // The camera pointer is only compared, not followed, when looking it up in this frame's
        // list.
        const Camera* c = seenBy[i];
        return c != nullptr && std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end()
                   ? c
                   : nullptr;
    };
    bool viewportSet = false;
    for (std::size_t i = 0; i < batches.size();) {
        if (drawnWith(i) != camera) {
            ++i;
            continue;
        }
        // Neighbouring batches go to the device in one Draw call, in their order. With batches
        // seen by A, A, none, A, camera A draws 0..1 and then 3, and the final null pass draws 2.
        std::size_t end = i + 1;
        while (end < batches.size() && drawnWith(end) == camera) {
            ++end;
        }
        if (!viewportSet) {
            // Camera canvases carry their viewport in their matrices.
            device.SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
            viewportSet = true;
        }
        device.Draw(batches.subspan(i, end - i));
        i = end;
    }
}

void SceneRenderer::RenderCamera(gpu::GpuDevice& device, const Camera& camera,
                                 gpu::RenderTarget& target) {
    // Holds the target bound for this scope and gives the former one back on leaving it. Only
    // sprites are drawn here: canvases, the UI pass and the texture sweep belong to Render.
    const gpu::RenderTarget::Binding bound(target);
    DrawCamera(device, camera, target.width(), target.height());
}

void SceneRenderer::DrawCamera(gpu::GpuDevice& device, const Camera& camera, int width,
                               int height) {
    const CameraView view = ViewOf(camera, width, height);
    // An empty viewport clears nothing either.
    if (view.pixels.width <= 0 || view.pixels.height <= 0) {
        return;
    }
    // Must come before Clear, which confines itself to the viewport last set.
    device.SetViewport(view.pixels);
    switch (camera.clearFlags) {
        // Skybox fills with the background colour, just as SolidColor does.
        case render::CameraClearFlags::Skybox:
        case render::CameraClearFlags::SolidColor:
            device.Clear(true, camera.backgroundColor, true, true);
            break;
        // Keeps the colours of earlier cameras so that this one draws on top of them.
        case render::CameraClearFlags::Depth:
            device.Clear(false, {}, true, true);
            break;
        case render::CameraClearFlags::Nothing:
            break;
    }

    const scene::Transform* eye = camera.transform();
    const math::Quaternion toView = math::Quaternion::Inverse(eye->rotation());
    std::vector<SpriteItem>& items = scratch_->items;
    items.clear();
    ForEachActive<SpriteRenderer>(scratch_->roots, scratch_->foundSprites, [&](SpriteRenderer* r) {
        const int layer = r->gameObject()->layer();
        // The range check comes before the shift, which is undefined outside 0..31. Layer 5 is
        // seen when the mask has bit 32 set.
        if (!r->enabled || layer < 0 || layer >= 32 || (camera.cullingMask & (1 << layer)) == 0) {
            return;
        }
        // Rotating the offset into the camera's frame leaves depth in z: a sprite 10 ahead and 50
        // to the side has distance 10.
        const float distance = (toView * (r->transform()->position() - eye->position())).z;
        items.push_back({r, render::SortingLayer::GetLayerValueFromID(r->sortingLayerID()),
                         distance, items.size()});
    });
    // Unique tree indices make the order total, so sprites that tie on everything else do not
    // change places between frames.
    std::sort(items.begin(), items.end(), [](const SpriteItem& a, const SpriteItem& b) {
        if (a.layerValue != b.layerValue) {
            return a.layerValue < b.layerValue;
        }
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.treeIndex < b.treeIndex;
    });

    std::vector<gpu::DrawBatch>& pool = scratch_->spriteBatches;
    std::size_t& used = scratch_->spriteBatchCount;
    used = 0;
    for (const SpriteItem& item : items) {
        gpu::GpuVertex quad[4];
        // The quad is filled only when SpriteQuad succeeds, so the view test has to come second.
        if (!SpriteQuad(*item.renderer, quad) || OutsideView(view.viewProjection, quad)) {
            continue;
        }
        const gpu::GpuTexture* texture = &textures_.Get(*item.renderer->sprite->texture.get());
        ClampToSprite(*item.renderer->sprite.get(), *texture, quad);
        // Neighbours in the drawing order that share a texture share a draw call.
        if (used == 0 || pool[used - 1].texture != texture) {
            // The pool grows only when all its batches are in use. Growing may move them, so the
            // reference is taken afterwards.
            if (pool.size() == used) {
                pool.emplace_back();
            }
            gpu::DrawBatch& batch = pool[used++];
            // Clearing keeps the capacity. The content generation is left at 0, so the device
            // streams these vertices on each draw.
            batch.vertices.clear();
            batch.indices.clear();
            batch.texture = texture;
            batch.viewProjection = view.viewProjection;
        }
        gpu::DrawBatch& batch = pool[used - 1];
        // Indices count from the start of the batch: the third sprite has base 8 and adds 8, 9, 10
        // and 8, 10, 11.
        const auto base = static_cast<std::uint32_t>(batch.vertices.size());
        batch.vertices.insert(batch.vertices.end(), std::begin(quad), std::end(quad));
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            batch.indices.push_back(base + i);
        }
    }
    // Limited to the used part, as later pool entries still hold triangles from earlier draws.
    device.Draw(std::span<const gpu::DrawBatch>(pool.data(), used));
}

}  // namespace platform::draw
