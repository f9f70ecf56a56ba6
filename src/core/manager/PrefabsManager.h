/*
 * Declares the pool that turns asset paths and effect names into templates and instances. The
 * public loaders work out a key and share the private helpers, which find the template and copy
 * it. Loaded templates stay in prefabPool until Dispose, while the two effect indexes map a name
 * to its group and are filled separately. Most loaders return a new instance, but LoadUiListItem
 * returns the pooled template.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/manager/IResPool.h"
#include "game/util/ResPathType.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace core::manager {

class ResourceManager;

// One pooled template and the instances of it tracked for release.
class Items {
  public:
    platform::scene::Ref<platform::scene::GameObject> prefab;
    // The lower-cased bundle stem the template was loaded from, needed to unload that bundle.
    std::string abName;
    std::map<std::int32_t, platform::scene::Ref<platform::scene::GameObject>> _items;
};

// The templates the game instantiates: panels, list items, models and effects, each
// loaded once from its bundle and kept under its pool key.
class PrefabsManager : public IResPool {
  public:
    using InstanceFunc = std::function<void(platform::scene::GameObject*)>;
    using Func = std::function<void()>;

    // Keeps a reference only, so the ResourceManager must outlive this object.
    explicit PrefabsManager(ResourceManager& resources) : res_(resources) {}

    // Null when the template cannot be loaded, and func is then not called.
    platform::scene::GameObject* LoadUi(const std::string& filePath, const InstanceFunc& func = {});
    platform::scene::GameObject* LoadUiListItem(const std::string& filePath);
    platform::scene::GameObject* LoadUiInspectItem(const std::string& filePath);
    platform::scene::GameObject* LoadModel(const std::string& filePath,
                                           const std::string& assetName,
                                           const InstanceFunc& action = {},
                                           const InstanceFunc& func = {});
    // An all-zero scale means 1, 1, 1, and offset.z is ignored for UI effects.
    platform::scene::GameObject* LoadUiEff(platform::scene::Transform* p, const std::string& sName,
                                           platform::math::Vector3 scale, const Func& effFunc,
                                           platform::math::Vector3 offset);
    platform::scene::GameObject* Load3dEff(platform::scene::Transform* p, const std::string& sName,
                                           platform::math::Vector3 scale, const Func& effFunc,
                                           platform::math::Vector3 offset);
    // Calls func even when the load failed, so it signals the end of the attempt and not success.
    void Preload(const std::string& filePath, game::util::ResPathType tp, const Func& func = {});
    void UnLoadPrefab(platform::scene::GameObject* go, bool unLoadAB);
    // Has to run before the first LoadUiEff or Load3dEff, which find nothing in an empty index.
    void LoadAllEffIdx();
    void LoadUiEffIndex();
    void Load3DEffIndex();
    void Dispose() override;

    // Keyed by path for panels, by folder and asset name for models, and by lower-cased group and
    // name for effects.
    std::map<std::string, Items, std::less<>> prefabPool;
    std::unordered_map<std::string, std::string> uiEffIndex;
    std::unordered_map<std::string, std::string> threedEffIndex;

  private:
    // The pooled template, loading it on a miss; null when it cannot be had.
    platform::scene::GameObject* Lookup(const std::string& key, const std::string& stem,
                                        const std::string& assetName);
    platform::scene::GameObject* LoadPanel(const std::string& filePath);
    // Names the copy after key, which is how UnLoadPrefab gets back to the pool entry.
    platform::scene::GameObject* NewInstance(const platform::scene::GameObject& prefab,
                                             const std::string& key);
    platform::scene::GameObject* LoadEffect(bool ui, platform::scene::Transform* p,
                                            const std::string& sName, platform::math::Vector3 scale,
                                            const Func& effFunc, platform::math::Vector3 offset);

    ResourceManager& res_;
};

}  // namespace core::manager
