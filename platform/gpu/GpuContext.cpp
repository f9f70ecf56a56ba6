#include "platform/gpu/GpuContext.h"

#include "platform/gpu/RenderTarget.h"

namespace platform::gpu {

RgbaImage GpuContext::ReadPixels() const {
    return ReadBoundPixels(width(), height());
}

}  // namespace platform::gpu
