#include "platform/assets/Font.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/strings/Utf8.h"

namespace platform::assets {

void Font::RequestCharactersInTexture(std::string_view utf8) {
    for (const strings::CodePoint& c : strings::CodePoints(utf8)) {
        prepared_.insert(c.value);
    }
}

}  // namespace platform::assets

// Scripts hand fonts to texts and pass them around; their bytes stay native.
WL_DECLARE_CLASS(platform::assets::Font, "platform.assets.Font") {
    c.Base<platform::scene::Object>();
}
