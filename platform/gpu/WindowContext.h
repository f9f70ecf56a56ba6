#pragma once

#include <functional>
#include <string>

#include "platform/gpu/GpuContext.h"

namespace platform::gpu {

// What the window reports, in screen pixels from the lower-left corner.
struct WindowEvent {
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,
        KeyDown,
        KeyUp,
        Text,
        Resize,
        Close
    };
    Kind kind = Kind::Close;
    float x = 0, y = 0;
    int button = 0;             // 0 left, 1 right, 2 middle
    float dx = 0, dy = 0;       // wheel steps
    std::string text;           // the key name or the typed text
    int width = 0, height = 0;  // of a resize
};

// A desktop window with a GLES 3 context (SDL2; on X11 through EGL), drawing to its
// default framebuffer.
class WindowContext : public GpuContext {
  public:
    // Throws GpuError with the reason (no display, no GLES 3) when it cannot open.
    WindowContext(const std::string& title, int width, int height);
    ~WindowContext() override;
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame() override;
    void EndFrame() override;
    void Resize(int width, int height) override;

    // The video driver in use ("x11", ...).
    std::string driver() const;
    // Hands every event waiting since the last call to handle, in order.
    void PollEvents(const std::function<void(const WindowEvent&)>& handle);

  private:
    int width_;
    int height_;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform::gpu
