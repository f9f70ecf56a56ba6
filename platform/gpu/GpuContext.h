#pragma once

#include "platform/gpu/Image.h"

namespace platform::gpu {

// A current GLES 3 context and the surface frames are drawn into: an off-screen
// framebuffer (headless) or a window. Sizes are in pixels; the target has an 8-bit
// stencil.
class GpuContext {
  public:
    virtual ~GpuContext() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Binds the surface as the draw target, for the frame about to be drawn.
    virtual void BeginFrame() = 0;
    // Shows what was drawn (a window swaps; headless keeps it for ReadPixels).
    virtual void EndFrame() = 0;
    virtual void Resize(int width, int height) = 0;
    // What the surface holds now, rows top to bottom, straight alpha.
    RgbaImage ReadPixels() const;
    // What a screen shows of it: the stored colour, opaque (a screenshot).
    RgbaImage ReadShownPixels() const;
};

}  // namespace platform::gpu
