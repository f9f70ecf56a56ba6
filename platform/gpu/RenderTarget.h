#pragma once

#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/Image.h"

namespace platform::gpu {

// An off-screen target whose colour is a texture other batches can draw (a camera's
// picture shown inside the UI): RGBA8 colour, 24-bit depth, 8-bit stencil.
class RenderTarget {
  public:
    // Throws GpuError when the driver refuses the framebuffer.
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return texture_.width(); }
    int height() const { return texture_.height(); }
    const GpuTexture& texture() const { return texture_; }
    // What it holds, rows top to bottom, straight alpha.
    RgbaImage ReadPixels() const;

    // Draws go to the target while this lives; the framebuffer and viewport bound
    // before come back when it goes.
    class Binding {
      public:
        explicit Binding(const RenderTarget& target);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

      private:
        int framebuffer_ = 0;
        int viewport_[4] = {0, 0, 0, 0};
    };

  private:
    GpuTexture texture_;
    unsigned framebuffer_ = 0;
    unsigned depthStencil_ = 0;
};

enum class Readback {
    Straight,  // premultiplied colour turned back to straight alpha
    AsShown,   // the colour as stored, opaque: what a screen, which ignores alpha, shows
};
// The bound framebuffer's pixels from its lower-left corner, rows top to bottom.
RgbaImage ReadBoundPixels(int width, int height, Readback mode = Readback::Straight);

}  // namespace platform::gpu
