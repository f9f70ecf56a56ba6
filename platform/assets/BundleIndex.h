#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetKind.h"
#include "platform/assets/ZipReader.h"

namespace platform::assets {

// What a bundle's bundle.json says, read and checked against the archive: the bundle's
// name and its assets. It never changes once read, so bundles opened from the same file
// share one (BundleIndexCache).
class BundleIndex {
  public:
    // Reads bundle.json of the archive; null with the reason in error when it is missing
    // or not valid, names files that are missing, or lists a JSON asset that does not
    // parse.
    static std::shared_ptr<const BundleIndex> Read(const ZipReader& zip, std::string& error);

    const std::string& name() const { return name_; }
    const std::vector<AssetEntry>& entries() const { return entries_; }
    // The kind of each entry, found once when the index is read.
    const AssetKind& KindOf(std::size_t entry) const { return *kinds_[entry]; }
    // The position in entries() of the asset of that name and type, or npos.
    std::size_t Find(std::string_view assetName, AssetType type) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    // Adds the entry at `position` to the table; false when its name and type are taken.
    bool Place(std::size_t position);
    std::size_t Home(std::string_view assetName) const;

    std::string name_;
    std::vector<AssetEntry> entries_;
    std::vector<const AssetKind*> kinds_;
    // Positions of entries plus one (0: empty) by the hash of their names, probed
    // linearly and at most half full: a lookup is a hash and about one comparison.
    std::vector<std::uint32_t> table_;
};

}  // namespace platform::assets
