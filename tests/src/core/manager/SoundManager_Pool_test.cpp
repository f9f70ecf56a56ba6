/*
 * Covers the audio clip pool and the warm-up and lookup of shaders. Clips go through the bundle
 * manager once and are then served from the pool, whose key depends on the call: effect clips use
 * a lower-case key, background clips keep the case of their path. Callbacks run on success only,
 * also when the clip was pooled already. The shader tests step a routine frame by frame with the
 * tree's player and look up shaders by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/manager/ResourceManager.h"
#include "platform/log/CaptureSink.h"
#include "support/PublishedTree.h"

namespace {

using core::manager::ResourceManager;
using core::manager::ShaderCollectionInfo;
using core::manager::ShaderManager;
using platform::assets::ShaderVariantCollection;
using platform::log::CaptureSink;
using platform::log::Level;

class SoundManagerTest : public ::testing::Test {
  protected:
    // No index is loaded here, since clips are found by their path and not by an index name.
    void SetUp() override { res.Initialize(); }
    void TearDown() override { res.OnDispose(); }

    wltest::PublishedTree tree;
    ResourceManager res;
};

TEST_F(SoundManagerTest, OneClipPerLowerCaseKeyAndEveryCallRunsItsCallbacks) {
    std::vector<std::string> calls;
    // Builds a callback that appends its label to calls, so the order across both loads can be
    // compared as one list.
    const auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
    auto* first = res.LoadAudio("Bgm\\Town", "Main", record("action1"), record("func1"));
    // Another entry point with another spelling reaches the same clip: the slash is turned, the
    // path lower-cased and the clip name added, giving bgm/town/main. The pool answers, so the
    // bundle keeps a single reference.
    auto* second =
        res.soundMgr->PlayAudioClip("bgm/town", "Main", record("action2"), record("func2"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), "bgm/town/main");
    EXPECT_FLOAT_EQ(first->length, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"action1", "func1", "action2", "func2"}));
    EXPECT_EQ(res.soundMgr->pools.size(), 1u);
    EXPECT_EQ(res.soundMgr->pools.at("bgm/town/main").abName, "audio/bgm/town");
    EXPECT_EQ(res.mABMgr->LoadedAssetBundles().at("audio/bgm/town").m_ReferencedCount, 1);
}

TEST_F(SoundManagerTest, AMissingClipCallsNothing) {
    const CaptureSink log;
    int called = 0;
    EXPECT_EQ(res.LoadAudio(
                  "bgm/town", "Nothing", [&] { ++called; }, [&] { ++called; }),
              nullptr);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(res.soundMgr->pools.empty());
    EXPECT_TRUE(log.Contains(Level::Error, "filePath is error  bgm/town"));
}

TEST_F(SoundManagerTest, UnLoadAssetMatchesTheKeyExactly) {
    platform::scene::Ref<platform::audio::AudioClip> clip = res.LoadAudio("Bgm/Town", "Main");
    ASSERT_TRUE(clip);
    // The key is compared as given, without the folding that LoadAudio does, so the mixed-case
    // spelling removes nothing.
    res.soundMgr->UnLoadAsset("Bgm/Town/Main");
    EXPECT_TRUE(clip);
    EXPECT_EQ(res.soundMgr->pools.size(), 1u);
    res.soundMgr->UnLoadAsset("bgm/town/main");
    EXPECT_FALSE(clip);
    EXPECT_TRUE(res.soundMgr->pools.empty());
}

TEST_F(SoundManagerTest, BackgroundClipsAreKeyedByTheirPathAsGiven) {
    int called = 0;
    res.soundMgr->PlayBgAudio(
        "theme\\Title", [&] { ++called; }, [&] { ++called; });
    EXPECT_EQ(called, 2);
    // Only the slash was changed, and the case stays in the key and the clip name. The bundle name
    // is lower-cased nevertheless.
    ASSERT_TRUE(res.soundMgr->pools.contains("theme/Title"));
    EXPECT_EQ(res.soundMgr->pools.at("theme/Title").ac->name(), "theme/Title");
    EXPECT_EQ(res.soundMgr->pools.at("theme/Title").abName, "audio/theme/title");
    // The clip is pooled already, yet the callback still runs, and no second entry appears.
    res.soundMgr->Preload("theme/Title", [&] { ++called; });
    EXPECT_EQ(called, 3);
    EXPECT_EQ(res.soundMgr->pools.size(), 1u);

    const CaptureSink log;
    res.soundMgr->PlayBgAudio("theme/None", [&] { ++called; });
    res.soundMgr->Preload("theme/None", [&] { ++called; });
    EXPECT_EQ(called, 3);
    EXPECT_TRUE(log.Contains(Level::Error, "filePath iserror theme/None"));
    EXPECT_TRUE(log.Contains(Level::Error, "filePath is error theme/None"));
}

// Starts routines for the shader warm-up.
struct Host : platform::scene::Behaviour {};

TEST_F(SoundManagerTest, ShaderWarmUpTakesAFramePerColdCollection) {
    ShaderVariantCollection a("a", {"UI/Default"});
    ShaderVariantCollection b("b", {"Standard"});
    ShaderVariantCollection c("c", {});
    // Warmed beforehand, so the routine should pass over it without logging its name.
    b.WarmUp();
    int done = 0;
    auto* host = platform::scene::GameObject::Create("host")->AddComponent<Host>();
    const CaptureSink log;
    // The routine works with the addresses of the local collections and a reference to done, so it
    // has to finish within this test.
    host->StartRoutine(ShaderManager::InitShaderInternal(
        {ShaderCollectionInfo("A", &a), ShaderCollectionInfo("B", &b),
         ShaderCollectionInfo("C", &c)},
        [&] { ++done; }));
    int frames = 0;
    // The limit of ten frames makes a routine that never finishes fail the test instead of hanging
    // it.
    while (done == 0 && frames < 10) {
        tree.player().Step(1.0 / 30);
        ++frames;
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(a.isWarmedUp() && c.isWarmedUp());
    EXPECT_TRUE(log.Contains("Shader WramUp:>A"));
    EXPECT_FALSE(log.Contains("Shader WramUp:>B"));
    EXPECT_TRUE(log.Contains("Init Shader OK!!!"));
    // Runs on for a few frames to show that the completion callback is not called again.
    for (int i = 0; i < 3; ++i) {
        tree.player().Step(1.0 / 30);
    }
    EXPECT_EQ(done, 1);
    EXPECT_LE(frames, 3);
}

TEST_F(SoundManagerTest, GetShaderFallsBackToTheBuiltIns) {
    ShaderManager shaders(res);
    platform::assets::Shader own("Custom/Glow");
    shaders.AddShader("glow", &own);
    // Registered shaders are found by the name given to AddShader, not by their own name
    // Custom/Glow. Other names go to the built-in shaders, and null comes back when those have
    // none either.
    EXPECT_EQ(shaders.GetShader("glow"), &own);
    ASSERT_NE(shaders.GetShader("UI/Default"), nullptr);
    EXPECT_EQ(shaders.GetShader("UI/Default")->name(), "UI/Default");
    EXPECT_EQ(shaders.GetShader("No/Such"), nullptr);
}

}  // namespace
