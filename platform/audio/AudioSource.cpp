/*
 * Tracks playback by counting game time instead of producing sound. Play and PlayOneShot only
 * record state; Update advances the clip's position and runs down the one-shots, and disabling the
 * component clears both through Stop. The clip and the one-shots run independently, so restarting
 * the clip leaves one-shots going.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace platform::audio {

void AudioSource::set_volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        log::Warning("Can not play a disabled audio source");
        return;
    }
    time_ = 0;
    // With no clip assigned this also ends any earlier playback.
    playing_ = clip.get() != nullptr;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* shot, float volumeScale) {
    if (shot == nullptr) {
        return;
    }
    if (!isActiveAndEnabled()) {
        log::Warning("Can not play a disabled audio source");
        return;
    }
    // The volume is fixed here: a later set_volume does not change a one-shot already started.
    oneShots_.push_back({shot, shot->length, volume_ * volumeScale});
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    const float dt = static_cast<float>(loop::Player::Current().time().deltaTime);
    if (playing_) {
        const AudioClip* current = clip.get();
        if (current == nullptr) {
            playing_ = false;
            time_ = 0;
        } else {
            time_ += dt;
            if (time_ >= current->length) {
                // A zero-length clip stops even when looping, since fmod by zero would turn the
                // position into NaN.
                if (loop && current->length > 0) {
                    // Keeps the overshoot: at 1.9 s with a step of 0.3 s, a 2 s clip continues
                    // from 0.2 s.
                    time_ = std::fmod(time_, current->length);
                } else {
                    playing_ = false;
                    time_ = 0;
                }
            }
        }
    }
    for (auto& shot : oneShots_) {
        shot.remaining -= dt;
    }
    // Also drops one-shots whose clip reference has become empty, whatever time they had left.
    std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0 || !s.clip; });
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform::audio

using platform::audio::AudioSource;
WL_DECLARE_CLASS(AudioSource, "platform.audio.AudioSource") {
    c.Base<platform::scene::Behaviour>()
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property("volume", &AudioSource::volume, &AudioSource::set_volume);
}
