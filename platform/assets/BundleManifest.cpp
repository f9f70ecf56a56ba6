/*
 * Stores the dependency list of each bundle by name and returns it as given; an unknown name gets
 * an empty list.
 */
#include "platform/assets/BundleManifest.h"

namespace platform::assets {

BundleManifest::BundleManifest(std::vector<Entry> entries) {
    set_name(kAssetName);
    for (auto& e : entries) {
        // Copied, because the next line moves the name away.
        names_.push_back(e.name);
        dependencies_.emplace(std::move(e.name), std::move(e.dependencies));
    }
}

std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view bundleName) const {
    const auto it = dependencies_.find(bundleName);
    return it != dependencies_.end() ? it->second : std::vector<std::string>{};
}

}  // namespace platform::assets
