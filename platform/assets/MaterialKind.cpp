// Materials: {"shader": name, "floats": {...}, "colors": {...}, "vectors": {...},
// "keywords": [...]}.
#include "platform/assets/AssetKind.h"
#include "platform/assets/Material.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// Only "shader" is required; each other section falls back to an empty one. Wrong counts of
// numbers are reported through why, whereas bad JSON or wrong value types throw. On either path
// the half-filled material is released by its unique_ptr.
std::unique_ptr<scene::Object> LoadMaterial(const AssetLoad& load, std::string& why) {
    const json doc = json::parse(load.bytes.begin(), load.bytes.end());
    auto material = std::make_unique<Material>(doc.at("shader").get<std::string>());
    material->set_name(load.entry.name);
    // Held in a named local because items() only refers to the object; calling it on the temporary
    // would leave the loop with a dangling reference.
    const json floats = doc.value("floats", json::object());
    for (const auto& [k, v] : floats.items()) {
        material->SetFloat(k, v.get<float>());
    }
    const json colors = doc.value("colors", json::object());
    for (const auto& [k, v] : colors.items()) {
        const auto c = v.get<std::vector<float>>();
        if (c.size() < 3) {
            why = "colour \"" + k + "\" needs 3 or 4 numbers";
            return nullptr;
        }
        // Alpha defaults to opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Numbers past the fourth
        // are ignored.
        material->SetColor(k, {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f});
    }
    const json vectors = doc.value("vectors", json::object());
    for (const auto& [k, v] : vectors.items()) {
        // Unlike colours, vectors have no default for a missing component, so exactly four numbers
        // are demanded.
        const auto c = v.get<std::vector<float>>();
        if (c.size() != 4) {
            why = "vector \"" + k + "\" needs 4 numbers";
            return nullptr;
        }
        material->SetVector(k, {c[0], c[1], c[2], c[3]});
    }
    const json keywords = doc.value("keywords", json::array());
    for (const json& k : keywords) {
        material->EnableKeyword(k.get<std::string>());
    }
    return material;
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("material"),
    .cppType = &typeid(Material),
    .jsonFile = true,
    .load = &LoadMaterial,
});

}  // namespace
}  // namespace platform::assets
