/*
 * Uploads pixel rectangles to GL and owns the resulting texture names. Callers pass rows top to
 * bottom, and both the main constructor and Update turn them over with FlipRows, so GL's first row
 * is the image's bottom one. FromPng, Solid and the RgbaImage constructor all end in that main
 * constructor, which fixes size and format until another texture is moved in. Creating, updating
 * or refiltering a texture leaves it bound to GL_TEXTURE_2D on the active unit, replacing what was
 * bound there.
 */
#include "platform/gpu/GpuTexture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gpu/Gles.h"
#include "platform/gpu/Png.h"
#include "platform/log/Log.h"

namespace platform::gpu {
namespace {

int BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::R8 ? 1 : 4;
}

GLenum PixelFormat(TextureFormat format) {
    return format == TextureFormat::R8 ? GL_RED : GL_RGBA;
}

// GL's rows run bottom to top; ours top to bottom, so rows are flipped on upload.
std::vector<std::uint8_t> FlipRows(std::span<const std::uint8_t> pixels, int width, int height,
                                   int bpp) {
    // Widened before multiplying, so a large image does not overflow int. At width 2, height 3 and
    // 4 bytes per pixel a row is 8 bytes, and source row 0 lands at byte 16, the last row.
    const std::size_t row = static_cast<std::size_t>(width) * bpp;
    std::vector<std::uint8_t> out(row * height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * row, row,
                    out.data() + static_cast<std::size_t>(height - 1 - y) * row);
    }
    return out;
}

}  // namespace

GpuTexture::GpuTexture(int width, int height, TextureFormat format,
                       std::span<const std::uint8_t> pixels, TextureFilter filter)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed without padding. Under GL's default alignment of 4, an R8 row 5 wide would
    // be read as 8 bytes, skewing the image and running past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::size_t need = static_cast<std::size_t>(width_) * height_ * BytesPerPixel(format);
    std::vector<std::uint8_t> flipped;
    // A span too short for the texture, or a size that had to be raised to 1, is handled like
    // empty pixels: storage is allocated with undefined contents and no error is raised.
    if (pixels.size() >= need && width == width_ && height == height_) {
        flipped = FlipRows(pixels, width_, height_, BytesPerPixel(format));
    }
    glTexImage2D(GL_TEXTURE_2D, 0, format == TextureFormat::R8 ? GL_R8 : GL_RGBA8, width_, height_,
                 0, PixelFormat(format), GL_UNSIGNED_BYTE,
                 flipped.empty() ? nullptr : flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (format == TextureFormat::R8) {
        // Coverage as alpha over white, so the one batch shader draws glyphs too.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // Needed even for the default: GL's initial minifying filter expects mipmaps, and with level 0
    // alone the texture would be incomplete and sample as black.
    set_filter(filter);
}

GpuTexture::GpuTexture(const RgbaImage& image, TextureFilter filter)
    : GpuTexture(image.width, image.height, TextureFormat::Rgba8, image.pixels, filter) {}

GpuTexture GpuTexture::FromPng(const std::string& assetName, std::span<const std::uint8_t> png) {
    std::string error;
    if (auto image = DecodePngImage(png, error)) {
        return GpuTexture(*image);
    }
    log::Error("texture " + assetName + " does not decode (" + error +
               "); drawn as the placeholder");
    GpuTexture placeholder = Placeholder();
    // Set only on this path, so a texture from calling Placeholder() directly looks the same but
    // reports placeholder() as false.
    placeholder.placeholder_ = true;
    return placeholder;
}

GpuTexture GpuTexture::Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t pixel[4] = {r, g, b, a};
    return GpuTexture(1, 1, TextureFormat::Rgba8, pixel, TextureFilter::Point);
}

GpuTexture::~GpuTexture() {
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
}

// Leaves 0 in the source, which its destructor skips, so the GL name is deleted once.
GpuTexture::GpuTexture(GpuTexture&& other) noexcept
    : texture_(std::exchange(other.texture_, 0)),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      filter_(other.filter_),
      placeholder_(other.placeholder_) {}

GpuTexture& GpuTexture::operator=(GpuTexture&& other) noexcept {
    // Without this test a self-move would delete the texture and then keep its dead name.
    if (this != &other) {
        if (texture_ != 0) {
            glDeleteTextures(1, &texture_);
        }
        texture_ = std::exchange(other.texture_, 0);
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        filter_ = other.filter_;
        placeholder_ = other.placeholder_;
    }
    return *this;
}

bool GpuTexture::Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels) {
    const int bpp = BytesPerPixel(format_);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_ ||
        pixels.size() < static_cast<std::size_t>(width) * height * bpp) {
        return false;
    }
    const auto flipped = FlipRows(pixels, width, height, bpp);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // y counts from the top, GL's offset from the bottom: in a texture 100 high, a rectangle 10
    // high at y 20 starts at GL row 70.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - y - height, width, height, PixelFormat(format_),
                    GL_UNSIGNED_BYTE, flipped.data());
    return true;
}

void GpuTexture::set_filter(TextureFilter filter) {
    filter_ = filter;
    const GLint mode = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
}

}  // namespace platform::gpu
