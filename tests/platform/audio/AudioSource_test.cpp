/*
 * Runs an audio source on a stepped clock and checks when it reports that it is playing. The
 * fixture's Frames helper advances a Player by 0.1 per step, so playback ends by simulated time
 * rather than by waiting. The tests cover clips that end, loop, are stopped, are disabled or are
 * destroyed, then one-shots and volume limits. Each test gets a new player, clip and source.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::loop::Player;
using platform::scene::GameObject;

class AudioSourceTest : public ::testing::Test {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(0.1);
        }
    }
    Player player;
    AudioClip clip{"theme", 1.0f};
    AudioSource* source = GameObject::Create("bgAudio")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsAfterItsLength) {
    source->clip = &clip;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    Frames(6);
    // Five and six frames make 1.1, past the clip's length of 1.0.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnUntilStopped) {
    source->clip = &clip;
    source->loop = true;
    source->Play();
    Frames(25);
    EXPECT_TRUE(source->isPlaying());
    // After 2.5 of play the time has wrapped, since it stays below the length of 1.0.
    EXPECT_LT(source->time(), 1.0f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndDisablingStops) {
    source->clip = &clip;
    source->loop = true;
    source->Play();
    source->set_enabled(false);
    EXPECT_FALSE(source->isPlaying());
    platform::log::CaptureSink log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("disabled audio source"));
    source->set_enabled(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndVolumeStaysInRange) {
    AudioClip shot{"click", 0.25f};
    source->PlayOneShot(&shot);
    EXPECT_TRUE(source->isPlaying());
    // Three frames are 0.3, just longer than the 0.25 shot.
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
    source->set_volume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->set_volume(-1);
    EXPECT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioSourceTest, ADestroyedClipEndsPlayback) {
    auto temporary = std::make_unique<AudioClip>("gone", 10.0f);
    source->clip = temporary.get();
    source->Play();
    temporary.reset();
    // One frame is far short of the clip's length of 10, so only its destruction can end playback
    // here.
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
