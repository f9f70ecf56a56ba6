#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/audio/AudioSource.h"

namespace core::gameutil {
namespace {
using platform::audio::AudioSource;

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
