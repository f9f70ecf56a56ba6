// Textures: one per image file, shared by the texture asset and the sprites cut from it.
#include "platform/assets/AssetKind.h"
#include "platform/assets/Decoders.h"
#include "platform/assets/Texture.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadTexture(const AssetLoad& load, std::string& why) {
    const auto size = PngSize(load.bytes, why);
    if (!size) {
        return nullptr;
    }
    return std::make_unique<Texture>(
        load.entry.name, size->width, size->height,
        std::vector<std::uint8_t>(load.bytes.begin(), load.bytes.end()));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("texture"),
    .cppType = &typeid(Texture),
    .perFile = true,
    .load = &LoadTexture,
});

}  // namespace
}  // namespace platform::assets
