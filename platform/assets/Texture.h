#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::assets {

// An image: its size, known when it loads, and its RGBA pixels (rows top to bottom),
// decoded from the PNG bytes on first use, since most textures are only ever looked at
// through their sprites' rectangles. The PNG bytes stay, so pixels freed by Unload are
// decoded again when next asked for.
class Texture : public scene::Object {
  public:
    Texture(std::string textureName, int w, int h, std::vector<std::uint8_t> png)
        : width(w), height(h), png_(std::move(png)) {
        set_name(std::move(textureName));
    }
    const int width;
    const int height;
    // Empty when the image data turns out to be broken past its header.
    const std::vector<std::uint8_t>& pixels() const;
    bool pixelsLoaded() const { return decoded_; }
    void Unload();

  private:
    mutable std::vector<std::uint8_t> png_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool decoded_ = false;
};

}  // namespace platform::assets
