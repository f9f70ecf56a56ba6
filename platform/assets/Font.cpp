#include "platform/assets/Font.h"

namespace platform::assets {

void Font::RequestCharactersInTexture(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = i + 1;
        for (int k = 0; k < extra && j < utf8.size(); ++k, ++j) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        prepared_.insert(c);
        i = j;
    }
}

}  // namespace platform::assets
