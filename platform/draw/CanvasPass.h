#pragma once

#include <vector>

#include "platform/draw/TextureCache.h"
#include "platform/gpu/DrawBatch.h"
#include "platform/ui/CanvasDrawList.h"

namespace platform::draw {

// The UI's draw list as device batches for a target of this size, one per draw-list
// batch: meshes carried into world space by their matrices, colours multiplied by the
// canvas groups' alpha, screen-space canvases in pixels, camera canvases through their
// camera's projection and viewport, clip rects as scissors in target pixels, masks as
// stencil states. Items without a mesh draw nothing.
void AppendCanvasBatches(const ui::CanvasDrawList& list, TextureCache& textures, int width,
                         int height, std::vector<gpu::DrawBatch>& out);

// SceneRenderer's UI pass over the current world's canvases.
void DrawCurrentCanvases(TextureCache& textures, std::vector<gpu::DrawBatch>& out, int width,
                         int height);

}  // namespace platform::draw
