#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/DrawBatch.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace platform::gpu {

// Drawing on the current context. One alpha convention everywhere: vertex colours and
// textures hold straight alpha; the shader premultiplies; the blend is ONE,
// ONE_MINUS_SRC_ALPHA, so the target holds premultiplied colour (ReadPixels gives it
// back straight).
class GpuDevice {
  public:
    struct Stats {
        int drawCalls = 0;
        int batches = 0;
        int vertices = 0;
        int uploads = 0;  // batches whose vertices and indices went up
    };

    // Builds the batch shader from the folder (ShaderProgram::DefaultFolder() when
    // empty); throws GpuError naming the file when it does not build.
    explicit GpuDevice(const std::string& shaderFolder = {});
    ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    // Starts a frame's counts.
    void BeginFrame();
    // The part of the target drawn to, in pixels from its lower-left corner.
    void SetViewport(const math::Rect& pixels);
    // Clears colour (to the colour, straight alpha), depth and/or stencil inside the
    // viewport.
    void Clear(bool colour, math::Color value, bool depth, bool stencil);
    // Issues one draw call per batch that has triangles, in order. Batches without a
    // content generation are streamed into one vertex and one index buffer each draw; a
    // batch with one is uploaded into the kept buffers the first time its generation is
    // drawn and drawn from that copy while it comes again with the same generation and
    // sizes (copies no longer drawn are dropped when the kept buffers fill).
    void Draw(std::span<const DrawBatch> batches);

    const Stats& stats() const { return stats_; }
    const GpuTexture& white() const { return white_; }

  private:
    // The batch shader built with or without the soft clip.
    struct Program {
        ShaderProgram shader;
        int viewProjection = -1;
        int clipRect = -1;
        int clipSoftness = -1;
        explicit Program(ShaderProgram built);
    };
    // A batch's copy in the kept buffers, in vertices and indices.
    struct Kept {
        std::uint64_t generation = 0;
        std::size_t vertexAt = 0, vertexCount = 0;
        std::size_t indexAt = 0, indexCount = 0;
    };
    // Where a batch is drawn from in this draw.
    struct Place {
        bool kept = false;
        std::size_t vertexAt = 0, indexAt = 0;
    };
    void Apply(const DrawBatch& batch);
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
    // The index in kept_ of the batch's copy, or kNotKept. A copy under the batch's
    // generation with other sizes is stale: it leaves the search, so the batch is kept
    // anew once and then found.
    std::size_t FindKept(const DrawBatch& batch);
    // Into the bound buffers at these offsets.
    void Upload(const DrawBatch& batch, std::size_t vertexAt, std::size_t indexAt);
    // The batch's indices, or a copy with those past its vertices pointed at its first.
    const std::uint32_t* SafeIndices(const DrawBatch& batch);

    Program plain_;
    Program softClip_;
    const Program* bound_ = nullptr;  // during Draw
    GpuTexture white_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    std::size_t vboCapacity_ = 0;
    std::size_t iboCapacity_ = 0;
    unsigned keptVbo_ = 0;
    unsigned keptIbo_ = 0;
    std::size_t keptVertexCapacity_ = 0, keptIndexCapacity_ = 0;  // in vertices, indices
    std::size_t keptVertexUsed_ = 0, keptIndexUsed_ = 0;
    std::vector<Kept> kept_;
    std::vector<Place> places_;
    std::vector<std::size_t> found_;      // per batch of a draw: FindKept's answer
    std::vector<std::uint32_t> indices_;  // a batch's indices, made safe
    math::Rect viewport_;
    Stats stats_;
};

}  // namespace platform::gpu
