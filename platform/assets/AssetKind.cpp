#include "platform/assets/AssetKind.h"

#include <deque>
#include <stdexcept>
#include <vector>

namespace platform::assets {
namespace {

// Filled by the kinds' static initialisers: built on first use, so the order in which
// their files initialise does not matter. A dozen kinds, looked up for every asset: a
// scan that first matches the registry's own texts and classes by address beats a tree.
struct Registry {
    std::deque<AssetKind> kinds;  // never moves an element
    // What the first scans compare, side by side, so they touch a line or two.
    struct Addresses {
        const char* typeName;
        const std::type_info* cppType;
        const AssetKind* kind;
    };
    std::vector<Addresses> addresses;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::deque<AssetKind>& Kinds() {
    return TheRegistry().kinds;
}

}  // namespace

bool RegisterAssetKind(const AssetKind& kind) {
    if (kind.cppType == nullptr || kind.load == nullptr) {
        throw std::logic_error("asset kind \"" + std::string(kind.type.name()) +
                               "\" needs a class and a loader");
    }
    if (FindAssetKind(kind.type) != nullptr || FindAssetKind(*kind.cppType) != nullptr) {
        throw std::logic_error("asset kind registered twice: " + std::string(kind.type.name()));
    }
    Registry& registry = TheRegistry();
    registry.kinds.push_back(kind);
    const AssetKind& kept = registry.kinds.back();
    registry.addresses.push_back({kept.type.name().data(), kept.cppType, &kept});
    return true;
}

const AssetKind* FindAssetKind(AssetType type) {
    for (const auto& a : TheRegistry().addresses) {
        if (a.typeName == type.name().data()) {
            return a.kind;
        }
    }
    for (const AssetKind& k : Kinds()) {
        if (k.type.name() == type.name()) {
            return &k;
        }
    }
    return nullptr;
}

const AssetKind* FindAssetKind(const std::type_info& cppType) {
    for (const auto& a : TheRegistry().addresses) {
        if (a.cppType == &cppType) {
            return a.kind;
        }
    }
    for (const AssetKind& k : Kinds()) {
        if (*k.cppType == cppType) {
            return &k;
        }
    }
    return nullptr;
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (const AssetKind& k : Kinds()) {
        if (k.type.name() == name) {
            return k.type;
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
