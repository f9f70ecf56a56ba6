/*
 * Plays music and effects through Util by bundle and clip name, with the clip loaded from a
 * published tree by the resource side that GameManager sets up. Each test starts playback, steps
 * the tree's player to let time pass, and reads the outcome from the scene's sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/CaptureSink.h"
#include "support/FirstSceneObjects.h"
#include "support/PublishedTree.h"

namespace {

using core::gameutil::Util;
using core::manager::GameManager;
using platform::audio::AudioSource;

// The first scene's audio objects and the registry's resource facade over a published
// tree whose audio/bgm/town bundle holds the half-second clip "Main".
class UtilMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wltest::LoadFirstSceneObjects();
        GameManager::Instance().Init();
    }
    // GameManager is a shared instance, so it is shut down after each test, while the tree is
    // still alive.
    void TearDown() override { GameManager::Instance().Shutdown(); }
    void Seconds(double s) {
        // Steps are a tenth of a second, and adding 0.5 rounds to the nearest count: 2 seconds
        // gives 20 steps.
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) {
            tree.player().Step(0.1);
        }
    }
    wltest::PublishedTree tree;
};

TEST_F(UtilMusicTest, BackgroundMusicSwitchesTheSourceOnAndLoopsThePooledClip) {
    AudioSource* bg = Util::GetBgAudioSource();
    ASSERT_NE(bg, nullptr);
    // Both settings are turned off first, so finding them on later proves that PlayBgMusic set
    // them.
    bg->set_enabled(false);
    bg->loop = false;
    std::vector<std::string> calls;
    Util::PlayBgMusic(
        "bgm/town", "Main", [&] { calls.push_back("func"); }, [&] { calls.push_back("action"); });
    // Both callbacks have run by the time PlayBgMusic returns, the last argument first.
    EXPECT_EQ(calls, (std::vector<std::string>{"action", "func"}));
    EXPECT_TRUE(bg->enabled());
    ASSERT_NE(bg->clip.get(), nullptr);
    EXPECT_EQ(bg->clip->name(), "bgm/town/main");
    EXPECT_TRUE(bg->loop);
    Seconds(2);
    EXPECT_TRUE(bg->isPlaying()) << "it loops past the clip's length";
    Util::StopBgMusic();
    EXPECT_FALSE(bg->isPlaying());
}

TEST_F(UtilMusicTest, EffectsPlayOnceAndOnlyWhileTheSourceIsEnabled) {
    AudioSource* effects = Util::GetCommAudioSource();
    ASSERT_NE(effects, nullptr);
    Util::SetCommMusicStatus(false);
    int calls = 0;
    Util::PlayCommMusic("bgm/town", "Main", 0.5f, [&] { ++calls; });
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_EQ(calls, 0) << "nothing is loaded for a disabled source";

    Util::SetCommMusicStatus(true);
    // Set so that the check below shows PlayCommMusic clearing it; otherwise the clip would
    // repeat.
    effects->loop = true;
    Util::PlayCommMusic("bgm/town", "Main", 0.5f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(effects->loop);
    EXPECT_TRUE(effects->isPlaying());
    Seconds(1);
    EXPECT_FALSE(effects->isPlaying()) << "a half-second clip played once";
}

TEST_F(UtilMusicTest, AMissingSoundLeavesTheSourceSilent) {
    platform::log::CaptureSink log;
    Util::PlayBgMusic("bgm/nowhere", "Main");
    // A failed load leaves no clip on the source, and the log names the bundle.
    EXPECT_EQ(Util::GetBgAudioSource()->clip.get(), nullptr);
    EXPECT_FALSE(Util::GetBgAudioSource()->isPlaying());
    EXPECT_TRUE(log.Contains("bgm/nowhere"));
}

}  // namespace
