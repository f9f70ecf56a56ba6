#pragma once

#include "platform/gpu/GpuContext.h"

namespace platform::gpu {

// A GLES 3 context without a display (EGL's surfaceless platform), drawing into a
// framebuffer of the screen's size: RGBA8 colour, 24-bit depth, 8-bit stencil.
class HeadlessContext : public GpuContext {
  public:
    // Throws GpuError with the reason when no such context can be made.
    HeadlessContext(int width, int height);
    ~HeadlessContext() override;
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame() override;
    void EndFrame() override {}
    void Resize(int width, int height) override;

  private:
    void MakeTargets();
    void FreeTargets();

    int width_;
    int height_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depthStencil_ = 0;
};

}  // namespace platform::gpu
