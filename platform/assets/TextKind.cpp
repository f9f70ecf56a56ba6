// Text assets: the file's bytes as they were published.
#include "platform/assets/AssetKind.h"
#include "platform/assets/TextAsset.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadText(const AssetLoad& load, std::string& /*why*/) {
    return std::make_unique<TextAsset>(load.entry.name,
                                       std::string(load.bytes.begin(), load.bytes.end()));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("text"),
    .cppType = &typeid(TextAsset),
    .load = &LoadText,
});

}  // namespace
}  // namespace platform::assets
