#include "platform/assets/Bundle.h"

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_set>

#include "platform/scene/Template.h"

namespace platform::assets {
namespace {

using nlohmann::json;

constexpr std::array kPhasesLastFirst{AssetPhase::Templates, AssetPhase::OtherAssets,
                                      AssetPhase::OwnFile};

std::string_view StemOf(std::string_view logicalName) {
    return logicalName.substr(0, logicalName.find('.'));
}

std::optional<std::vector<Bundle::AssetEntry>> ReadEntries(const json& doc, const ZipReader& zip,
                                                           std::string& name, std::string& error) {
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string() ||
        doc["name"].get<std::string>().empty()) {
        error = "bundle.json has no \"name\" text";
        return std::nullopt;
    }
    name = doc["name"].get<std::string>();
    if (!doc.contains("assets") || !doc["assets"].is_array()) {
        error = "bundle.json has no \"assets\" array";
        return std::nullopt;
    }
    std::vector<Bundle::AssetEntry> entries;
    std::set<std::pair<AssetType, std::string>> seen;
    for (const json& a : doc["assets"]) {
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
            !a.contains("type") || !a["type"].is_string() || !a.contains("file") ||
            !a["file"].is_string()) {
            error = "bundle.json: each asset needs \"name\", \"type\" and \"file\" texts";
            return std::nullopt;
        }
        Bundle::AssetEntry e;
        e.name = a["name"].get<std::string>();
        e.file = a["file"].get<std::string>();
        const auto type = ParseAssetType(a["type"].get<std::string>());
        if (e.name.empty() || !type) {
            error = "bundle.json: asset \"" + e.name + "\" has an unknown type " + a["type"].dump();
            return std::nullopt;
        }
        e.type = *type;
        if (!zip.Contains(e.file)) {
            error = "asset \"" + e.name + "\" names the missing file \"" + e.file + "\"";
            return std::nullopt;
        }
        const AssetKind* kind = FindAssetKind(e.type);
        if (kind->readEntry != nullptr && !kind->readEntry(a, e, error)) {
            return std::nullopt;
        }
        if (!seen.emplace(e.type, e.name).second) {
            error =
                "bundle.json lists the " + std::string(e.type.name()) + " \"" + e.name + "\" twice";
            return std::nullopt;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

std::unique_ptr<Bundle> Bundle::LoadFromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return LoadFromMemory(std::move(bytes), error);
}

std::unique_ptr<Bundle> Bundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                               std::string& error) {
    auto zip = ZipReader::Open(std::move(bytes), error);
    if (!zip) {
        return nullptr;
    }
    if (!zip->Contains("bundle.json")) {
        error = "the archive has no bundle.json";
        return nullptr;
    }
    const auto manifestBytes = zip->Read("bundle.json", error);
    if (!manifestBytes) {
        return nullptr;
    }
    const json doc = json::parse(manifestBytes->begin(), manifestBytes->end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "bundle.json is not valid JSON";
        return nullptr;
    }
    std::string name;
    auto entries = ReadEntries(doc, *zip, name, error);
    if (!entries) {
        return nullptr;
    }
    for (const auto& e : *entries) {
        if (!FindAssetKind(e.type)->jsonFile) {
            continue;
        }
        const auto content = zip->Read(e.file, error);
        if (!content) {
            return nullptr;
        }
        if (!json::accept(content->begin(), content->end())) {
            error = std::string(e.type.name()) + " \"" + e.name + "\" (" + e.file +
                    ") is not valid JSON";
            return nullptr;
        }
    }
    std::unique_ptr<Bundle> bundle(new Bundle(std::move(*zip)));
    bundle->set_name(std::move(name));
    bundle->entries_ = std::move(*entries);
    for (std::size_t i = 0; i < bundle->entries_.size(); ++i) {
        const auto& e = bundle->entries_[i];
        bundle->byName_.emplace(std::make_pair(e.type, e.name), i);
    }
    return bundle;
}

Bundle::Bundle(ZipReader zip)
    : zip_(std::move(zip)), ownResolver_([this](const json& ref, const std::type_info& type) {
          return ResolveOwn(ref, type);
      }) {}

Bundle::~Bundle() {
    Unload();
}

const Bundle::AssetEntry* Bundle::Find(std::string_view assetName, AssetType type) const {
    const auto it = byName_.find(std::make_pair(type, std::string(assetName)));
    return it != byName_.end() ? &entries_[it->second] : nullptr;
}

bool Bundle::Contains(std::string_view assetName, AssetType type) const {
    return Find(assetName, type) != nullptr;
}

scene::Object* Bundle::LoadAsset(std::string_view assetName, AssetType type) {
    lastError_.clear();
    const AssetKind* kind = FindAssetKind(type);
    if (kind != nullptr && kind->perFile) {
        const AssetEntry* entry = Find(assetName, type);
        if (entry == nullptr) {
            lastError_ = "no " + std::string(type.name()) + " \"" + std::string(assetName) +
                         "\" in " + name();
            return nullptr;
        }
        return FileAsset(*kind, entry->file, entry->name);
    }
    const auto key = std::make_pair(type, std::string(assetName));
    if (const auto it = loaded_.find(key); it != loaded_.end()) {
        return it->second.object.get();
    }
    const AssetEntry* entry = Find(assetName, type);
    if (entry == nullptr || kind == nullptr) {
        lastError_ = "no " + std::string(type.name()) + " \"" + key.second + "\" in " + name();
        return nullptr;
    }
    auto made = Make(*kind, *entry);
    if (!made) {
        return nullptr;
    }
    scene::Object* raw = made.get();
    loaded_.emplace(key, Loaded{std::move(made), kind});
    return raw;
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

scene::Object* Bundle::FileAsset(const AssetKind& kind, const std::string& file,
                                 const std::string& objectName) {
    auto key = std::make_pair(kind.type, file);
    if (const auto it = perFile_.find(key); it != perFile_.end()) {
        return it->second.object.get();
    }
    auto made = Make(kind, AssetEntry{objectName, kind.type, file, {}});
    if (!made) {
        return nullptr;
    }
    scene::Object* raw = made.get();
    perFile_.emplace(std::move(key), Loaded{std::move(made), &kind});
    return raw;
}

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
    lastError_ = kind.perFile ? entry.file + ": " + why
                              : std::string(kind.type.name()) + " \"" + entry.name + "\" in " +
                                    name() + ": " + why;
    return nullptr;
}

void Bundle::Unload() {
    for (const AssetPhase phase : kPhasesLastFirst) {
        const auto inPhase = [phase](const auto& item) { return item.second.kind->phase == phase; };
        std::erase_if(loaded_, inPhase);
        std::erase_if(perFile_, inPhase);
    }
}

bool Bundle::IsLoaded(const scene::Object* asset) const {
    for (const auto* table : {&loaded_, &perFile_}) {
        for (const auto& [key, item] : *table) {
            if (item.object.get() == asset) {
                return true;
            }
        }
    }
    return false;
}

bool Bundle::DestroyAsset(const scene::Object* asset) {
    if (asset == nullptr) {
        return false;
    }
    for (auto* table : {&loaded_, &perFile_}) {
        for (auto it = table->begin(); it != table->end(); ++it) {
            if (it->second.object.get() == asset) {
                table->erase(it);
                return true;
            }
        }
    }
    return false;
}

std::size_t Bundle::DropUnused(const std::function<bool(const scene::Object*)>& held) {
    std::size_t dropped = 0;
    std::unordered_set<const scene::Object*> used;
    std::vector<const scene::Object*> uses;
    for (const AssetPhase phase : kPhasesLastFirst) {
        for (auto* table : {&loaded_, &perFile_}) {
            for (auto it = table->begin(); it != table->end();) {
                const Loaded& item = it->second;
                if (item.kind->phase != phase) {
                    ++it;
                } else if (held(item.object.get()) || used.contains(item.object.get())) {
                    if (item.kind->uses != nullptr) {
                        item.kind->uses(*item.object, uses);
                    }
                    ++it;
                } else {
                    it = table->erase(it);
                    ++dropped;
                }
            }
        }
        used.insert(uses.begin(), uses.end());
        uses.clear();
    }
    return dropped;
}

}  // namespace platform::assets
