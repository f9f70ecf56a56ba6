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

#include "platform/assets/AssetKind.h"
#include "platform/assets/BundleIndex.h"
#include "platform/assets/ZipReader.h"
#include "platform/scene/Object.h"

namespace platform::assets {

// An open bundle file: a ZIP archive holding bundle.json and the asset files.
//
//   bundle.json: {"name": "atlas/icons/common.bundle",
//                 "assets": [{"name": "star", "type": "sprite", "file": "common.png",
//                             "rect": [0, 0, 32, 32]}, ...]}
//
// The bundle is named by its logical name. Each asset is made on its first load, by the
// registered kind of its type (AssetKind.h), and kept until the bundle is unloaded or the
// asset destroyed; whatever refers to an asset then reads an empty reference.
class Bundle : public scene::Object {
  public:
    using AssetResolver = assets::AssetResolver;
    using AssetEntry = assets::AssetEntry;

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
        return AssetCast<T>(LoadAsset(assetName, AssetTypeOf<T>()));
    }
    // The object a per-file kind makes of one of the bundle's files (the texture of an
    // image), made once and shared by every asset drawn from that file; null with the
    // reason in lastError(). Loaders of later phases reach their sources through it.
    scene::Object* LoadFileAsset(AssetType type, const std::string& file);
    // The same, for a loader that holds the kind already.
    scene::Object* LoadFileAsset(const AssetKind& kind, const std::string& file);
    const std::vector<AssetEntry>& assets() const { return index_->entries(); }
    bool Contains(std::string_view assetName, AssetType type) const;

    // Destroys every asset loaded from the bundle.
    void Unload();
    // Destroys one asset of this bundle; false when it is not one.
    bool DestroyAsset(const scene::Object* asset);
    // Destroys the loaded assets for which held() says false, keeping those a kept asset
    // still draws on; returns how many went.
    std::size_t DropUnused(const std::function<bool(const scene::Object*)>& held);
    std::size_t loadedCount() const;
    bool IsLoaded(const scene::Object* asset) const;

    // Templates of other bundles go through this; references to the bundle's own stem
    // resolve inside it when none is set.
    void set_assetResolver(AssetResolver resolver) { resolver_ = std::move(resolver); }
    const std::string& lastError() const { return lastError_; }

  private:
    struct Loaded {
        std::unique_ptr<scene::Object> object;
        const AssetKind* kind;
    };
    struct PerFile {
        std::string file;
        Loaded loaded;
    };

    Bundle(ZipReader zip, std::shared_ptr<const BundleIndex> index);
    const AssetEntry* Find(std::string_view assetName, AssetType type) const;
    scene::Object* FileAsset(const AssetKind& kind, const std::string& file,
                             const std::string& objectName);
    std::unique_ptr<scene::Object> Make(const AssetKind& kind, const AssetEntry& entry);
    scene::Object* ResolveOwn(const nlohmann::json& ref, const std::type_info& type);

    ZipReader zip_;
    std::shared_ptr<const BundleIndex> index_;
    // Per entry of the index, the asset made of it once loaded (per-file kinds aside).
    std::vector<Loaded> loaded_;
    // Objects of per-file kinds: few (the images of a bundle), and looked up once per
    // asset drawn from them, for which a scan beats hashing the file name.
    std::vector<PerFile> perFile_;
    AssetResolver resolver_;
    const AssetResolver ownResolver_;
    std::string lastError_;
};

}  // namespace platform::assets
