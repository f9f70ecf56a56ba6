#include "platform/gpu/GpuContext.h"

#include "platform/gpu/Gles.h"

namespace platform::gpu {

RgbaImage GpuContext::ReadPixels() const {
    RgbaImage image(width(), height());
    if (image.pixels.empty()) {
        return image;
    }
    std::vector<std::uint8_t> raw(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // GL rows run bottom to top; the framebuffer holds premultiplied colour.
        const std::uint8_t* src = raw.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::uint8_t* dst = image.at(0, y);
        for (std::size_t i = 0; i < row; i += 4) {
            const unsigned a = src[i + 3];
            for (int c = 0; c < 3; ++c) {
                const unsigned v = a == 0 ? 0u : (src[i + c] * 255u + a / 2) / a;
                dst[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
            dst[i + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

}  // namespace platform::gpu
