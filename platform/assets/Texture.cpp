#include "platform/assets/Texture.h"

#include "platform/assets/Decoders.h"

namespace platform::assets {

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!decoded_) {
        decoded_ = true;
        std::string error;
        if (auto image = DecodePng(png_, error)) {
            pixels_ = std::move(image->rgba);
        }
        png_.clear();
        png_.shrink_to_fit();
    }
    return pixels_;
}

}  // namespace platform::assets
