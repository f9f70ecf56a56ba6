#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform::audio {

// Plays clips in the scene. There is no sound output: playback is tracked in game time,
// so a clip that does not loop stops once its length has gone by.
class AudioSource : public scene::Behaviour {
  public:
    scene::Ref<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    // Kept between 0 and 1.
    void set_volume(float v);

    // Playing the clip or a one-shot.
    bool isPlaying() const { return playing_ || !oneShots_.empty(); }
    // Seconds into the current clip.
    float time() const { return time_; }

    // Starts the clip from the beginning; a disabled or inactive source does not play.
    void Play();
    void Stop();
    // Plays a clip once on top of the current one, at volume × volumeScale.
    void PlayOneShot(AudioClip* shot, float volumeScale = 1);

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    friend struct scene::DeclareClass<AudioSource>;
    struct OneShot {
        scene::Ref<AudioClip> clip;
        float remaining;
        float volume;
    };
    float volume_ = 1;
    bool playing_ = false;
    float time_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace platform::audio
