#pragma once

#include <memory>
#include <string>

#include "platform/gpu/DrawBatch.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/HeadlessContext.h"
#include "platform/gpu/Image.h"
#include "platform/math/Rect.h"

namespace wltest {

// A headless context and a device on it, for tests that draw. When the machine has no
// GLES 3 driver, context is null and error says why (tests skip with it).
struct HeadlessGpu {
    HeadlessGpu(int width, int height);
    ~HeadlessGpu();
    std::unique_ptr<platform::gpu::HeadlessContext> context;
    std::unique_ptr<platform::gpu::GpuDevice> device;
    std::string error;
};

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Appends an axis-aligned quad in pixels, uv over the whole texture.
void AddQuad(platform::gpu::DrawBatch& batch, platform::math::Rect pixels, Rgba color);
// A batch in the pixel space of a target of this size.
platform::gpu::DrawBatch PixelBatch(int width, int height);

// The first pixel where two pictures differ, or that their sizes do, for a failure
// message; empty when they are equal.
std::string FirstDifference(const platform::gpu::RgbaImage& a, const platform::gpu::RgbaImage& b);

}  // namespace wltest
