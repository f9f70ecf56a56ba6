/*
 * Opens an archive and makes its assets on demand. LoadAsset finds the entry in the shared index,
 * Make reads the file if the kind wants it and runs the kind's loader, and the result is kept in
 * the slot of that entry, or in perFile_ for kinds made once per file. Loaders can call back into
 * the bundle for files or references, so one load may nest others. The bundle owns what it
 * returns: pointers end with Unload, DestroyAsset, DropUnused or the bundle itself. A failed load
 * gives null and leaves the reason in lastError_.
 */
#include "platform/assets/Bundle.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/assets/BundleIndexCache.h"
#include "platform/io/ReadFileBytes.h"
#include "platform/scene/Template.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// Dependents go before what they draw on: an asset of a later phase may point at objects of an
// earlier one.
constexpr std::array kPhasesLastFirst{AssetPhase::Templates, AssetPhase::OtherAssets,
                                      AssetPhase::OwnFile};

// Cuts at the first dot: "atlas/icons/common.bundle" gives "atlas/icons/common". Without a dot,
// find gives npos and the whole name stays.
std::string_view StemOf(std::string_view logicalName) {
    return logicalName.substr(0, logicalName.find('.'));
}

}  // namespace

std::unique_ptr<Bundle> Bundle::LoadFromFile(const std::string& path, std::string& error) {
    auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    return LoadFromMemory(std::move(*bytes), error);
}

std::unique_ptr<Bundle> Bundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                               std::string& error) {
    auto zip = ZipReader::Open(std::move(bytes), error);
    if (!zip) {
        return nullptr;
    }
    auto index = BundleIndexCache::Read(*zip, error);
    if (!index) {
        return nullptr;
    }
    std::unique_ptr<Bundle> bundle(new Bundle(std::move(*zip), std::move(index)));
    bundle->set_name(bundle->index_->name());
    return bundle;
}

// Members are set up in the order they are declared, so loaded_ can be sized from index_, the
// parameter being moved from by then. The slots start with a null object and a null kind.
Bundle::Bundle(ZipReader zip, std::shared_ptr<const BundleIndex> index)
    : zip_(std::move(zip)),
      index_(std::move(index)),
      loaded_(index_->entries().size()),
      ownResolver_(
          [this](const json& ref, const std::type_info& type) { return ResolveOwn(ref, type); }) {}

// Left to the members, perFile_ would be destroyed before loaded_, so images would go ahead of the
// assets drawn from them; Unload goes by phase instead.
Bundle::~Bundle() {
    Unload();
}

const Bundle::AssetEntry* Bundle::Find(std::string_view assetName, AssetType type) const {
    const std::size_t at = index_->Find(assetName, type);
    return at != BundleIndex::npos ? &index_->entries()[at] : nullptr;
}

bool Bundle::Contains(std::string_view assetName, AssetType type) const {
    return Find(assetName, type) != nullptr;
}

scene::Object* Bundle::LoadAsset(std::string_view assetName, AssetType type) {
    lastError_.clear();
    const std::size_t at = index_->Find(assetName, type);
    if (at == BundleIndex::npos) {
        lastError_ =
            "no " + std::string(type.name()) + " \"" + std::string(assetName) + "\" in " + name();
        return nullptr;
    }
    const AssetEntry& entry = index_->entries()[at];
    const AssetKind* kind = &index_->KindOf(at);
    // Several entries may name the same file and share one object, so per-file kinds leave their
    // slots empty. The object bears the name given by whichever call made it.
    if (kind->perFile) {
        return FileAsset(*kind, entry.file, entry.name);
    }
    Loaded& slot = loaded_[at];
    if (slot.object) {
        return slot.object.get();
    }
    auto made = Make(*kind, entry);
    if (!made) {
        return nullptr;
    }
    // Make may have loaded other assets, but the slots never move.
    slot = Loaded{std::move(made), kind};
    return slot.object.get();
}

scene::Object* Bundle::LoadFileAsset(AssetType type, const std::string& file) {
    lastError_.clear();
    const AssetKind* kind = FindAssetKind(type);
    if (kind == nullptr || !kind->perFile) {
        lastError_ = std::string(type.name()) + " assets are not made per file";
        return nullptr;
    }
    return FileAsset(*kind, file, file);
}

scene::Object* Bundle::LoadFileAsset(const AssetKind& kind, const std::string& file) {
    if (!kind.perFile) {
        return LoadFileAsset(kind.type, file);
    }
    lastError_.clear();
    return FileAsset(kind, file, file);
}

scene::Object* Bundle::FileAsset(const AssetKind& kind, const std::string& file,
                                 const std::string& objectName) {
    // The kind is part of the key, so two kinds can each make an object of the same file.
    // objectName plays no part in the match.
    for (const PerFile& known : perFile_) {
        if (known.loaded.kind == &kind && known.file == file) {
            return known.loaded.object.get();
        }
    }
    auto made = Make(kind, AssetEntry{objectName, kind.type, file, {}});
    if (!made) {
        return nullptr;
    }
    scene::Object* raw = made.get();
    perFile_.push_back(PerFile{file, Loaded{std::move(made), &kind}});
    return raw;
}

// Reports failure by throwing, since it runs inside a loader: Make of the asset that holds the
// reference catches it and puts that asset's name in front. An "asset" or "name" that is not a
// text throws a json exception, caught there too.
scene::Object* Bundle::ResolveOwn(const json& ref, const std::type_info& type) {
    const std::string stem = ref.value("asset", std::string());
    const std::string assetName = ref.value("name", std::string());
    if (stem != StemOf(name())) {
        throw scene::TemplateError("reference to the bundle \"" + stem +
                                   "\", which this bundle cannot reach");
    }
    const AssetType wanted = AssetTypeFor(type);
    scene::Object* found = LoadAsset(assetName, wanted);
    if (found == nullptr) {
        throw scene::TemplateError(lastError_);
    }
    return found;
}

std::unique_ptr<scene::Object> Bundle::Make(const AssetKind& kind, const AssetEntry& entry) {
    std::vector<std::uint8_t> bytes;
    if (kind.readsFile) {
        auto read = zip_.Read(entry.file, lastError_);
        if (!read) {
            return nullptr;
        }
        bytes = std::move(*read);
    }
    // A resolver that was set takes over completely, references to the bundle's own stem included.
    const AssetResolver& resolve = resolver_ ? resolver_ : ownResolver_;
    std::string why;
    try {
        auto made = kind.load(AssetLoad{entry, bytes, *this, resolve}, why);
        if (made) {
            return made;
        }
    } catch (const scene::TemplateError& e) {
        why = e.what();
    } catch (const json::exception& e) {
        why = e.what();
    }
    if (why.empty()) {
        why = "cannot be made";
    }
    // Written last, so it replaces what a nested load left. For a per-file kind it reads like
    // "common.png: why", otherwise like "sprite "star" in atlas/icons/common.bundle: why".
    lastError_ = kind.perFile ? entry.file + ": " + why
                              : std::string(kind.type.name()) + " \"" + entry.name + "\" in " +
                                    name() + ": " + why;
    return nullptr;
}

// Slots are emptied, not erased, because their positions match the index entries; assets can be
// loaded again afterwards.
void Bundle::Unload() {
    for (const AssetPhase phase : kPhasesLastFirst) {
        for (Loaded& slot : loaded_) {
            // The object is tested first because an empty slot has no kind to follow.
            if (slot.object && slot.kind->phase == phase) {
                slot = Loaded{};
            }
        }
        std::erase_if(perFile_,
                      [phase](const PerFile& item) { return item.loaded.kind->phase == phase; });
    }
}

std::size_t Bundle::loadedCount() const {
    const auto made = std::count_if(loaded_.begin(), loaded_.end(),
                                    [](const Loaded& slot) { return slot.object != nullptr; });
    return perFile_.size() + static_cast<std::size_t>(made);
}

bool Bundle::IsLoaded(const scene::Object* asset) const {
    // An empty slot holds null too, so a null asset would match it.
    if (asset == nullptr) {
        return false;
    }
    for (const Loaded& slot : loaded_) {
        if (slot.object.get() == asset) {
            return true;
        }
    }
    for (const PerFile& item : perFile_) {
        if (item.loaded.object.get() == asset) {
            return true;
        }
    }
    return false;
}

bool Bundle::DestroyAsset(const scene::Object* asset) {
    if (asset == nullptr) {
        return false;
    }
    for (Loaded& slot : loaded_) {
        if (slot.object.get() == asset) {
            slot = Loaded{};
            return true;
        }
    }
    for (auto it = perFile_.begin(); it != perFile_.end(); ++it) {
        if (it->loaded.object.get() == asset) {
            perFile_.erase(it);
            return true;
        }
    }
    return false;
}

// Works from dependents down to their sources. Say an OtherAssets item is held and reports an
// OwnFile object through its kind's uses: the pointer is collected, joins used when the phase
// ends, and keeps the OwnFile object in the next pass even if held() says false for it. A use
// therefore counts for later phases, not within its own.
std::size_t Bundle::DropUnused(const std::function<bool(const scene::Object*)>& held) {
    std::size_t dropped = 0;
    std::unordered_set<const scene::Object*> used;
    std::vector<const scene::Object*> uses;
    // Whether the item stays: held, or drawn on by one that stays; what it draws on in
    // turn is noted for the next phase.
    const auto stays = [&](const Loaded& item) {
        if (!held(item.object.get()) && !used.contains(item.object.get())) {
            return false;
        }
        if (item.kind->uses != nullptr) {
            item.kind->uses(*item.object, uses);
        }
        return true;
    };
    for (const AssetPhase phase : kPhasesLastFirst) {
        for (Loaded& slot : loaded_) {
            if (slot.object && slot.kind->phase == phase && !stays(slot)) {
                slot = Loaded{};
                ++dropped;
            }
        }
        for (auto it = perFile_.begin(); it != perFile_.end();) {
            if (it->loaded.kind->phase == phase && !stays(it->loaded)) {
                it = perFile_.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
        used.insert(uses.begin(), uses.end());
        uses.clear();
    }
    return dropped;
}

}  // namespace platform::assets
