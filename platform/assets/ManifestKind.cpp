// The bundle manifest: {"bundles": [{"name": ..., "dependencies": [...]}, ...]}.
#include "platform/assets/AssetKind.h"
#include "platform/assets/BundleManifest.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// Leaves the reason unset: malformed JSON, a missing "bundles" or "name", or a value of the wrong
// type surfaces as a nlohmann::json exception, which is not caught here.
std::unique_ptr<scene::Object> LoadManifest(const AssetLoad& load, std::string& /*why*/) {
    const json doc = json::parse(load.bytes.begin(), load.bytes.end());
    std::vector<BundleManifest::Entry> list;
    for (const json& b : doc.at("bundles")) {
        BundleManifest::Entry e;
        e.name = b.at("name").get<std::string>();
        // A bundle without "dependencies" gets an empty list instead of failing. The lists are
        // taken as written; no deeper dependencies are worked out here.
        const json dependencies = b.value("dependencies", json::array());
        for (const json& d : dependencies) {
            e.dependencies.push_back(d.get<std::string>());
        }
        list.push_back(std::move(e));
    }
    return std::make_unique<BundleManifest>(std::move(list));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("manifest"),
    .cppType = &typeid(BundleManifest),
    .jsonFile = true,
    .load = &LoadManifest,
});

}  // namespace
}  // namespace platform::assets
