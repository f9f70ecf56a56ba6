#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::assets {

// A decoded image: width, height and RGBA pixels, rows top to bottom.
class Texture : public scene::Object {
  public:
    Texture(std::string textureName, int w, int h, std::vector<std::uint8_t> rgba)
        : width(w), height(h), pixels(std::move(rgba)) {
        set_name(std::move(textureName));
    }
    const int width;
    const int height;
    const std::vector<std::uint8_t> pixels;
};

}  // namespace platform::assets
