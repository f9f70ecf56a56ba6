/*
 * Pools audio clips loaded from bundles, so that a repeated request is served from memory; nothing
 * here starts playback. A request turns its path into a pool key, a bundle stem and an asset name,
 * and loads through the resource facade only when the pool has no live clip for that key.
 * Callbacks run once the clip is pooled, and unloading goes through the facade's bundle manager.
 */
#include "core/manager/SoundManager.h"

#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/AssetBundleManager.h"
#include "core/manager/ResLog.h"
#include "core/manager/ResourceManager.h"

namespace core::manager {

using gameutil::DebuggerUtil;
using platform::audio::AudioClip;

SoundManager::SoundManager(ResourceManager& resources, platform::scene::GameObject* /*audioBg*/,
                           platform::scene::GameObject* /*audioClip*/)
    : res_(resources) {}

AudioClip* SoundManager::PlayAudioClip(const std::string& filePath, const std::string& assetName,
                                       const Func& action, const Func& func) {
    const std::string folder = ForwardSlashes(filePath);
    // Folder "Battle" and asset "Hit" give the key "battle/hit" and the stem "audio/battle"; the
    // asset name keeps its case for the load.
    const std::string key = ToLower(folder + "/" + assetName);
    auto it = pools.find(key);
    if (it == pools.end() || !it->second.ac) {
        const std::string stem = ToLower("audio/" + folder);
        AudioClip* clip = res_.LoadAsset<AudioClip>(stem, assetName);
        if (clip == nullptr) {
            LogModeError(DebuggerUtil::Format("filePath is error  {0}", {folder}));
            return nullptr;
        }
        clip->set_name(key);
        // Also replaces an entry whose clip reference has gone empty, which a plain insert would
        // leave in place.
        it = pools.insert_or_assign(key, AudioItem(stem, clip)).first;
    }
    if (action) {
        action();
    }
    if (func) {
        func();
    }
    return it->second.ac.get();
}

bool SoundManager::LoadByPath(const std::string& key, const char* errorFormat) {
    if (const auto it = pools.find(key); it != pools.end() && it->second.ac) {
        return true;
    }
    // The stem carries no extension, so the digest names the same file the publisher
    // writes for audio/<key>; with ".bundle" inside it no published bundle could match.
    const std::string stem = ToLower("audio/" + key);
    // Key "bgm/Town" gives the stem "audio/bgm/town" and the asset "Town"; a key without a slash
    // is itself the asset name.
    const auto slash = key.rfind('/');
    const std::string assetName = slash == std::string::npos ? key : key.substr(slash + 1);
    AudioClip* clip = res_.LoadAsset<AudioClip>(stem, assetName);
    if (clip == nullptr) {
        LogModeError(DebuggerUtil::Format(errorFormat, {key}));
        return false;
    }
    clip->set_name(key);
    pools.insert_or_assign(key, AudioItem(stem, clip));
    return true;
}

void SoundManager::PlayBgAudio(const std::string& filePath, const Func& action, const Func& func) {
    if (!LoadByPath(ForwardSlashes(filePath), "filePath iserror {0}")) {
        return;
    }
    if (action) {
        action();
    }
    if (func) {
        func();
    }
}

void SoundManager::Preload(const std::string& filePath, const Func& func) {
    if (LoadByPath(ForwardSlashes(filePath), "filePath is error {0}") && func) {
        func();
    }
}

// The path is looked up as given, so it must equal the pool key: lower case for clips from
// PlayAudioClip, the caller's case for those from LoadByPath.
void SoundManager::UnLoadAsset(const std::string& filePath) {
    const auto it = pools.find(filePath);
    if (it == pools.end()) {
        return;
    }
    if (AssetBundleManager* bundles = res_.mABMgr.get()) {
        bundles->DestroyAsset(it->second.ac.get());
        bundles->UnloadAssetBundle(it->second.abName, true);
    }
    // Erased last, because the calls above still read the entry's clip and bundle name.
    pools.erase(it);
}

void SoundManager::Dispose() {
    for (auto& [key, item] : pools) {
        if (item.ac) {
            if (AssetBundleManager* bundles = res_.mABMgr.get()) {
                bundles->DestroyAsset(item.ac.get());
                bundles->UnloadAssetBundle(item.abName, true);
            }
        }
    }
    pools.clear();
}

}  // namespace core::manager
