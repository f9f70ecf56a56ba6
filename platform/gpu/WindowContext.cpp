/*
 * Opens an SDL window with a GLES 3 context, presents frames and translates SDL input into
 * WindowEvent values. Construction either completes or undoes its steps and throws, so a live
 * object has both window and context. A frame runs from BeginFrame, through drawing, to EndFrame.
 * PollEvents and Resize share the stored size, which also turns SDL's top-down y into the
 * bottom-up y that handlers receive.
 */
#include "platform/gpu/WindowContext.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gpu/Gles.h"
#include "platform/gpu/GpuError.h"

namespace platform::gpu {
namespace {

SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

int ButtonIndex(Uint8 sdlButton) {
    // SDL numbers the middle button 2 and the right one 3, while WindowEvent uses 2 for middle and
    // 1 for right, so the value cannot be passed on as it is.
    switch (sdlButton) {
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

WindowContext::WindowContext(const std::string& title, int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    // GLES on X11 comes through EGL, not GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw GpuError(std::string("cannot open a window: ") + SDL_GetError());
    }
    // Without a display SDL falls back to drivers that show nothing; a window nobody
    // sees is not what was asked for, unless the driver was chosen on purpose.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // A set SDL_VIDEODRIVER counts as a deliberate choice and lets these drivers through, for
    // example for runs without a screen.
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GpuError("cannot open a window: no display (DISPLAY is " +
                       std::string(std::getenv("DISPLAY") != nullptr ? "unreachable" : "not set") +
                       ")");
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width_,
                         height_, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        // The text is copied before the cleanup, since later SDL calls may replace the stored
        // error.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GpuError("cannot open a window: " + reason);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GpuError("cannot make a GLES 3 context for the window: " + reason);
    }
    // The members are set once both objects exist. The failures above clean up through the locals,
    // because a throwing constructor gets no destructor call.
    window_ = window;
    context_ = context;
    // Swapping does not wait for the display's refresh, so EndFrame does not pace the frame loop.
    SDL_GL_SetSwapInterval(0);
    SDL_StartTextInput();
}

WindowContext::~WindowContext() {
    SDL_StopTextInput();
    // The context goes before the window it was made for. SDL_Quit at the end shuts down all of
    // SDL, so nothing else in the process may still be using it.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(AsWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

std::string WindowContext::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

void WindowContext::BeginFrame() {
    // Drawing may have been left bound to an off-screen target; this returns it to the window. The
    // viewport and the old contents are not touched.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WindowContext::EndFrame() {
    SDL_GL_SwapWindow(AsWindow(window_));
}

void WindowContext::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(AsWindow(window_), &w, &h);
    // Asking for the size the window already has is skipped, so a handler that calls Resize from a
    // Resize event does not set off another request.
    if (w != width_ || h != height_) {
        SDL_SetWindowSize(AsWindow(window_), width_, height_);
    }
}

void WindowContext::PollEvents(const std::function<void(const WindowEvent&)>& handle) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        WindowEvent out;
        switch (e.type) {
            case SDL_QUIT:
                out.kind = WindowEvent::Kind::Close;
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this event for resizes by the user and by SDL_SetWindowSize alike, so
                // watching it alone covers both without reporting one twice. The continue goes on
                // with the polling loop and skips the handler.
                if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
                    continue;
                }
                out.kind = WindowEvent::Kind::Resize;
                out.width = e.window.data1;
                out.height = e.window.data2;
                // Updated before the handler runs, so it sees the new size, and pointer events
                // later in the queue are flipped with the new height. The event itself carries the
                // unclamped values.
                width_ = std::max(1, out.width);
                height_ = std::max(1, out.height);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown
                                                         : WindowEvent::Kind::PointerUp;
                out.button = ButtonIndex(e.button.button);
                out.x = static_cast<float>(e.button.x);
                // In a window 600 high, SDL's y = 0 at the top becomes 600 and y = 599 becomes 1.
                out.y = static_cast<float>(height_ - e.button.y);
                break;
            case SDL_MOUSEMOTION:
                out.kind = WindowEvent::Kind::PointerMove;
                out.x = static_cast<float>(e.motion.x);
                out.y = static_cast<float>(height_ - e.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                out.kind = WindowEvent::Kind::Wheel;
                int mx = 0;
                int my = 0;
                // The wheel event is given the pointer position from SDL's current mouse state,
                // which may be newer than the event when several are queued.
                SDL_GetMouseState(&mx, &my);
                out.x = static_cast<float>(mx);
                out.y = static_cast<float>(height_ - my);
                out.dx = static_cast<float>(e.wheel.x);
                out.dy = static_cast<float>(e.wheel.y);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key gives one KeyDown and one KeyUp; characters repeated while it is held
                // can still arrive as Text.
                if (e.key.repeat != 0) {
                    continue;
                }
                out.kind =
                    e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                out.text = SDL_GetKeyName(e.key.keysym.sym);
                break;
            case SDL_TEXTINPUT:
                out.kind = WindowEvent::Kind::Text;
                out.text = e.text.text;
                break;
            default:
                continue;
        }
        handle(out);
    }
}

}  // namespace platform::gpu
