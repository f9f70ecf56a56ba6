/*
 * Turns bundle.json into a checked list of entries and a hash table over their names. Read takes
 * the entries in order, each through ReadEntry and then Place, and checks the JSON asset files in
 * a second pass; the first failure ends it with null. Find later walks the same probe path that
 * Place used, so both rely on Home and on the table keeping its size.
 */
#include "platform/assets/BundleIndex.h"

#include <bit>
#include <functional>

namespace platform::assets {
namespace {

using nlohmann::json;

bool ReadEntry(const json& a, const ZipReader& zip, AssetEntry& e, std::string& error) {
    if (!a.is_object()) {
        error = "bundle.json: each asset needs \"name\", \"type\" and \"file\" texts";
        return false;
    }
    const auto name = a.find("name");
    const auto type = a.find("type");
    const auto file = a.find("file");
    if (name == a.end() || !name->is_string() || type == a.end() || !type->is_string() ||
        file == a.end() || !file->is_string()) {
        error = "bundle.json: each asset needs \"name\", \"type\" and \"file\" texts";
        return false;
    }
    e.name = name->get<std::string>();
    e.file = file->get<std::string>();
    const auto parsed = ParseAssetType(type->get_ref<const std::string&>());
    if (e.name.empty() || !parsed) {
        error = "bundle.json: asset \"" + e.name + "\" has an unknown type " + type->dump();
        return false;
    }
    e.type = *parsed;
    if (!zip.Contains(e.file)) {
        error = "asset \"" + e.name + "\" names the missing file \"" + e.file + "\"";
        return false;
    }
    // The checks that belong to one type run last, on an entry whose common fields are already
    // filled in.
    const AssetKind* kind = FindAssetKind(e.type);
    return kind->readEntry == nullptr || kind->readEntry(a, e, error);
}

}  // namespace

std::shared_ptr<const BundleIndex> BundleIndex::Read(const ZipReader& zip, std::string& error) {
    if (!zip.Contains("bundle.json")) {
        error = "the archive has no bundle.json";
        return nullptr;
    }
    const auto manifestBytes = zip.Read("bundle.json", error);
    if (!manifestBytes) {
        return nullptr;
    }
    const json doc = json::parse(manifestBytes->begin(), manifestBytes->end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "bundle.json is not valid JSON";
        return nullptr;
    }
    const auto name = doc.is_object() ? doc.find("name") : doc.end();
    if (!doc.is_object() || name == doc.end() || !name->is_string() ||
        name->get_ref<const std::string&>().empty()) {
        error = "bundle.json has no \"name\" text";
        return nullptr;
    }
    const auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array()) {
        error = "bundle.json has no \"assets\" array";
        return nullptr;
    }
    auto index = std::make_shared<BundleIndex>();
    index->name_ = name->get<std::string>();
    index->entries_.reserve(assets->size());
    index->kinds_.reserve(assets->size());
    // A power of two above twice the count: 3 entries give bit_ceil(7) = 8 slots, 4 give
    // bit_ceil(9) = 16, none give 1. The mask in Home needs the power of two, and the probing
    // loops need a free slot to stop at.
    index->table_.assign(std::bit_ceil(2 * assets->size() + 1), 0);
    for (const json& a : *assets) {
        AssetEntry e;
        if (!ReadEntry(a, zip, e, error)) {
            return nullptr;
        }
        index->kinds_.push_back(FindAssetKind(e.type));
        const AssetEntry& kept = index->entries_.emplace_back(std::move(e));
        if (!index->Place(index->entries_.size() - 1)) {
            error = "bundle.json lists the " + std::string(kept.type.name()) + " \"" + kept.name +
                    "\" twice";
            return nullptr;
        }
    }
    for (const AssetEntry& e : index->entries_) {
        if (!FindAssetKind(e.type)->jsonFile) {
            continue;
        }
        const auto content = zip.Read(e.file, error);
        if (!content) {
            return nullptr;
        }
        if (!json::accept(content->begin(), content->end())) {
            error = std::string(e.type.name()) + " \"" + e.name + "\" (" + e.file +
                    ") is not valid JSON";
            return nullptr;
        }
    }
    return index;
}

std::size_t BundleIndex::Home(std::string_view assetName) const {
    // FNV-1a, folded: asset names are short, and a call into the library's byte hash
    // costs more than hashing them here.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : assetName) {
        // char may be signed; without the cast a byte above 127 would sign-extend and disturb the
        // upper bits too.
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    // The mask keeps just the low bits (with 8 slots it is 7), so the upper half is folded into
    // them first. An empty table has no valid slot, which Find rules out before calling.
    return static_cast<std::size_t>(h ^ (h >> 32)) & (table_.size() - 1);
}

bool BundleIndex::Place(std::size_t position) {
    const AssetEntry& e = entries_[position];
    std::size_t slot = Home(e.name);
    // Only the name is hashed, so a sprite and a texture both called "star" start at the same slot
    // and the second moves on. Past the last slot the mask leads back to the first: (7 + 1) & 7 is
    // 0.
    for (; table_[slot] != 0; slot = (slot + 1) & (table_.size() - 1)) {
        const AssetEntry& other = entries_[table_[slot] - 1];
        if (other.type == e.type && other.name == e.name) {
            return false;
        }
    }
    table_[slot] = static_cast<std::uint32_t>(position + 1);
    return true;
}

std::size_t BundleIndex::Find(std::string_view assetName, AssetType type) const {
    if (table_.empty()) {
        return npos;
    }
    // Reaching a free slot proves the asset absent, as Place would have used that slot; entries
    // are never removed.
    for (std::size_t slot = Home(assetName); table_[slot] != 0;
         slot = (slot + 1) & (table_.size() - 1)) {
        const std::size_t position = table_[slot] - 1;
        const AssetEntry& e = entries_[position];
        if (e.name.size() == assetName.size() && e.type == type && e.name == assetName) {
            return position;
        }
    }
    return npos;
}

}  // namespace platform::assets
