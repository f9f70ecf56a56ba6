#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ZipReader.h"
#include "platform/scene/GameObject.h"

namespace platform::assets {

class Texture;

enum class AssetType {
    Template,
    Texture,
    Sprite,
    Audio,
    Text,
    Font,
    Shader,
    ShaderVariants,
    Material,
    Manifest,
};

// The type names that bundle.json uses ("template", "sprite", ...).
std::string_view AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

template <class T>
AssetType AssetTypeOf();
// The asset type a template field of this C++ type refers to (sprites for anything that
// is not one of the other kinds).
AssetType AssetTypeFor(const std::type_info& type);

// An open bundle file: a ZIP archive holding bundle.json and the asset files.
//
//   bundle.json: {"name": "atlas/icons/common.bundle",
//                 "assets": [{"name": "star", "type": "sprite", "file": "common.png",
//                             "rect": [0, 0, 32, 32]}, ...]}
//
// The bundle is named by its logical name. Each asset is made on its first load and kept
// until the bundle is unloaded or the asset destroyed; whatever refers to an asset then
// reads an empty reference.
class Bundle : public scene::Object {
  public:
    // Resolves {"asset": stem, "name": name} references of templates.
    using AssetResolver =
        std::function<scene::Object*(const nlohmann::json& ref, const std::type_info& type)>;

    struct AssetEntry {
        std::string name;
        AssetType type;
        std::string file;
        std::vector<double> rect;  // sprites only: x, y, width, height in pixels
    };

    // Opens and checks a bundle; null with the reason in error when the bytes are not a
    // ZIP archive, lack a valid bundle.json, name files that are missing, or hold a
    // template or other JSON asset that does not parse.
    static std::unique_ptr<Bundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                  std::string& error);
    static std::unique_ptr<Bundle> LoadFromFile(const std::string& path, std::string& error);
    ~Bundle() override;

    // The asset of that name and type, or null with the reason in lastError().
    scene::Object* LoadAsset(std::string_view assetName, AssetType type);
    template <class T>
    T* LoadAsset(std::string_view assetName) {
        return dynamic_cast<T*>(LoadAsset(assetName, AssetTypeOf<T>()));
    }
    const std::vector<AssetEntry>& assets() const { return entries_; }
    bool Contains(std::string_view assetName, AssetType type) const;

    // Destroys every asset loaded from the bundle.
    void Unload();
    // Destroys one asset of this bundle; false when it is not one.
    bool DestroyAsset(const scene::Object* asset);
    // Destroys the loaded assets for which held() says false; returns how many went.
    std::size_t DropUnused(const std::function<bool(const scene::Object*)>& held);
    std::size_t loadedCount() const { return loaded_.size() + textures_.size(); }
    bool IsLoaded(const scene::Object* asset) const;

    // Templates of other bundles go through this; references to the bundle's own stem
    // resolve inside it when none is set.
    void set_assetResolver(AssetResolver resolver) { resolver_ = std::move(resolver); }
    const std::string& lastError() const { return lastError_; }

  private:
    explicit Bundle(ZipReader zip) : zip_(std::move(zip)) {}
    const AssetEntry* Find(std::string_view assetName, AssetType type) const;
    std::unique_ptr<scene::Object> Make(const AssetEntry& entry);
    Texture* TextureOf(const std::string& file, const std::string& textureName);
    scene::Object* ResolveOwn(const nlohmann::json& ref, const std::type_info& type);

    ZipReader zip_;
    std::vector<AssetEntry> entries_;
    // (type, name) to its place in entries_, for lookups that do not walk the list.
    std::map<std::pair<AssetType, std::string>, std::size_t, std::less<>> byName_;
    std::map<std::pair<AssetType, std::string>, std::unique_ptr<scene::Object>, std::less<>>
        loaded_;
    // Decoded once per image file and shared by its texture and sprite assets.
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures_;
    AssetResolver resolver_;
    std::string lastError_;
};

}  // namespace platform::assets

#include "platform/assets/AssetTypes.h"
