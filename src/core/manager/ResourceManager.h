#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/manager/AssetBundleManager.h"
#include "core/manager/AtlasManager.h"
#include "core/manager/BaseManager.h"
#include "core/manager/FontManager.h"
#include "core/manager/PrefabsManager.h"
#include "core/manager/ResLog.h"
#include "core/manager/ShaderManager.h"
#include "core/manager/SoundManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"

class ProjectRoot;

namespace core::manager {

// The resource facade: the bundle manager, the name indexes and the asset pools.
class ResourceManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "ResourceManager";
    using Func = std::function<void()>;

    ResourceManager();
    ~ResourceManager() override;

    void Initialize() override;
    // Drives the bundle manager's unload step (the registry calls it only while
    // isOnUpdate is set).
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;

    // Loads the four name indexes.
    void LoadAllResIdx();

    template <class T>
    T* LoadAsset(std::string_view abName, std::string_view assetName) {
        return platform::assets::AssetCast<T>(
            LoadAsset(abName, assetName, platform::assets::AssetTypeOf<T>()));
    }
    platform::scene::Object* LoadAsset(std::string_view abName, std::string_view assetName,
                                       platform::assets::AssetType type);
    std::string LoadText(const std::string& folder, const std::string& sName,
                         const Func& action = {}, const Func& func = {});
    void SetSprite(platform::ui::Image* img, const std::string& sName, const Func& func = {});
    void SetWorldSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                        const Func& func = {});
    void SetBigSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                      const Func& func = {});

    platform::scene::GameObject* LoadUi(const std::string& filePath,
                                        const PrefabsManager::InstanceFunc& func = {});
    platform::scene::GameObject* LoadUiListItem(const std::string& filePath);
    platform::scene::GameObject* LoadUiInspectItem(const std::string& filePath);
    platform::scene::GameObject* LoadUiEff(platform::scene::Transform* p,
                                           const std::string& effName,
                                           platform::math::Vector3 scale, const Func& effFunc,
                                           platform::math::Vector3 offset);
    platform::scene::GameObject* Load3dEff(platform::scene::Transform* p,
                                           const std::string& effName,
                                           platform::math::Vector3 scale, const Func& effFunc,
                                           platform::math::Vector3 offset);
    platform::scene::GameObject* LoadModel(const std::string& folder, const std::string& sName,
                                           const PrefabsManager::InstanceFunc& action = {},
                                           const PrefabsManager::InstanceFunc& func = {});
    platform::audio::AudioClip* LoadAudio(const std::string& folder, const std::string& sName,
                                          const Func& action = {}, const Func& func = {});
    void UnLoadAB(const std::string& abName, bool isNow);

    void TakeSnapshot();
    void ClearSnapshot();
    void DiffSnapshot();

    // One name index of the "jsonindex" bundle into a map from asset name to group; a
    // name listed twice keeps its first group. A missing or malformed index is logged
    // and leaves the map as it was.
    void LoadNameIndex(std::string_view indexName,
                       std::unordered_map<std::string, std::string>& into,
                       std::string_view duplicateError, std::string_view doneMessage);

    // Destroys the assets of open bundles that neither a pool, a pooled template nor a
    // live scene object refers to; returns how many went.
    std::size_t DropUnusedAssets();
    // The Lua collector first (userdata it frees may be the last holders of some
    // assets), then the unused assets of the registered resource manager, if any.
    static void ClearMemory();

    std::unique_ptr<AssetBundleManager> mABMgr;
    std::unique_ptr<AtlasManager> saMgr;
    std::unique_ptr<SoundManager> soundMgr;
    std::unique_ptr<PrefabsManager> prefabsMgr;
    std::unique_ptr<FontManager> fontMgr;
    std::unique_ptr<ShaderManager> shaderMgr;
};

}  // namespace core::manager
