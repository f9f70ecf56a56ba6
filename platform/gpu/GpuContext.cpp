/*
 * Reads back the bound surface at the context's full size, as stored or as shown.
 */
#include "platform/gpu/GpuContext.h"

#include "platform/gpu/RenderTarget.h"

namespace platform::gpu {

RgbaImage GpuContext::ReadPixels() const {
    return ReadBoundPixels(width(), height());
}

RgbaImage GpuContext::ReadShownPixels() const {
    return ReadBoundPixels(width(), height(), Readback::AsShown);
}

}  // namespace platform::gpu
