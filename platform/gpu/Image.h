/*
 * Holds an image in one tightly packed byte vector, addressed by pixel through at().
 */
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gpu {

// RGBA8 pixels with straight alpha, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    // x and y must lie inside the image; at width 3, pixel (1, 2) starts at byte 28.
    std::uint8_t* at(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

}  // namespace platform::gpu
