#pragma once

#include <memory>
#include <string>

#include "platform/draw/SceneRenderer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/WindowContext.h"

namespace platform::loop {
class Player;
}

// The client's picture: a desktop window (its input goes to the event system's input
// source) or an off-screen target, drawn in the Render stage; optionally one frame
// written to a PNG file. Whatever cannot be opened is reported and the client goes on.
class GpuView {
  public:
    struct Options {
        bool window = false;
        std::string screenshot;    // empty: none
        long screenshotFrame = 1;  // counted from 1
        bool quitAfterScreenshot = false;
    };
    GpuView(platform::loop::Player& player, Options options);
    ~GpuView();

    // In the Input stage: the window's events since the last frame.
    void PollInput();
    // In the Render stage.
    void Render();
    bool drawing() const { return device_ != nullptr; }
    // The renderer, its canvas pass included.
    platform::draw::SceneRenderer& renderer() { return renderer_; }

  private:
    void Handle(const platform::gpu::WindowEvent& event);

    platform::loop::Player& player_;
    Options options_;
    // Declared first, so it goes last: the GL objects below go while it is current.
    std::unique_ptr<platform::gpu::GpuContext> context_;
    platform::gpu::WindowContext* window_ = nullptr;  // context_ when it is a window
    std::unique_ptr<platform::gpu::GpuDevice> device_;
    platform::draw::SceneRenderer renderer_;
    long frame_ = 0;
};
