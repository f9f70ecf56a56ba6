/*
 * Keeps recently read indexes in one list under a mutex and hands one out again when an archive
 * matches what was recorded with it. Read takes the stored bytes of bundle.json, hashes them and
 * scans the list; on a miss it has BundleIndex::Read do the work, records the source and puts it
 * in front. Failed reads are not recorded.
 */
#include "platform/assets/BundleIndexCache.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::assets {
namespace {

// An entry as stored, kept.
struct Kept {
    // Compared along with the bytes, as the same bytes can mean other content under another
    // method.
    int method = 0;
    std::vector<std::uint8_t> bytes;

    // Copies the bytes, so a record does not depend on the archive it came from.
    explicit Kept(const ZipReader::Stored& stored)
        : method(stored.method), bytes(stored.bytes.begin(), stored.bytes.end()) {}
    bool Is(const ZipReader::Stored& stored) const {
        return method == stored.method &&
               std::equal(bytes.begin(), bytes.end(), stored.bytes.begin(), stored.bytes.end());
    }
};

// An archive as far as its index depends on it.
struct Source {
    // A quick way to rule a record out; an equal hash is still followed by a comparison of the
    // bytes.
    std::size_t manifestHash = 0;
    Kept manifest;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, Kept>> jsonFiles;
};

struct Known {
    Source source;
    std::shared_ptr<const BundleIndex> index;
};

std::size_t HashOf(const ZipReader::Stored& stored) {
    const std::string_view bytes(reinterpret_cast<const char*>(stored.bytes.data()),
                                 stored.bytes.size());
    return std::hash<std::string_view>()(bytes) ^ static_cast<std::size_t>(stored.method);
}

std::vector<std::string> NamesOf(const ZipReader& zip) {
    std::vector<std::string> names;
    names.reserve(zip.entries().size());
    for (const auto& [name, size] : zip.entries()) {
        names.push_back(name);
    }
    return names;
}

bool SameNames(const ZipReader& zip, const std::vector<std::string>& names) {
    if (zip.entries().size() != names.size()) {
        return false;
    }
    auto it = names.begin();
    for (const auto& [name, size] : zip.entries()) {
        if (name != *it++) {
            return false;
        }
    }
    return true;
}

bool Matches(const Known& known, const ZipReader& zip, std::size_t hash,
             const ZipReader::Stored& manifest) {
    if (known.source.manifestHash != hash || !known.source.manifest.Is(manifest) ||
        !SameNames(zip, known.source.names)) {
        return false;
    }
    for (const auto& [file, kept] : known.source.jsonFiles) {
        const auto stored = zip.ReadStored(file);
        if (!stored || !kept.Is(*stored)) {
            return false;
        }
    }
    return true;
}

// Most recent first.
struct Cache {
    std::mutex lock;
    std::list<Known> known;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const BundleIndex> BundleIndexCache::Read(const ZipReader& zip,
                                                          std::string& error) {
    const std::optional<ZipReader::Stored> manifest = zip.ReadStored("bundle.json");
    if (!manifest) {
        // Without stored bytes there is nothing to compare by, so the plain read gives the result
        // or the error.
        return BundleIndex::Read(zip, error);
    }
    const std::size_t hash = HashOf(*manifest);
    Cache& cache = TheCache();
    {
        const std::lock_guard guard(cache.lock);
        for (auto it = cache.known.begin(); it != cache.known.end(); ++it) {
            if (Matches(*it, zip, hash, *manifest)) {
                // splice relinks the node without copying it, so the iterator is still good for
                // the return.
                cache.known.splice(cache.known.begin(), cache.known, it);
                return it->index;
            }
        }
    }
    // The lock is free during the read, so two threads that miss on the same archive at once may
    // each read and record it.
    auto index = BundleIndex::Read(zip, error);
    if (!index) {
        return nullptr;
    }
    Known fresh{Source{hash, Kept(*manifest), NamesOf(zip), {}}, index};
    for (const AssetEntry& e : index->entries()) {
        if (FindAssetKind(e.type)->jsonFile) {
            auto stored = zip.ReadStored(e.file);
            if (!stored) {
                return index;  // readable, yet not kept
            }
            fresh.source.jsonFiles.emplace_back(e.file, Kept(*stored));
        }
    }
    const std::lock_guard guard(cache.lock);
    cache.known.push_front(std::move(fresh));
    // Each call adds at most one record, so one removal holds the limit: 65 become 64. A bundle
    // still using the dropped index keeps it alive through its own shared_ptr.
    if (cache.known.size() > kCapacity) {
        cache.known.pop_back();
    }
    return index;
}

}  // namespace platform::assets
