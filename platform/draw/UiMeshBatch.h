#pragma once

#include "platform/gpu/DrawBatch.h"
#include "platform/ui/VertexHelper.h"

namespace platform::scene {
class Transform;
}

namespace platform::draw {

// Appends a graphic's mesh to a batch: positions carried from the graphic's own
// rect-transform space into world space by its transform, colours (straight alpha)
// with their alpha multiplied by alpha (a canvas group's, say). Indices that point past
// the mesh's vertices are dropped with their triangle.
void AppendUIMesh(const ui::UIMesh& mesh, const scene::Transform& space, gpu::DrawBatch& batch,
                  float alpha = 1);

}  // namespace platform::draw
