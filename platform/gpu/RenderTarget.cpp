/*
 * Draws into a texture through a framebuffer object and reads pixels back into an RgbaImage. The
 * constructor ties the colour texture and a depth-stencil buffer to one framebuffer; a Binding
 * then redirects drawing there for its lifetime, and ReadPixels uses such a Binding around the
 * shared readback function. All of it, destructors included, needs the GL context to be current.
 */
#include "platform/gpu/RenderTarget.h"

#include <string>

#include "platform/gpu/Gles.h"
#include "platform/gpu/GpuError.h"

namespace platform::gpu {

RenderTarget::RenderTarget(int width, int height)
    : texture_(width, height, TextureFormat::Rgba8, {}, TextureFilter::Linear) {
    // Creating a target in the middle of a frame must not redirect later draws, so the bound
    // framebuffer is remembered and put back before the completeness result is acted on.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture_.width(),
                          texture_.height());
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        // The destructor does not run for an object whose constructor throws, so these two names
        // are released by hand; the texture member is destroyed by the language.
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &depthStencil_);
        throw GpuError("render target " + std::to_string(width) + "x" + std::to_string(height) +
                       ": the framebuffer is incomplete");
    }
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthStencil_);
}

RgbaImage RenderTarget::ReadPixels() const {
    // The result is built before this goes out of scope, so the read sees the target and the
    // caller gets its own framebuffer back, even on an exception.
    const Binding bound(*this);
    return ReadBoundPixels(width(), height());
}

// Saves the state before changing it. Nested bindings must end in reverse order, as scopes do, or
// an outer target is restored too late.
RenderTarget::Binding::Binding(const RenderTarget& target) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer_);
    glViewport(0, 0, target.width(), target.height());
}

RenderTarget::Binding::~Binding() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

RgbaImage ReadBoundPixels(int width, int height, Readback mode) {
    RgbaImage image(width, height);
    if (image.pixels.empty()) {
        return image;
    }
    std::vector<std::uint8_t> raw(image.pixels.size());
    // Rows must be packed without padding for the row arithmetic below: a width of 3 is 12 bytes,
    // which an alignment of 8 would stretch to 16. The setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // GL rows run bottom to top; the target holds premultiplied colour.
        const std::uint8_t* src = raw.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::uint8_t* dst = image.at(0, y);
        if (mode == Readback::AsShown) {
            for (std::size_t i = 0; i < row; i += 4) {
                dst[i] = src[i];
                dst[i + 1] = src[i + 1];
                dst[i + 2] = src[i + 2];
                dst[i + 3] = 255;
            }
            continue;
        }
        for (std::size_t i = 0; i < row; i += 4) {
            const unsigned a = src[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Alpha 0 has no colour to recover and gives 0; colour above its alpha
                // would pass 255, hence the clamp below.
                const unsigned v = a == 0 ? 0u : (src[i + c] * 255u + a / 2) / a;
                dst[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
            dst[i + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

}  // namespace platform::gpu
