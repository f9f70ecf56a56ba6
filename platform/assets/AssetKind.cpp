#include "platform/assets/AssetKind.h"

#include <map>
#include <stdexcept>
#include <typeindex>

namespace platform::assets {
namespace {

// Filled by the kinds' static initialisers: built on first use, so the order in which
// their files initialise does not matter.
struct Registry {
    std::map<AssetType, AssetKind> byType;
    std::map<std::type_index, const AssetKind*> byClass;
};

Registry& Kinds() {
    static Registry registry;
    return registry;
}

}  // namespace

bool RegisterAssetKind(const AssetKind& kind) {
    Registry& r = Kinds();
    if (kind.cppType == nullptr || kind.load == nullptr) {
        throw std::logic_error("asset kind \"" + std::string(kind.type.name()) +
                               "\" needs a class and a loader");
    }
    if (r.byType.contains(kind.type) || r.byClass.contains(*kind.cppType)) {
        throw std::logic_error("asset kind registered twice: " + std::string(kind.type.name()));
    }
    const AssetKind& stored = r.byType.emplace(kind.type, kind).first->second;
    r.byClass.emplace(*kind.cppType, &stored);
    return true;
}

const AssetKind* FindAssetKind(AssetType type) {
    const Registry& r = Kinds();
    const auto it = r.byType.find(type);
    return it != r.byType.end() ? &it->second : nullptr;
}

const AssetKind* FindAssetKind(const std::type_info& cppType) {
    const Registry& r = Kinds();
    const auto it = r.byClass.find(cppType);
    return it != r.byClass.end() ? it->second : nullptr;
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (const auto& [type, kind] : Kinds().byType) {
        if (type.name() == name) {
            return type;
        }
    }
    return std::nullopt;
}

AssetType AssetTypeFor(const std::type_info& cppType) {
    if (const AssetKind* kind = FindAssetKind(cppType)) {
        return kind->type;
    }
    return AssetType("sprite");
}

}  // namespace platform::assets
