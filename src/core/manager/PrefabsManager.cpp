/*
 * Loads templates for panels, models and effects from bundles, keeps them in prefabPool and makes
 * named instances of them. Each loader derives a pool key, a lower-case bundle stem and an asset
 * name from its arguments, and passes them to Lookup, which goes to the ResourceManager only on a
 * miss. NewInstance then copies the template and names the copy after its key, the name
 * UnLoadPrefab searches the pool by. Effects are found through two name indexes, which must be
 * loaded before the first effect is asked for.
 */
#include "core/manager/PrefabsManager.h"

#include <vector>

#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/ResPathUtil.h"
#include "core/gameutil/SortingUtil.h"
#include "core/manager/AssetBundleManager.h"
#include "core/manager/ResLog.h"
#include "core/manager/ResourceManager.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Canvas.h"

namespace core::manager {

using gameutil::DebuggerUtil;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

constexpr int kUiLayer = 5;
constexpr float kUiEffectZ = -20;

// "Login/LoginPanel" gives "LoginPanel"; a path without a slash comes back whole.
std::string LastPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An entry whose template reference has become empty counts as a miss and is replaced by a fresh
// load. A failed load leaves the pool unchanged, so the next call tries again.
GameObject* PrefabsManager::Lookup(const std::string& key, const std::string& stem,
                                   const std::string& assetName) {
    if (const auto it = prefabPool.find(key); it != prefabPool.end() && it->second.prefab) {
        return it->second.prefab.get();
    }
    GameObject* prefab = res_.LoadAsset<GameObject>(stem, assetName);
    if (prefab == nullptr) {
        return nullptr;
    }
    Items entry;
    entry.prefab = prefab;
    // The stem is kept because the bundle cannot be worked out from the pool key alone.
    entry.abName = stem;
    prefabPool.insert_or_assign(key, std::move(entry));
    return prefab;
}

GameObject* PrefabsManager::NewInstance(const GameObject& prefab, const std::string& key) {
    GameObject* instance = platform::scene::Instantiate(prefab);
    instance->set_name(key);
    return instance;
}

// For "Login\LoginPanel" the key is "Login/LoginPanel", the asset "LoginPanel" and the stem
// "prefabs/panel/login/loginpanel". The key and the asset name keep their case; only the stem is
// lowered.
GameObject* PrefabsManager::LoadPanel(const std::string& filePath) {
    const std::string key = ForwardSlashes(filePath);
    const std::string assetName = LastPart(key);
    GameObject* prefab = Lookup(key, ToLower("prefabs/panel/" + key), assetName);
    if (prefab == nullptr) {
        LogModeError(DebuggerUtil::Format("LoadUi: {0} is not exist", {assetName}));
    }
    return prefab;
}

GameObject* PrefabsManager::LoadUi(const std::string& filePath, const InstanceFunc& func) {
    GameObject* prefab = LoadPanel(filePath);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject* instance = NewInstance(*prefab, ForwardSlashes(filePath));
    // Runs after the instance has its name and before the caller receives it.
    if (func) {
        func(instance);
    }
    return instance;
}

// Hands out the pooled template itself, not a copy. The caller makes the instances, and a change
// to the template shows in the copies made from it later.
GameObject* PrefabsManager::LoadUiListItem(const std::string& filePath) {
    return LoadPanel(filePath);
}

GameObject* PrefabsManager::LoadUiInspectItem(const std::string& filePath) {
    GameObject* prefab = LoadPanel(filePath);
    return prefab != nullptr ? NewInstance(*prefab, ForwardSlashes(filePath)) : nullptr;
}

// The folder alone names the bundle, so models in one folder share it while each has its own pool
// entry: "Hero" and "Body" give the key "Hero/Body" and the stem "prefabs/models/hero". On success
// action runs first, then func.
GameObject* PrefabsManager::LoadModel(const std::string& filePath, const std::string& assetName,
                                      const InstanceFunc& action, const InstanceFunc& func) {
    const std::string folder = ForwardSlashes(filePath);
    const std::string key = folder + "/" + assetName;
    GameObject* prefab = Lookup(key, ToLower("prefabs/models/" + folder), assetName);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject* instance = NewInstance(*prefab, key);
    if (action) {
        action(instance);
    }
    if (func) {
        func(instance);
    }
    return instance;
}

GameObject* PrefabsManager::LoadEffect(bool ui, Transform* p, const std::string& sName,
                                       platform::math::Vector3 scale, const Func& effFunc,
                                       platform::math::Vector3 offset) {
    const auto& index = ui ? uiEffIndex : threedEffIndex;
    const auto it = index.find(sName);
    // A name with an empty group is treated like an unknown one, since no bundle stem can be built
    // from it.
    if (it == index.end() || it->second.empty()) {
        platform::log::Error(DebuggerUtil::Format("{0} 资源找不到ui特效 ", {sName}));
        return nullptr;
    }
    const std::string& group = it->second;
    // A UI effect "Hit" in group "Fight" gets the key "fight/hit" and the stem
    // "prefabs/eff/uieff/fight"; the asset name keeps its case.
    const std::string key = ToLower(group + "/" + sName);
    const std::string stem =
        ToLower(std::string("prefabs/eff/") + (ui ? "uieff/" : "3deff/") + group);
    GameObject* prefab = Lookup(key, stem, sName);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject* instance = NewInstance(*prefab, key);
    if (ui) {
        gameutil::SortingUtil::ChangeLayers(instance, kUiLayer);
        // The canvas is looked up from p because the instance has no parent yet.
        const auto* canvas =
            p != nullptr ? p->gameObject()->GetComponentInParent<platform::ui::Canvas>() : nullptr;
        std::vector<platform::render::Renderer*> active;
        instance->GetComponentsInChildren(false, active);
        if (canvas != nullptr && !active.empty()) {
            // One step above the canvas, so an effect under a canvas of order 3 sorts at 4.
            gameutil::SortingUtil::ChangeObjSorting(instance, canvas->sortingOrder + 1, kUiLayer);
        }
    }
    // Without a parent the instance keeps the template's own transform, and scale and offset are
    // not used.
    if (p != nullptr) {
        Transform* t = instance->transform();
        t->SetParent(p, false);
        // Set after the parent, as these values are relative to it. A UI effect takes the fixed
        // depth and ignores offset.z.
        t->set_localPosition({offset.x, offset.y, ui ? kUiEffectZ : offset.z});
        t->set_localRotation(platform::math::Quaternion::identity());
        // An all-zero scale stands for "not given" and becomes 1, 1, 1; a scale with just one or
        // two zeros is used as passed.
        const bool zero = scale.x == 0 && scale.y == 0 && scale.z == 0;
        t->set_localScale(zero ? platform::math::Vector3{1, 1, 1} : scale);
    }
    if (effFunc) {
        effFunc();
    }
    return instance;
}

GameObject* PrefabsManager::LoadUiEff(Transform* p, const std::string& sName,
                                      platform::math::Vector3 scale, const Func& effFunc,
                                      platform::math::Vector3 offset) {
    return LoadEffect(true, p, sName, scale, effFunc, offset);
}

GameObject* PrefabsManager::Load3dEff(Transform* p, const std::string& sName,
                                      platform::math::Vector3 scale, const Func& effFunc,
                                      platform::math::Vector3 offset) {
    return LoadEffect(false, p, sName, scale, effFunc, offset);
}

// Fills the pool without making an instance. The path serves as the key exactly as given, and func
// runs whether the template was already pooled, was loaded now or could not be loaded.
void PrefabsManager::Preload(const std::string& filePath, game::util::ResPathType tp,
                             const Func& func) {
    if (!prefabPool.contains(filePath)) {
        const std::string stem = ToLower(gameutil::ResPathUtil::GetResLocalPath(tp) + filePath);
        if (GameObject* prefab = Lookup(filePath, stem, LastPart(filePath))) {
            prefab->set_name(filePath);
        }
    }
    if (func) {
        func();
    }
}

void PrefabsManager::UnLoadPrefab(GameObject* go, bool unLoadAB) {
    if (go == nullptr) {
        platform::log::Warning("go is null");
        return;
    }
    if (const auto entry = prefabPool.find(go->name()); entry != prefabPool.end()) {
        auto& items = entry->second._items;
        if (items.erase(go->GetInstanceID()) > 0 && items.empty() && unLoadAB) {
            if (AssetBundleManager* bundles = res_.mABMgr.get()) {
                bundles->DestroyAsset(entry->second.prefab.get());
                bundles->UnloadAssetBundle(entry->second.abName, true);
            }
        }
    }
    // The object is destroyed even when its name matches no pool entry.
    platform::scene::Object::Destroy(go);
}

void PrefabsManager::LoadAllEffIdx() {
    LoadUiEffIndex();
    Load3DEffIndex();
}

void PrefabsManager::LoadUiEffIndex() {
    res_.LoadNameIndex("uieffindex", uiEffIndex, "存在同名ui特效，特效名：",
                       "ui特效名称集加载完毕");
}

void PrefabsManager::Load3DEffIndex() {
    res_.LoadNameIndex("3deffindex", threedEffIndex, "存在同名ui特效，特效名：",
                       "3d特效名称集加载完毕");
}

// Templates are destroyed through the bundle manager only while there is one.
// ResourceManager::OnDispose resets it first, and then this just empties the pool.
void PrefabsManager::Dispose() {
    for (auto& [key, entry] : prefabPool) {
        if (AssetBundleManager* bundles = res_.mABMgr.get()) {
            bundles->DestroyAsset(entry.prefab.get());
        }
        entry._items.clear();
    }
    prefabPool.clear();
}

}  // namespace core::manager
