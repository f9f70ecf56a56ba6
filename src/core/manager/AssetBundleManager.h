#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/manager/AssetBundleInfo.h"
#include "core/manager/IResPool.h"
#include "platform/assets/BundleManifest.h"
#include "platform/scene/Ref.h"

class ProjectRoot;

namespace core::manager {

// Opens the bundles of the installed resource tree with their dependencies, hands out
// their assets and counts the references taken on each open bundle.
class AssetBundleManager : public IResPool {
  public:
    using BundleTable = std::map<std::string, AssetBundleInfo, std::less<>>;

    AssetBundleManager(ProjectRoot* main, std::function<void()> initOK);
    ~AssetBundleManager() override;

    void Init(std::function<void()> initOK);

    // The asset from the bundle whose stem is abName, or null.
    template <class T>
    T* LoadAB(std::string_view abName, std::string_view assetName) {
        return platform::assets::AssetCast<T>(
            LoadAB(abName, assetName, platform::assets::AssetTypeOf<T>()));
    }
    platform::scene::Object* LoadAB(std::string_view abName, std::string_view assetName,
                                    platform::assets::AssetType type);
    void LoadAssetBundle(std::string_view abName);
    void LoadDependencies(std::string_view abName);
    std::string GetRealAssetPath(std::string_view abName) const;
    AssetBundleInfo* GetLoadedAssetBundle(std::string_view abName);
    void UnloadAssetBundle(std::string_view abName, bool isThorough);
    void UnloadDependencies(std::string_view abName, bool isThorough);
    void UnloadAssetBundleInternal(std::string_view abName, bool unloadNow);
    // The per-frame entry point: unloads the released bundles.
    void OnUpdate(float deltaTime);
    void TryUnloadAssetBundle();
    void Dispose() override;

    const BundleTable& LoadedAssetBundles() const { return m_LoadedAssetBundles; }
    const BundleTable& UnLoadAssetBundles() const { return m_UnLoadAssetBundles; }
    const std::vector<std::string>& AllManifest() const { return m_AllManifest; }

    // Destroys an asset of an open (or released, not yet unloaded) bundle; false when no
    // such bundle holds it.
    bool DestroyAsset(const platform::scene::Object* asset);
    // Destroys the loaded assets that held() does not claim, in every open bundle.
    std::size_t DropUnusedAssets(const std::function<bool(const platform::scene::Object*)>& held);

    ProjectRoot* main = nullptr;

  private:
    std::string BundlePath(std::string_view stem) const;
    std::unique_ptr<platform::assets::Bundle> OpenBundle(const std::string& path);
    platform::scene::Object* LoadFrom(BundleTable::iterator it, std::string_view assetName,
                                      platform::assets::AssetType type);
    platform::scene::Object* ResolveTemplateAsset(const nlohmann::json& ref,
                                                  const std::type_info& type);

    std::vector<std::string> m_AllManifest;
    std::unique_ptr<platform::assets::Bundle> manifestBundle_;
    platform::scene::Ref<platform::assets::BundleManifest> m_AssetBundleManifest;
    BundleTable m_LoadedAssetBundles;
    BundleTable m_UnLoadAssetBundles;
    // The record LoadAB found last and the name it was asked under; dropped whenever a
    // record leaves m_LoadedAssetBundles.
    struct LastBundle {
        std::string asked;
        BundleTable::iterator found;
    };
    std::optional<LastBundle> lastBundle_;
    std::map<std::string, std::vector<std::string>, std::less<>> m_Dependencies;
};

}  // namespace core::manager
