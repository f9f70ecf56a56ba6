#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/gpu/Image.h"

namespace platform::gpu {

enum class TextureFormat {
    Rgba8,  // straight alpha
    R8,     // one channel read as alpha over white (glyph atlases)
};
enum class TextureFilter { Linear, Point };

// A 2D texture on the GPU, without mipmaps, clamped at its edges.
class GpuTexture {
  public:
    // Pixels rows top to bottom, 4 or 1 bytes each; empty pixels leave it uninitialised.
    GpuTexture(int width, int height, TextureFormat format, std::span<const std::uint8_t> pixels,
               TextureFilter filter = TextureFilter::Linear);
    explicit GpuTexture(const RgbaImage& image, TextureFilter filter = TextureFilter::Linear);
    // The image decoded from PNG bytes; one that fails to decode becomes the magenta
    // placeholder, logged with the asset's name and the reason.
    static GpuTexture FromPng(const std::string& assetName, std::span<const std::uint8_t> png);
    // A 1x1 texture of one colour.
    static GpuTexture Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static GpuTexture Placeholder() { return Solid(255, 0, 255, 255); }

    ~GpuTexture();
    GpuTexture(GpuTexture&& other) noexcept;
    GpuTexture& operator=(GpuTexture&& other) noexcept;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Replaces a rectangle (x, y from the top-left corner) with pixels of the texture's
    // format, for atlases that grow as glyphs arrive. A rectangle outside is ignored.
    bool Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels);
    void set_filter(TextureFilter filter);

    unsigned id() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    TextureFilter filter() const { return filter_; }
    bool placeholder() const { return placeholder_; }

  private:
    unsigned texture_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    TextureFilter filter_ = TextureFilter::Linear;
    bool placeholder_ = false;
};

}  // namespace platform::gpu
