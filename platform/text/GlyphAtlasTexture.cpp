/*
 * Copies glyph coverage into the atlas's alpha buffer and grows one dirty rectangle around it for
 * the renderer to upload; a block that is empty or not wholly inside changes nothing, not even the
 * version.
 */
#include "platform/text/GlyphAtlasTexture.h"

#include <algorithm>

namespace platform::text {

void GlyphAtlasTexture::Write(int x, int y, int w, int h, const std::uint8_t* src) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) {
        return;
    }
    for (int row = 0; row < h; ++row) {
        std::copy_n(src + static_cast<std::ptrdiff_t>(row) * w, w,
                    alpha_.begin() + static_cast<std::ptrdiff_t>(y + row) * width + x);
    }
    if (dirty_.empty()) {
        dirty_ = {x, y, w, h};
    } else {
        // The union also takes in texels between the blocks: {0, 0, 4, 4} and then a 2 x 2 block
        // at (10, 10) give {0, 0, 12, 12}.
        const int x0 = std::min(dirty_.x, x);
        const int y0 = std::min(dirty_.y, y);
        const int x1 = std::max(dirty_.x + dirty_.width, x + w);
        const int y1 = std::max(dirty_.y + dirty_.height, y + h);
        dirty_ = {x0, y0, x1 - x0, y1 - y0};
    }
    ++version_;
}

}  // namespace platform::text
