/*
 * Opens something to draw on, feeds the window's input to the player and draws the scene once per
 * frame. The constructor tries a window if one is asked for, then an off-screen target, and makes
 * the device only once one of them exists; without a device Render does nothing. PollInput passes
 * window events to Handle, which deals with closing and resizing itself and gives the rest to the
 * current event system. Render keeps a frame count that picks the one frame to save as a picture.
 */
#include "GpuView.h"

#include <cstdio>

#include "platform/draw/CanvasPass.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/HeadlessContext.h"
#include "platform/gpu/Png.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/ui/EventSystem.h"

namespace {

using platform::gpu::WindowEvent;
using platform::ui::InputButton;

// An index other than 1 or 2 counts as the left button, 0 included.
InputButton Button(int index) {
    switch (index) {
        case 1:
            return InputButton::Right;
        case 2:
            return InputButton::Middle;
        default:
            return InputButton::Left;
    }
}

// The switch has no default, so a compiler can point out a kind added later without a name; the
// return after it covers a value outside the enumeration.
const char* KindName(WindowEvent::Kind kind) {
    switch (kind) {
        case WindowEvent::Kind::PointerDown:
            return "pointer down";
        case WindowEvent::Kind::PointerUp:
            return "pointer up";
        case WindowEvent::Kind::PointerMove:
            return "pointer move";
        case WindowEvent::Kind::Wheel:
            return "scroll";
        case WindowEvent::Kind::KeyDown:
            return "key down";
        case WindowEvent::Kind::KeyUp:
            return "key up";
        case WindowEvent::Kind::Text:
            return "text";
        case WindowEvent::Kind::Resize:
            return "resize";
        case WindowEvent::Kind::Close:
            return "close";
    }
    return "event";
}

}  // namespace

// A failure to open is printed, not thrown, and leaves the pointer concerned null. The other
// methods go by these pointers: window_ for input and size, device_ for drawing.
GpuView::GpuView(platform::loop::Player& player, Options options)
    : player_(player), options_(std::move(options)) {
    auto& app = player_.application();
    if (options_.window) {
        try {
            auto window = std::make_unique<platform::gpu::WindowContext>(
                "wanderlore", app.screenWidth, app.screenHeight);
            // The plain pointer is taken before the move empties the owning one. It stays null
            // when opening throws, which is how the rest of the class knows it runs without a
            // window.
            window_ = window.get();
            context_ = std::move(window);
            std::printf("wl-client: window open, %dx%d (%s)\n", app.screenWidth, app.screenHeight,
                        window_->driver().c_str());
        } catch (const platform::gpu::GpuError& e) {
            std::printf("wl-client: %s; going on headless\n", e.what());
        }
    }
    // Reached both when no window was asked for and when opening one failed.
    if (!context_) {
        try {
            context_ =
                std::make_unique<platform::gpu::HeadlessContext>(app.screenWidth, app.screenHeight);
        } catch (const platform::gpu::GpuError& e) {
            std::printf("wl-client: %s; drawing nothing\n", e.what());
            return;
        }
    }
    // Camera canvases draw with their camera, overlay canvases over everything; storage
    // is kept from frame to frame.
    renderer_.set_drawCanvases(true);
    // The device comes after the context because GL calls need a current context.
    try {
        device_ = std::make_unique<platform::gpu::GpuDevice>();
    } catch (const platform::gpu::GpuError& e) {
        std::printf("wl-client: %s; drawing nothing\n", e.what());
    }
}

GpuView::~GpuView() = default;

void GpuView::PollInput() {
    if (window_ != nullptr) {
        window_->PollEvents([this](const WindowEvent& e) { Handle(e); });
    }
}

void GpuView::Handle(const WindowEvent& e) {
    auto& app = player_.application();
    switch (e.kind) {
        case WindowEvent::Kind::Close:
            player_.Quit();
            return;
        // The size is read from the context, not from the event. With a window the application's
        // size follows the window; off-screen, Render does the opposite and fits the target to the
        // application.
        case WindowEvent::Kind::Resize:
            app.screenWidth = context_->width();
            app.screenHeight = context_->height();
            platform::log::Info("window: resized to " + std::to_string(app.screenWidth) + "x" +
                                std::to_string(app.screenHeight));
            return;
        default:
            break;
    }
    platform::ui::EventSystem* events = platform::ui::EventSystem::current();
    // Moves are kept out of the debug log, where they would bury the other events. A text too long
    // for the buffer is cut in the log line only; the event system still gets it whole.
    if (e.kind != WindowEvent::Kind::PointerMove) {
        char line[160];
        if (e.text.empty()) {
            std::snprintf(line, sizeof line, "window: %s at (%.0f, %.0f)", KindName(e.kind), e.x,
                          e.y);
        } else {
            std::snprintf(line, sizeof line, "window: %s \"%s\"", KindName(e.kind), e.text.c_str());
        }
        platform::log::Debug(std::string(line) + (events != nullptr ? "" : ", no event system"));
    }
    // Closing and resizing were handled above, so they work also while no event system exists;
    // other events are dropped here.
    if (events == nullptr) {
        return;
    }
    platform::ui::InputSource& input = events->input();
    const platform::math::Vector2 at{e.x, e.y};
    switch (e.kind) {
        case WindowEvent::Kind::PointerDown:
            input.PointerDown(at, Button(e.button));
            break;
        case WindowEvent::Kind::PointerUp:
            input.PointerUp(at, Button(e.button));
            break;
        case WindowEvent::Kind::PointerMove:
            input.PointerMove(at);
            break;
        case WindowEvent::Kind::Wheel:
            input.Scroll(at, {e.dx, e.dy});
            break;
        case WindowEvent::Kind::KeyDown:
            input.KeyDown(e.text);
            break;
        case WindowEvent::Kind::KeyUp:
            input.KeyUp(e.text);
            break;
        case WindowEvent::Kind::Text:
            input.TypeText(e.text);
            break;
        default:
            break;
    }
}

void GpuView::Render() {
    if (!device_) {
        return;
    }
    // Counted before drawing, so the first drawn frame is 1, as screenshotFrame expects. Calls
    // without a device are not counted.
    ++frame_;
    auto& app = player_.application();
    if (window_ == nullptr &&
        (context_->width() != app.screenWidth || context_->height() != app.screenHeight)) {
        context_->Resize(app.screenWidth, app.screenHeight);
    }
    const int w = context_->width();
    const int h = context_->height();
    context_->BeginFrame();
    device_->BeginFrame();
    device_->SetViewport({0, 0, static_cast<float>(w), static_cast<float>(h)});
    device_->Clear(true, {0, 0, 0, 1}, true, true);
    renderer_.Render(*device_, w, h);
    // The pixels are read after the scene is drawn and before EndFrame finishes the frame. The
    // count only grows, so the test for equality holds at most once in a run.
    if (!options_.screenshot.empty() && frame_ == options_.screenshotFrame) {
        try {
            platform::gpu::WritePng(options_.screenshot, context_->ReadShownPixels());
            std::printf("wl-client: frame %ld (%dx%d, %d draw calls) written to %s\n", frame_, w, h,
                        device_->stats().drawCalls, options_.screenshot.c_str());
        } catch (const platform::gpu::GpuError& e) {
            std::printf("wl-client: %s\n", e.what());
        }
        // Outside the try, so the client also stops when the picture could not be written.
        if (options_.quitAfterScreenshot) {
            player_.Quit();
        }
    }
    context_->EndFrame();
}
