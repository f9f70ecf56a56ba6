// Fonts: TrueType or OpenType files, kept as published.
#include <string_view>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Font.h"

namespace platform::assets {
namespace {

// The 12-byte minimum is the size of the header that opens a TrueType or OpenType file, and also
// makes the 4-byte tag read valid. The first tag needs its explicit length because it starts with
// a NUL, which would otherwise end the literal at once.
bool IsTrueType(std::span<const std::uint8_t> b) {
    if (b.size() < 12) {
        return false;
    }
    const std::string_view tag(reinterpret_cast<const char*>(b.data()), 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" ||
           tag == "ttcf";
}

// Only the tag is checked here, so a font with damaged tables still loads. The bytes are copied
// into the Font, which owns them from then on.
std::unique_ptr<scene::Object> LoadFont(const AssetLoad& load, std::string& why) {
    if (!IsTrueType(load.bytes)) {
        why = "not a TrueType font";
        return nullptr;
    }
    return std::make_unique<Font>(load.entry.name,
                                  std::vector<std::uint8_t>(load.bytes.begin(), load.bytes.end()));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("font"),
    .cppType = &typeid(Font),
    .load = &LoadFont,
});

}  // namespace
}  // namespace platform::assets
