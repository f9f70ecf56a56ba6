#include "platform/assets/Font.h"

#include "platform/strings/Utf8.h"

namespace platform::assets {

void Font::RequestCharactersInTexture(std::string_view utf8) {
    for (const strings::CodePoint& c : strings::CodePoints(utf8)) {
        prepared_.insert(c.value);
    }
}

}  // namespace platform::assets
