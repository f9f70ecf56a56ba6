/*
 * Appends UI meshes to a batch that may already hold others, moving vertices into world space and
 * shifting indices to match.
 */
#include "platform/draw/UiMeshBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace platform::draw {
namespace {

std::uint8_t Byte(float v) {
    // Rounds half up like lround for these non-negative values, without the libm call.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void AppendUIMesh(const ui::UIMesh& mesh, const scene::Transform& space, gpu::DrawBatch& batch,
                  float alpha) {
    // Read before any vertex is added: with 4 vertices present, mesh indices 0, 1, 2 become 4, 5,
    // 6.
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    for (const ui::UIVertex& v : mesh.vertices) {
        const math::Vector3 p = space.TransformPoint(v.position);
        batch.vertices.push_back({p.x, p.y, p.z, v.uv0.x, v.uv0.y, Byte(v.color.r), Byte(v.color.g),
                                  Byte(v.color.b), Byte(v.color.a * alpha)});
    }
    const std::size_t count = mesh.vertices.size();
    // Written as i + 2 so that short lists cannot wrap around; one or two leftover indices are
    // ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i];
        const std::uint32_t b = mesh.indices[i + 1];
        const std::uint32_t c = mesh.indices[i + 2];
        // Checked before adding base, since a stray index could otherwise land on another mesh's
        // vertices.
        if (a < count && b < count && c < count) {
            batch.indices.insert(batch.indices.end(), {base + a, base + b, base + c});
        }
    }
}

}  // namespace platform::draw
