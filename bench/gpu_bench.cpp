// 1,000 textured quads a frame on the headless GLES 3 context: through the device's
// Draw(batches) as one batch ("ours") and through a hand-written loop with its own
// buffers, one upload and one draw call ("baseline"). Both wait for the frame to finish,
// so the figures are whole frames on the same target.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/HeadlessContext.h"
#include "support/GlesQuadLoop.h"

namespace {

using platform::gpu::DrawBatch;

constexpr int kSize = 256;
constexpr int kQuads = 1000;

struct Gpu {
    platform::gpu::HeadlessContext context{kSize, kSize};
    platform::gpu::GpuDevice device;
    platform::gpu::GpuTexture texture = platform::gpu::GpuTexture::Solid(200, 180, 90, 255);
    DrawBatch batch;
    Gpu() {
        context.BeginFrame();
        device.SetViewport({0, 0, kSize, kSize});
        batch.viewProjection = platform::gpu::Mat4::PixelSpace(kSize, kSize);
        batch.texture = &texture;
        for (int q = 0; q < kQuads; ++q) {
            const float x = static_cast<float>((q * 37) % (kSize - 16));
            const float y = static_cast<float>((q * 91) % (kSize - 16));
            const auto base = static_cast<std::uint32_t>(batch.vertices.size());
            const float xs[4] = {x, x, x + 16, x + 16};
            const float ys[4] = {y, y + 16, y + 16, y};
            for (int i = 0; i < 4; ++i) {
                batch.vertices.push_back({xs[i], ys[i], 0, (i >= 2) ? 1.0f : 0.0f,
                                          (i == 1 || i == 2) ? 1.0f : 0.0f, 255, 255, 255, 200});
            }
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                batch.indices.push_back(base + i);
            }
        }
    }
};

Gpu& Shared() {
    static Gpu gpu;
    return gpu;
}

void Ours(benchmark::State& state) {
    Gpu& gpu = Shared();
    const std::vector<DrawBatch> batches{gpu.batch};
    for (auto _ : state) {
        gpu.device.BeginFrame();
        gpu.device.Draw(batches);
        glFinish();
    }
    state.counters["drawCalls"] = gpu.device.stats().drawCalls;
}

void Baseline(benchmark::State& state) {
    Gpu& gpu = Shared();
    const wlbench::GlesQuadLoop loop(gpu.batch.vertices, gpu.batch.indices, gpu.texture.id(),
                                     gpu.batch.viewProjection);
    for (auto _ : state) {
        loop.Frame();  // streamed every frame, as the device does
    }
}

// Real time: llvmpipe rasterises on threads of its own.
BENCHMARK(Ours)->Name("ours/quads1000")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Baseline)->Name("baseline/quads1000")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
