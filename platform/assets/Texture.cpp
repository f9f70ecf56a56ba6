/*
 * Decodes the PNG on first request and keeps the pixels until Unload drops them.
 */
#include "platform/assets/Texture.h"

#include "platform/assets/Decoders.h"

namespace platform::assets {

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!decoded_) {
        // Set before decoding, so a broken image is tried once, not on every call.
        decoded_ = true;
        std::string error;
        if (auto image = DecodePng(png_, error)) {
            pixels_ = std::move(image->rgba);
        }
    }
    return pixels_;
}

void Texture::Unload() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    decoded_ = false;
}

}  // namespace platform::assets
