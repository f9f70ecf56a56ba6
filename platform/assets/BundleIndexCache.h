#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/assets/BundleIndex.h"
#include "platform/assets/ZipReader.h"

namespace platform::assets {

// Bundles opened again share the index read the first time, so that opening an atlas
// for a screen shown anew does not read its bundle.json again.
//
// An index is reused only for an archive whose bundle.json is stored as the very same
// bytes, that holds the same entry names, and whose JSON assets checked at the first
// read are stored as the same bytes too: a reused index is always the one a fresh read
// would give. The stored bytes are compared, never inflated, which is what makes a reuse
// cheap. Process-wide, kept for the most recent kCapacity archives, safe to use from
// any thread.
class BundleIndexCache {
  public:
    static constexpr std::size_t kCapacity = 64;

    // The index of the archive, shared when known; as BundleIndex::Read otherwise.
    static std::shared_ptr<const BundleIndex> Read(const ZipReader& zip, std::string& error);
};

}  // namespace platform::assets
