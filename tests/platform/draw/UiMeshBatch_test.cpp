/*
 * Appends UI meshes to draw batches and checks the outcome on the CPU, with no GPU needed:
 * vertices in world space, colours as bytes with the extra alpha applied, and indices shifted past
 * what the batch already held. A second append checks how malformed indices are dropped.
 */
#include "platform/draw/UiMeshBatch.h"

#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {

using platform::draw::AppendUIMesh;
using platform::gpu::DrawBatch;
using platform::scene::GameObject;
using platform::ui::VertexHelper;

TEST(UiMeshBatchTest, MeshesJoinABatchInWorldSpaceWithTheirOwnIndices) {
    platform::loop::Player player;
    auto* go = GameObject::Create("graphic");
    go->transform()->set_position({100, 50, 0});
    go->transform()->set_localScale({2, 2, 1});
    VertexHelper vh;
    vh.AddRect(-10, -5, 10, 5, {1, 0.5f, 0, 0.5f}, {0, 0}, {1, 1});
    DrawBatch batch;
    batch.vertices.resize(2);  // something already in the batch
    AppendUIMesh(vh.mesh(), *go->transform(), batch, 0.5f);
    ASSERT_EQ(batch.vertices.size(), 6u);
    struct Case {
        float x, y, u, v;
    };
    // Position plus scaled corner: 100 - 2 * 10 = 80 and 50 - 2 * 5 = 40 for the lower left.
    const Case corners[] = {{80, 40, 0, 0}, {80, 60, 0, 1}, {120, 60, 1, 1}, {120, 40, 1, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& v = batch.vertices[i + 2];
        EXPECT_FLOAT_EQ(v.x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(v.y, corners[i].y) << i;
        EXPECT_FLOAT_EQ(v.u, corners[i].u) << i;
        EXPECT_FLOAT_EQ(v.v, corners[i].v) << i;
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.g, 128);
        EXPECT_EQ(v.a, 64);  // half alpha, halved again
    }
    // The mesh's own indices start at 0; each is raised by the 2 vertices already there.
    EXPECT_EQ(batch.indices, (std::vector<std::uint32_t>{2, 3, 4, 4, 5, 2}));

    // A triangle pointing past the mesh goes; the good one stays.
    platform::ui::UIMesh bad = vh.mesh();
    // The lone 3 at the end makes no full triangle and is dropped as well.
    bad.indices = {0, 1, 9, 0, 1, 2, 3};
    DrawBatch other;
    AppendUIMesh(bad, *go->transform(), other);
    EXPECT_EQ(other.indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

}  // namespace
