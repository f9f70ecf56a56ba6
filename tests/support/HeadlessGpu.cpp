/*
 * Sets up off-screen drawing for tests and offers small helpers to fill a batch and compare
 * pictures. The constructor turns a GpuError into a null context and device plus an error text, so
 * a test looks at context before it draws. PixelBatch gives the projection under which the pixel
 * corners from AddQuad are meant to be read.
 */
#include "support/HeadlessGpu.h"

#include "platform/gpu/GpuError.h"

namespace wltest {

HeadlessGpu::HeadlessGpu(int width, int height) {
    try {
        context = std::make_unique<platform::gpu::HeadlessContext>(width, height);
        context->BeginFrame();
        // The device comes after the context because its GL objects need a current one.
        device = std::make_unique<platform::gpu::GpuDevice>();
        device->SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
    } catch (const platform::gpu::GpuError& e) {
        // The throw may come after the context was made, so both are dropped, device first; a
        // non-null context thus means that the device exists too.
        device.reset();
        context.reset();
        error = e.what();
    }
}

HeadlessGpu::~HeadlessGpu() {
    device.reset();  // its GL objects go while the context is current
}

void AddQuad(platform::gpu::DrawBatch& batch, platform::math::Rect px, Rgba c) {
    // Indices count from the vertices already in the batch, so quads can be appended one after
    // another: the second quad starts at 4 and gets 4 5 6 4 6 7.
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    const float xs[4] = {px.xMin(), px.xMin(), px.xMax(), px.xMax()};
    const float ys[4] = {px.yMin(), px.yMax(), px.yMax(), px.yMin()};
    const float us[4] = {0, 0, 1, 1};
    const float vs[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        batch.vertices.push_back({xs[i], ys[i], 0, us[i], vs[i], c.r, c.g, c.b, c.a});
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        batch.indices.push_back(base + i);
    }
}

platform::gpu::DrawBatch PixelBatch(int width, int height) {
    platform::gpu::DrawBatch batch;
    batch.viewProjection =
        platform::gpu::Mat4::PixelSpace(static_cast<float>(width), static_cast<float>(height));
    return batch;
}

std::string FirstDifference(const platform::gpu::RgbaImage& a, const platform::gpu::RgbaImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) +
               " vs " + std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                if (a.at(x, y)[c] != b.at(x, y)[c]) {
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                           std::to_string(c) + ": " + std::to_string(a.at(x, y)[c]) + " vs " +
                           std::to_string(b.at(x, y)[c]);
                }
            }
        }
    }
    return {};
}

}  // namespace wltest
