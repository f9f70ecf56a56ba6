#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Texture.h"

namespace platform::text {

// A rectangle of texels, x to the right and y down from the top-left texel.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The glyph atlas as a texture the renderer uploads from: one coverage byte per texel
// (alpha8, rows top to bottom) instead of the PNG-decoded RGBA of a published texture.
// What changed since the renderer last uploaded is one rectangle, so it uploads only
// that; the version changes with every write.
class GlyphAtlasTexture : public assets::Texture {
  public:
    GlyphAtlasTexture(std::string textureName, int w, int h)
        : assets::Texture(std::move(textureName), w, h, {}),
          alpha_(static_cast<std::size_t>(w) * h, 0),
          dirty_{0, 0, w, h} {}

    const std::vector<std::uint8_t>& alpha() const { return alpha_; }
    std::uint64_t version() const { return version_; }
    // The union of the rectangles written since the last MarkUploaded (all of it at first).
    PixelRect dirtyRect() const { return dirty_; }
    void MarkUploaded() { dirty_ = {}; }

    // Copies a w x h coverage block (rows top to bottom) to (x, y).
    void Write(int x, int y, int w, int h, const std::uint8_t* src);

  private:
    std::vector<std::uint8_t> alpha_;
    PixelRect dirty_;
    std::uint64_t version_ = 1;
};

}  // namespace platform::text
