#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/draw/TextureCache.h"
#include "platform/gpu/DrawBatch.h"
#include "platform/ui/CanvasDrawList.h"

namespace platform::render {
class Camera;
}

namespace platform::draw {

// The UI's draw list as device batches for a target of this size, one per draw-list
// batch: meshes carried into world space by their matrices, colours multiplied by the
// canvas groups' alpha, screen-space canvases in pixels, camera canvases through their
// camera's projection and viewport, clip rects as scissors in target pixels, masks as
// stencil states. Items without a mesh draw nothing.
void AppendCanvasBatches(const ui::CanvasDrawList& list, TextureCache& textures, int width,
                         int height, std::vector<gpu::DrawBatch>& out);

// The same pass kept from frame to frame: the draw list, its batches and the device
// batches' vertex storage are reused, so an unchanged UI allocates nothing per frame.
// While the draw list is up to date (CanvasDrawList::UpToDate) and the target keeps its
// size, nothing is rebuilt: the batches keep their vertices and content generations
// (so the device may keep them on the GPU), and only their matrices, clip pixels and
// textures are read again.
class CanvasPass {
  public:
    // Builds the current world's UI for a target of this size.
    void Build(TextureCache& textures, int width, int height);
    // How many times Build made the list and the batches' vertices anew.
    std::uint64_t rebuilds() const { return rebuilds_; }
    // This frame's device batches, in drawing order (valid until the next Build).
    std::span<const gpu::DrawBatch> batches() const { return {batches_.data(), used_}; }
    // The camera each of batches() is seen through; none for overlay and pixel canvases.
    std::span<render::Camera* const> cameras() const { return {cameras_.data(), used_}; }
    const ui::CanvasDrawList& list() const { return list_; }

  private:
    ui::CanvasDrawList list_;
    std::vector<ui::CanvasBatch> listBatches_;
    std::vector<gpu::DrawBatch> batches_;  // the first used_ are this frame's
    std::vector<render::Camera*> cameras_;
    std::size_t used_ = 0;
    int width_ = -1;
    int height_ = -1;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace platform::draw
