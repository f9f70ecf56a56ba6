#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/Bundle.h"

namespace core::manager {

// One open bundle and the references taken on it. The record owns the bundle: dropping
// it closes the bundle with every asset loaded from it.
class AssetBundleInfo {
  public:
    AssetBundleInfo(std::unique_ptr<platform::assets::Bundle> assetBundle, std::int32_t RefCount)
        : m_AssetBundle(std::move(assetBundle)), m_ReferencedCount(RefCount) {}

    std::unique_ptr<platform::assets::Bundle> m_AssetBundle;
    std::int32_t m_ReferencedCount;
};

}  // namespace core::manager
