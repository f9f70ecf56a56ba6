#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::assets {

// The list of every logical bundle name and, per bundle, the bundles it needs at every
// depth. It travels as the one asset of the manifest bundle.
class BundleManifest : public scene::Object {
  public:
    static constexpr const char* kAssetName = "AssetBundleManifest";

    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;
    };
    explicit BundleManifest(std::vector<Entry> entries);

    // Logical names in manifest order.
    const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
    // Every dependency of a logical name, at all depths; empty for unknown names.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

  private:
    std::vector<std::string> names_;
    std::map<std::string, std::vector<std::string>, std::less<>> dependencies_;
};

}  // namespace platform::assets
