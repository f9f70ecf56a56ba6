/*
 * Plays the looping background track and the one-shot effects through two audio sources that live
 * in the scene. The public methods get their source through Cached, which keeps one reference per
 * source in a function-local static and searches the scene again once that reference is empty.
 * Clips come from the resource manager by way of LoadClip. The effect source's enabled flag
 * doubles as the effects switch: SetCommMusicStatus sets it and PlayCommMusic obeys it, whereas
 * PlayBgMusic switches its own source back on.
 */
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/ResourceManager.h"
#include "platform/audio/AudioSource.h"

namespace core::gameutil {
namespace {
using platform::audio::AudioSource;

// Null means the object or its component was not found, and the logged text tells which. A failure
// is not remembered, so the next call searches and logs again.
AudioSource* Cached(platform::scene::Ref<AudioSource>& kept, const char* objectName,
                    const char* noObject, const char* noSource) {
    if (kept) {
        return kept.get();
    }
    platform::scene::GameObject* go = platform::scene::GameObject::Find(objectName);
    if (go == nullptr) {
        DebuggerUtil::LogError(noObject);
        return nullptr;
    }
    kept = go->GetComponent<AudioSource>();
    if (!kept) {
        DebuggerUtil::LogError(noSource);
    }
    return kept.get();
}

platform::scene::Ref<AudioSource>& BgAudioRef() {
    static platform::scene::Ref<AudioSource> bgAudio;
    return bgAudio;
}

// Takes action before func, the reverse of PlayBgMusic and PlayCommMusic. Both have the same type,
// so the compiler would not notice a swap.
platform::audio::AudioClip* LoadClip(const std::string& folder, const std::string& sName,
                                     const std::function<void()>& action,
                                     const std::function<void()>& func) {
    manager::ResourceManager* resources = manager::GameManager::Instance().resManager();
    if (resources == nullptr) {
        DebuggerUtil::LogError("no resource manager for the sound " + folder + "/" + sName);
        return nullptr;
    }
    return resources->LoadAudio(folder, sName, action, func);
}

platform::scene::Ref<AudioSource>& CommonAudioRef() {
    static platform::scene::Ref<AudioSource> commonAudio;
    return commonAudio;
}
}  // namespace

AudioSource* Util::GetBgAudioSource() {
    return Cached(BgAudioRef(), "bgAudio", "bgAudioGo is null", "bgAudio is null");
}

AudioSource* Util::GetCommAudioSource() {
    return Cached(CommonAudioRef(), "comAudio", "comAudioGo is null", "commonAudio is null");
}

void Util::PlayBgMusic(const std::string& folder, const std::string& sName,
                       const std::function<void()>& func, const std::function<void()>& action) {
    AudioSource* source = GetBgAudioSource();
    if (source == nullptr) {
        return;
    }
    // StopBgMusic leaves the source disabled, so a new track has to enable it before Play.
    if (!source->enabled()) {
        source->set_enabled(true);
    }
    source->clip = LoadClip(folder, sName, action, func);
    source->loop = true;
    source->Play();
}

void Util::PlayCommMusic(const std::string& folder, const std::string& sName, float val,
                         const std::function<void()>& func, const std::function<void()>& action) {
    AudioSource* source = GetCommAudioSource();
    // Tested before the clip is loaded: while effects are off nothing is fetched, and func and
    // action are not passed on.
    if (source == nullptr || !source->enabled()) {
        return;
    }
    platform::audio::AudioClip* clip = LoadClip(folder, sName, action, func);
    source->loop = false;
    source->PlayOneShot(clip, val);
}

void Util::SetBgAudioVol(float val) {
    if (AudioSource* source = GetBgAudioSource()) {
        source->set_volume(val);
    }
}

void Util::StopBgMusic() {
    if (AudioSource* source = GetBgAudioSource()) {
        source->Stop();
        source->set_enabled(false);
    }
}

void Util::SetCommAudioVol(float val) {
    if (AudioSource* source = GetCommAudioSource()) {
        source->set_volume(val);
    }
}

void Util::SetCommMusicStatus(bool status) {
    if (AudioSource* source = GetCommAudioSource()) {
        if (!status) {
            source->Stop();
        }
        source->set_enabled(status);
    }
}

}  // namespace core::gameutil
