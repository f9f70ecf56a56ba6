/*
 * Makes a GLES 3 context current with no window or surface behind it and gives it renderbuffers to
 * draw into. The constructor opens the display, chooses a configuration, creates the context and
 * then calls MakeTargets, each step relying on the one before. Resize replaces the targets but
 * keeps the context, and BeginFrame binds the framebuffer again in case other code bound another.
 * The GL calls act on the calling thread's current context, so this one must be current there.
 */
#include "platform/gpu/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gpu/Gles.h"
#include "platform/gpu/GpuError.h"

namespace platform::gpu {
namespace {

// eglGetError returns the last EGL call's status and resets it, so this has to run straight after
// the failing call.
std::string EglReason(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("headless GPU context: ") + step + " failed (EGL error " + code + ")";
}

}  // namespace

HeadlessContext::HeadlessContext(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        throw GpuError("headless GPU context: EGL has no platform displays");
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) == EGL_FALSE) {
        throw GpuError(EglReason("opening the surfaceless display"));
    }
    display_ = display;
    // The surface type is given as 0 because EGL's default asks for window support, which would
    // rule out configurations without it.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so count is tested separately.
    if (eglBindAPI(EGL_OPENGL_ES_API) == EGL_FALSE ||
        eglChooseConfig(display, configAttributes, &config, 1, &count) == EGL_FALSE || count == 0) {
        throw GpuError(EglReason("choosing a GLES 3 configuration"));
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT ||
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_FALSE) {
        // Built before the context is destroyed, since that call would replace the error code.
        const std::string reason = EglReason("making a GLES 3 context");
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(display, context);
        }
        throw GpuError(reason);
    }
    context_ = context;
    MakeTargets();
}

HeadlessContext::~HeadlessContext() {
    // Goes first because deleting GL objects needs the context still current.
    FreeTargets();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display is the process's, shared with every other context made on it (EGL
    // hands out one per platform): terminating it would pull it from under them, so it
    // stays initialised until the process ends.
}

void HeadlessContext::MakeTargets() {
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    // One packed renderbuffer serves both depth and stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw GpuError("headless GPU context: the " + std::to_string(width_) + "x" +
                       std::to_string(height_) + " framebuffer is incomplete");
    }
}

void HeadlessContext::FreeTargets() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depthStencil_);
    framebuffer_ = colour_ = depthStencil_ = 0;
}

void HeadlessContext::BeginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// Sizes are raised to at least 1 before comparing, so 0x0 on a 1x1 target changes nothing. A real
// change discards the drawn contents and leaves the new framebuffer bound.
void HeadlessContext::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) {
        return;
    }
    FreeTargets();
    // Stored before MakeTargets, which reads the size from these members.
    width_ = width;
    height_ = height;
    MakeTargets();
}

}  // namespace platform::gpu
