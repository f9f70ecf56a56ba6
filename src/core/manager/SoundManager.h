#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/manager/IResPool.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace core::manager {

class ResourceManager;

// One loaded clip and the bundle it came from.
class AudioItem {
  public:
    AudioItem(std::string bundle, platform::audio::AudioClip* clip)
        : abName(std::move(bundle)), ac(clip) {}
    std::string abName;
    platform::scene::Ref<platform::audio::AudioClip> ac;
};

// Audio clips by key; playing them is up to whoever asked.
class SoundManager : public IResPool {
  public:
    using Func = std::function<void()>;

    // The two audio objects are handed over by the facade but not kept.
    SoundManager(ResourceManager& resources, platform::scene::GameObject* audioBg,
                 platform::scene::GameObject* audioClip);

    platform::audio::AudioClip* PlayAudioClip(const std::string& filePath,
                                              const std::string& assetName, const Func& action = {},
                                              const Func& func = {});
    void PlayBgAudio(const std::string& filePath, const Func& action = {}, const Func& func = {});
    void Preload(const std::string& filePath, const Func& func = {});
    void UnLoadAsset(const std::string& filePath);
    void Dispose() override;

    std::map<std::string, AudioItem, std::less<>> pools;

  private:
    // Loads the clip named by the last part of the key from the bundle audio/<key>.
    bool LoadByPath(const std::string& key, const char* errorFormat);
    ResourceManager& res_;
};

}  // namespace core::manager
