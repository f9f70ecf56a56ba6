#pragma once

#include <any>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Object.h"

namespace platform::assets {

class Bundle;

// A kind of asset, by the name bundle.json gives it ("sprite", "template", ...).
class AssetType {
  public:
    constexpr AssetType() = default;
    // Only literals, so a type never outlives the text it names.
    consteval explicit AssetType(const char* kindName) : name_(kindName) {}
    constexpr std::string_view name() const { return name_; }
    // Types mostly come from the registry and share its text, so equal ones are told
    // apart without comparing letters; bundles look them up for every asset.
    friend constexpr bool operator==(const AssetType& a, const AssetType& b) {
        return a.name_.data() == b.name_.data() ? a.name_.size() == b.name_.size()
                                                : a.name_ == b.name_;
    }
    friend constexpr std::strong_ordering operator<=>(const AssetType& a, const AssetType& b) {
        if (a.name_.data() == b.name_.data() && a.name_.size() == b.name_.size()) {
            return std::strong_ordering::equal;
        }
        return a.name_ <=> b.name_;
    }

  private:
    std::string_view name_ = "unknown";
};

// One asset as bundle.json lists it.
struct AssetEntry {
    std::string name;
    AssetType type;
    std::string file;
    // What the kind read from the entry beyond those (a sprite's rect), in its own form.
    std::any options;
};

// When a kind may be made: a loader draws only on kinds of earlier phases, and unloading
// runs the other way, so nothing points at an asset being torn down.
enum class AssetPhase {
    OwnFile,      // made from the entry's file alone (textures, audio, materials, ...)
    OtherAssets,  // made from assets of the phase before (sprites, from their texture)
    Templates,    // may refer to any asset of any bundle
};

// Resolves a template's {"asset": stem, "name": name} references.
using AssetResolver =
    std::function<scene::Object*(const nlohmann::json& ref, const std::type_info& type)>;

// What a loader makes an asset from.
struct AssetLoad {
    const AssetEntry& entry;
    // The entry's file; empty for kinds that do not read it.
    std::span<const std::uint8_t> bytes;
    // For assets drawn from others of the bundle (Bundle::LoadFileAsset).
    Bundle& bundle;
    // How the references of a template in the bundle resolve.
    const AssetResolver& resolveAsset;
};

// How a bundle makes one kind of asset. A kind registers itself from its own file:
//
//   const bool registered = RegisterAssetKind({.type = AssetType("text"),
//                                              .cppType = &typeid(TextAsset),
//                                              .load = &LoadText});
struct AssetKind {
    AssetType type;
    // The class it makes, for Bundle::LoadAsset<T> and template fields of that type.
    const std::type_info* cppType = nullptr;
    AssetPhase phase = AssetPhase::OwnFile;
    // Whether the loader gets the file's bytes.
    bool readsFile = true;
    // The file is JSON, checked when the bundle opens so a broken one fails the open
    // rather than a later load half way through a screen.
    bool jsonFile = false;
    // One object per file, shared by every asset drawn from it (a texture of an image);
    // its errors name the file, not the entry.
    bool perFile = false;
    // Reads what the entry's object in bundle.json holds beyond name, type and file into
    // entry.options when the bundle opens; false with the reason in error.
    bool (*readEntry)(const nlohmann::json& source, AssetEntry& entry,
                      std::string& error) = nullptr;
    // Makes the asset; null with the reason in why. A loader may also throw
    // nlohmann::json::exception or scene::TemplateError: the message is the reason.
    std::unique_ptr<scene::Object> (*load)(const AssetLoad& load, std::string& why) = nullptr;
    // The assets of earlier phases a loaded one still draws on, so that dropping unused
    // assets keeps them (a sprite's texture).
    void (*uses)(const scene::Object& asset, std::vector<const scene::Object*>& out) = nullptr;
};

// Adds a kind; a name or class registered twice is a programming error (logic_error).
// Kinds register from static initialisers of their own files, in any order.
bool RegisterAssetKind(const AssetKind& kind);
const AssetKind* FindAssetKind(AssetType type);
const AssetKind* FindAssetKind(const std::type_info& cppType);

std::optional<AssetType> ParseAssetType(std::string_view name);
// The asset type a template field of this C++ type refers to (sprites for anything that
// is not one of the registered kinds).
AssetType AssetTypeFor(const std::type_info& cppType);
// The asset as a T, or null. The exact class is tried first: an asset is most often
// asked for as the class its kind makes.
template <class T>
T* AssetCast(scene::Object* asset) {
    if (asset != nullptr && typeid(*asset) == typeid(T)) {
        return static_cast<T*>(asset);
    }
    return dynamic_cast<T*>(asset);
}

// The kind that makes T; the "unknown" type, which no bundle holds, for other classes.
template <class T>
AssetType AssetTypeOf() {
    const AssetKind* kind = FindAssetKind(typeid(T));
    return kind != nullptr ? kind->type : AssetType();
}

}  // namespace platform::assets
