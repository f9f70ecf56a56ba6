/*
 * Checks how Util reaches and controls the background and effects audio sources, with the first
 * scene's objects as the subject. The fixture loads the scene, then each test calls Util's static
 * functions and reads the outcome from the sources they return. The clip belongs to the fixture
 * and is only lent to a source, so no audio has to be loaded.
 */
#include <gtest/gtest.h>

#include "core/gameutil/Util.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/FirstSceneObjects.h"

namespace {

using core::gameutil::Util;
using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::scene::GameObject;

class UtilAudioTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the player already exists when the scene
    // objects are made.
    UtilAudioTest() { wltest::LoadFirstSceneObjects(); }
    platform::loop::Player player;
    AudioClip clip{"theme", 30};
};

TEST_F(UtilAudioTest, BackgroundVolumeAndStop) {
    AudioSource* bg = Util::GetBgAudioSource();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->gameObject()->name(), "bgAudio");
    EXPECT_TRUE(bg->loop) << "the scene's background source loops";
    bg->clip = &clip;
    bg->Play();
    Util::SetBgAudioVol(0.3f);
    EXPECT_FLOAT_EQ(bg->volume(), 0.3f);
    // Stopping also disables the source, so both states are checked.
    Util::StopBgMusic();
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(bg->enabled());
}

TEST_F(UtilAudioTest, EffectStatusSwitchesTheSourceOffAndOn) {
    AudioSource* effects = Util::GetCommAudioSource();
    ASSERT_NE(effects, nullptr);
    EXPECT_NE(effects, Util::GetBgAudioSource());
    effects->clip = &clip;
    effects->Play();
    Util::SetCommAudioVol(0.5f);
    EXPECT_FLOAT_EQ(effects->volume(), 0.5f);
    Util::SetCommMusicStatus(false);
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_FALSE(effects->enabled());
    Util::SetCommMusicStatus(true);
    EXPECT_TRUE(effects->enabled());
    EXPECT_FALSE(effects->isPlaying()) << "switching on does not play";
}

TEST_F(UtilAudioTest, MissingObjectsAndSourcesAreLoggedAndGiveNone) {
    struct Case {
        const char* object;
        AudioSource* (*get)();
        const char* noObject;
        const char* noSource;
    };
    // The first text is expected when the object is gone, the second when it exists without an
    // AudioSource.
    const Case cases[] = {
        {"bgAudio", &Util::GetBgAudioSource, "bgAudioGo is null", "bgAudio is null"},
        {"comAudio", &Util::GetCommAudioSource, "comAudioGo is null", "commonAudio is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        platform::scene::Object::DestroyImmediate(GameObject::Find(c.object));
        platform::log::CaptureSink log;
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_TRUE(log.Contains(platform::log::Level::Error, c.noObject));

        GameObject::Create(c.object);  // an object without a source
        // Cleared so that the next match can only come from the second call.
        log.Clear();
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_TRUE(log.Contains(platform::log::Level::Error, c.noSource));

        // A source added after two failed lookups is found, so a failure is not remembered.
        auto* added = GameObject::Find(c.object)->AddComponent<AudioSource>();
        EXPECT_EQ(c.get(), added);
    }
    Util::SetBgAudioVol(1);  // with a source again, the setters work as before
    EXPECT_EQ(Util::GetBgAudioSource()->volume(), 1);
}

}  // namespace
