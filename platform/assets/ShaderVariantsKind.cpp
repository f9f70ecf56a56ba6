// Shader variant collections: {"shaders": ["UI/Default", ...]}.
#include "platform/assets/AssetKind.h"
#include "platform/assets/Shader.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// A missing "shaders" or an entry that is not a string throws from the JSON library. Names are
// kept in file order, duplicates included, and are not checked against existing shaders.
std::unique_ptr<scene::Object> LoadVariants(const AssetLoad& load, std::string& /*why*/) {
    const json doc = json::parse(load.bytes.begin(), load.bytes.end());
    std::vector<std::string> shaders;
    for (const json& s : doc.at("shaders")) {
        shaders.push_back(s.get<std::string>());
    }
    return std::make_unique<ShaderVariantCollection>(load.entry.name, std::move(shaders));
}

// Nothing reads this variable; its initialiser runs the registration during static initialisation.
[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("shadervariants"),
    .cppType = &typeid(ShaderVariantCollection),
    .jsonFile = true,
    .load = &LoadVariants,
});

}  // namespace
}  // namespace platform::assets
