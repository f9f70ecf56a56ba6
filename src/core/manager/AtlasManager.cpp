/*
 * Serves sprites by name: an index gives the group a sprite belongs to, and the group gives the
 * bundle stem to load from. Sprites already loaded are kept in one pool per group, so later
 * requests skip the bundle. The indexes must be loaded before sprites are requested. Deleting the
 * last sprite of a pool also asks for its bundle to be unloaded.
 */
#include "core/manager/AtlasManager.h"

#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/AssetBundleManager.h"
#include "core/manager/ResLog.h"
#include "core/manager/ResourceManager.h"

namespace core::manager {

using gameutil::DebuggerUtil;
using platform::assets::Sprite;

void AtlasManager::LoadAllAtlasIndex() {
    LoadAtlasIndex();
    LoadBigSpriteIndex();
}

void AtlasManager::LoadAtlasIndex() {
    res_.LoadNameIndex("atlasindex", atlasIndex, "atlas存在同名图片，图片名：",
                       "atlas图集加载完毕");
}

void AtlasManager::LoadBigSpriteIndex() {
    res_.LoadNameIndex("bigspriteindex", bigSpriteIndex, "bigSprite存在同名图片，图片名：",
                       "bigSprite图集加载完毕");
}

// Handles three cases: no pool for the group yet, a pool that holds the sprite, and a pool that
// lacks it. The missingInBundle text is used only in the last case; a failure in the first is
// logged with the group's name.
Sprite* AtlasManager::FromPool(const std::string& group, const std::string& folder,
                               const std::string& sName, const char* missingInBundle) {
    Sprite* sprite = nullptr;
    const auto entry = pools.find(group);
    if (entry == pools.end()) {
        // The whole stem is lower-cased: "atlas/bigImg/" with group "Shop" gives
        // "atlas/bigimg/shop".
        const std::string stem = ToLower(folder + group);
        sprite = res_.LoadAsset<Sprite>(stem, sName);
        // Only a sprite that was found enters the pool, so a request after the bundle
        // has arrived loads it instead of serving the old miss.
        if (sprite != nullptr) {
            Sprites fresh;
            fresh.abName = stem;
            fresh._items.emplace(sName, sprite);
            pools.emplace(group, std::move(fresh));
        }
    } else if (const auto item = entry->second._items.find(sName);
               item != entry->second._items.end() && item->second) {
        sprite = item->second.get();
        ++entry->second.count;
    } else {
        sprite = res_.LoadAsset<Sprite>(entry->second.abName, sName);
        if (sprite == nullptr) {
            LogModeError(DebuggerUtil::Format(missingInBundle, {sName}));
            return nullptr;
        }
        // The name may already be present with an empty reference, which a plain emplace would
        // leave as it is.
        entry->second._items.insert_or_assign(sName, sprite);
    }
    if (sprite == nullptr) {
        LogModeError(DebuggerUtil::Format("Sprite: {0} is not exist", {group}));
        return nullptr;
    }
    return sprite;
}

Sprite* AtlasManager::LoadSprite(const std::string& sName) {
    const auto it = atlasIndex.find(sName);
    if (it == atlasIndex.end() || it->second.empty()) {
        platform::log::Error(DebuggerUtil::Format("{0} 资源找不到图集 ", {sName}));
        return nullptr;
    }
    return FromPool(it->second, "atlas/icons/", sName, "sName: {0} is not exist");
}

Sprite* AtlasManager::LoadBigSprite(const std::string& sName) {
    const auto it = bigSpriteIndex.find(sName);
    const std::string group = it != bigSpriteIndex.end() ? it->second : std::string();
    return FromPool(group, "atlas/bigImg/", sName, "bigSprite sName: {0} is not exist");
}

// Looks the name up in atlasIndex only. The sprite is destroyed in its bundle before its pool
// entry is erased, since the entry supplies the pointer.
void AtlasManager::DelAsset(const std::string& sName) {
    if (sName.empty()) {
        LogModeError(DebuggerUtil::Format("sName: {0} is null or empoty", {sName}));
        return;
    }
    const auto index = atlasIndex.find(sName);
    const std::string atlas = index != atlasIndex.end() ? index->second : std::string();
    const auto entry = pools.find(atlas);
    if (entry == pools.end()) {
        return;
    }
    auto& items = entry->second._items;
    if (const auto item = items.find(sName); item != items.end()) {
        if (AssetBundleManager* bundles = res_.mABMgr.get()) {
            bundles->DestroyAsset(item->second.get());
        }
        items.erase(item);
    } else {
        LogModeInfo(DebuggerUtil::Format("no sprite :{0}", {sName}));
    }
    if (items.empty()) {
        if (AssetBundleManager* bundles = res_.mABMgr.get()) {
            // Must come before the erase, because abName lives in the pool entry.
            bundles->UnloadAssetBundle(entry->second.abName, true);
        }
        pools.erase(entry);
    }
}

// Only lets go of the references: no sprite is destroyed, no bundle is unloaded, and both name
// indexes stay filled.
void AtlasManager::Dispose() {
    for (auto& [group, entry] : pools) {
        entry._items.clear();
    }
    pools.clear();
}

}  // namespace core::manager
