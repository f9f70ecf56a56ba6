// Shaders: a name that materials refer to; the file's content is not looked at.
#include "platform/assets/AssetKind.h"
#include "platform/assets/Shader.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadShader(const AssetLoad& load, std::string& /*why*/) {
    return std::make_unique<Shader>(load.entry.name);
}

// The file is still read, so a broken archive entry fails the load.
[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("shader"),
    .cppType = &typeid(Shader),
    .load = &LoadShader,
});

}  // namespace
}  // namespace platform::assets
