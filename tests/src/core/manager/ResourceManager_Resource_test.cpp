/*
 * Checks how ResourceManager finds, shares and lets go of sprites, texts and panels, and how the
 * path helpers in Util build names and URLs. Names lead through an index to an atlas group, the
 * group to a bundle, and the loaded sprite into a pool that serves later requests. The indexes are
 * filled by LoadAllResIdx after Initialize, which is why the fixture calls both in that order.
 * Later tests cover unloading, the snapshot files that compare open bundles, and disposal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "core/manager/ResourceManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/log/CaptureSink.h"
#include "support/PublishedTree.h"

namespace {

namespace fs = std::filesystem;
using core::gameutil::Util;
using core::manager::ResourceManager;
using game::util::ResPathType;
using platform::log::CaptureSink;
using platform::log::Level;
using platform::scene::GameObject;

class ResourceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        res.Initialize();
        res.LoadAllResIdx();
    }
    void TearDown() override { res.OnDispose(); }

    int Count(const std::string& stem) const {
        const auto& loaded = res.mABMgr->LoadedAssetBundles();
        const auto it = loaded.find(stem);
        return it == loaded.end() ? 0 : it->second.m_ReferencedCount;
    }
    // Reads a file below the published tree line by line. A file that is missing gives an empty
    // list, so comparing with a non-empty list also proves that it exists.
    std::vector<std::string> Lines(const std::string& file) const {
        std::ifstream in(tree.root() / file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) {
            lines.push_back(l);
        }
        return lines;
    }

    wltest::PublishedTree tree;
    ResourceManager res;
};

TEST_F(ResourceManagerTest, TheFourIndexesMapNamesToGroups) {
    EXPECT_EQ(res.saMgr->atlasIndex.at("star"), "common");
    EXPECT_EQ(res.saMgr->atlasIndex.at("gem"), "extra");
    EXPECT_EQ(res.saMgr->bigSpriteIndex.at("hall"), "hall");
    EXPECT_EQ(res.prefabsMgr->uiEffIndex.at("Sparkle"), "glow");
    EXPECT_EQ(res.prefabsMgr->threedEffIndex.at("Blast"), "boom");
}

TEST_F(ResourceManagerTest, ANameInTwoAtlasesKeepsTheFirstAndLogsOnce) {
    ResourceManager again;
    again.Initialize();
    // The capture begins after Initialize and covers only the second manager's index load. The
    // fixture's own load has already logged the same duplicate, which would otherwise blur the
    // count of 1.
    const CaptureSink log;
    again.LoadAllResIdx();
    EXPECT_EQ(again.saMgr->atlasIndex.at("dup"), "common");
    EXPECT_EQ(log.Count("atlas存在同名图片，图片名：dup"), 1u);
    EXPECT_TRUE(log.Contains("atlas图集加载完毕"));
    EXPECT_TRUE(log.Contains("3d特效名称集加载完毕"));
    again.OnDispose();
}

TEST_F(ResourceManagerTest, AMissingIndexBundleLeavesTheIndexesEmpty) {
    // The fixture's manager has read its indexes by now, so a new manager is needed to meet the
    // missing file.
    fs::remove(tree.BundleFile("jsonindex"));
    ResourceManager bare;
    bare.Initialize();
    const CaptureSink log;
    bare.LoadAllResIdx();
    EXPECT_TRUE(bare.saMgr->atlasIndex.empty());
    EXPECT_TRUE(log.Contains(Level::Error, "name index \"atlasindex\" is missing"));
    bare.OnDispose();
}

TEST_F(ResourceManagerTest, SetSpritePutsTheSpriteOnOrClearsTheImageAndAlwaysCallsBack) {
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"star", true}, {"gem", true}, {"nosuch", false}};
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create("img");
        auto* image = go->AddComponent<platform::ui::Image>();
        // Starts the image with a known sprite, so that the nosuch row can show it being cleared
        // and not merely left empty.
        image->set_sprite(res.saMgr->LoadSprite("coin"));
        int called = 0;
        const CaptureSink log;
        res.SetSprite(image, c.name, [&] { ++called; });
        EXPECT_EQ(called, 1) << c.name;
        if (c.found) {
            ASSERT_NE(image->sprite(), nullptr) << c.name;
            EXPECT_EQ(image->sprite()->name(), c.name);
        } else {
            EXPECT_EQ(image->sprite(), nullptr) << c.name;
            EXPECT_TRUE(log.Contains(Level::Error, "nosuch 资源找不到图集 "));
        }
    }
    const CaptureSink log;
    int called = 0;
    res.SetSprite(nullptr, "star", [&] { ++called; });
    // A null image is refused before anything else happens, so the callback does not run. With a
    // valid image it runs even when the sprite is not found.
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(log.Contains(Level::Error, "img or sName is null"));
}

TEST_F(ResourceManagerTest, SetBigSpriteLeavesTheRendererWhenThereIsNone) {
    GameObject* go = GameObject::Create("sr");
    auto* sr = go->AddComponent<platform::render::SpriteRenderer>();
    int called = 0;
    res.SetBigSprite(sr, "hall", [&] { ++called; });
    ASSERT_TRUE(sr->sprite);
    EXPECT_EQ(sr->sprite->name(), "hall");
    // Unlike SetSprite, a failed lookup keeps the sprite already shown. The callback still runs,
    // which makes two calls in all.
    res.SetBigSprite(sr, "nosuch", [&] { ++called; });
    EXPECT_EQ(sr->sprite->name(), "hall");
    EXPECT_EQ(called, 2);
}

TEST_F(ResourceManagerTest, TwoSpritesOfOneAtlasShareItsBundleAndPoolEntry) {
    ASSERT_NE(res.saMgr->LoadSprite("star"), nullptr);
    ASSERT_NE(res.saMgr->LoadSprite("coin"), nullptr);
    // star is pooled by now, so this request takes no further bundle reference. The count stays at
    // 2, one for star and one for coin.
    ASSERT_NE(res.saMgr->LoadSprite("star"), nullptr);
    const auto& entry = res.saMgr->pools.at("common");
    EXPECT_EQ(entry.abName, "atlas/icons/common");
    EXPECT_EQ(entry._items.size(), 2u);
    EXPECT_EQ(entry.count, 2);
    EXPECT_EQ(Count("atlas/icons/common"), 2) << "the pool serves the third request";
}

TEST_F(ResourceManagerTest, DelAssetOfTheLastSpriteEmptiesReferencesToIt) {
    GameObject* go = GameObject::Create("img");
    auto* image = go->AddComponent<platform::ui::Image>();
    res.SetSprite(image, "gem");
    ASSERT_NE(image->sprite(), nullptr);
    // gem is the only sprite pooled from extra, so removing it drops the whole entry, and the
    // image's reference is empty at once without a frame in between.
    res.saMgr->DelAsset("gem");
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(res.saMgr->pools.contains("extra"));
}

TEST_F(ResourceManagerTest, LoadTextTrimsAndTheUtilityDecodes) {
    EXPECT_EQ(res.LoadText("Texts/Config", "greeting"), "aGVsbG8=");
    EXPECT_EQ(Util::Decode(res.LoadText("texts/config", "greeting")), "hello");
    const CaptureSink log;
    // A missing text comes back as an empty string, so only the error in the log tells it from an
    // asset that is really empty.
    EXPECT_EQ(res.LoadText("texts/config", "nothing"), "");
    EXPECT_TRUE(
        log.Contains(Level::Error, "There is no asset with name \"nothing\" in texts/config"));
}

TEST_F(ResourceManagerTest, ClearMemoryDropsOnlyWhatNothingRefersTo) {
    // Three assets with different holders: the sprite pool keeps pooled, the image below keeps
    // shown, and text has only its Ref. A Ref does not keep its asset alive, so text is the one
    // that goes.
    platform::scene::Ref<platform::assets::Sprite> pooled = res.saMgr->LoadSprite("star");
    platform::scene::Ref<platform::assets::TextAsset> text =
        res.LoadAsset<platform::assets::TextAsset>("texts/config", "greeting");
    platform::scene::Ref<platform::assets::Sprite> shown =
        res.LoadAsset<platform::assets::Sprite>("atlas/icons/extra", "gem");
    GameObject* go = GameObject::Create("img");
    go->AddComponent<platform::ui::Image>()->set_sprite(shown.get());
    ASSERT_TRUE(pooled && text && shown);
    EXPECT_GE(res.DropUnusedAssets(), 1u);
    EXPECT_TRUE(pooled);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(text);
}

TEST(ResourcePathsTest, FoldersSuffixesAndUrls) {
    const struct {
        // Held as plain numbers so that the table can also include -1, which is outside the named
        // kinds.
        int type;
        const char* folder;
        const char* withSuffix;
    } kinds[] = {
        {0, "prefabs/panel/", "x.prefab"},
        {1, "prefabs/models/", "x.prefab"},
        {2, "atlas/icons/", "x.png"},
        {3, "atlas/bigImg/", "x"},
        {4, "prefabs/eff/", "x.prefab"},
        {5, "3dScenes/", "x.bundle"},
        {6, "audio/", "x.mp3"},
        {7, "mat/", "x.mat"},
        {8, "shader/", "x.shader"},
        {9, "", "x.json"},
        {10, "", "x"},
        {-1, "", "x"},
    };
    for (const auto& k : kinds) {
        const auto type = static_cast<ResPathType>(k.type);
        const CaptureSink log;
        EXPECT_EQ(Util::GetResLocalPath(type), k.folder) << k.type;
        // An empty folder and the error message go together: the rows 9, 10 and -1 have no folder
        // and must log, the others must not.
        EXPECT_EQ(log.Contains(Level::Error, "resType is error -->"), std::string(k.folder).empty())
            << k.type;
        EXPECT_EQ(Util::GetAssetExName(type, "x"), k.withSuffix) << k.type;
    }
    const CaptureSink log;
    // A named kind without a folder is logged by its name, while a value outside the enumeration
    // is logged as its number.
    Util::GetResLocalPath(ResPathType::Txt);
    EXPECT_TRUE(log.Contains("resType is error -->Txt"));
    Util::GetResLocalPath(static_cast<ResPathType>(42));
    EXPECT_TRUE(log.Contains("resType is error -->42"));

    // Plain paths get the file scheme with exactly one slash before the path, whether or not they
    // had a leading one. Texts that already carry a scheme, including the nested jar form, stay as
    // they are.
    const struct {
        const char* url;
        const char* adjusted;
    } urls[] = {{"/data/x", "file:///data/x"},
                {"data/x", "file:///data/x"},
                {"http://host/x", "http://host/x"},
                {"jar:file:///a!/b", "jar:file:///a!/b"}};
    for (const auto& u : urls) {
        EXPECT_EQ(Util::AdjustStreamingAssetsUrl(u.url), u.adjusted) << u.url;
    }
    EXPECT_EQ(Util::GetFinalFullPath("lua/main.bundle"), AppConst::appABDir() + "lua/main.bundle");
    EXPECT_EQ(Util::GetFinalFullPath("versions.txt"), AppConst::appABDir() + "versions.txt");
    // These give no path at all: the empty text, absolute paths and those that climb above the
    // root. In lua/../../x the first step up only cancels lua, and the second one leaves the root.
    for (const char* outside : {"", "../etc/passwd", "lua/../../x", "/etc/passwd"}) {
        EXPECT_EQ(Util::GetFinalFullPath(outside), std::nullopt) << outside;
    }
    EXPECT_TRUE(log.Contains(Level::Error, "resPath leaves the resource root: ../etc/passwd"));
    EXPECT_TRUE(log.Contains(Level::Error, "resPath is null or empty"));
}

TEST_F(ResourceManagerTest, DiffSnapshotListsTheBundlesOpenedSinceTheFirst) {
    res.ClearSnapshot();
    ASSERT_NE(res.saMgr->LoadSprite("star"), nullptr);
    res.TakeSnapshot();
    EXPECT_TRUE(fs::exists(tree.root() / "snapshot_a.txt"));
    // Opens a second atlas bundle after the first snapshot, so this is the one difference that the
    // diff should find.
    ASSERT_NE(res.saMgr->LoadSprite("gem"), nullptr);
    {
        const CaptureSink log;
        // Takes the second snapshot itself and compares it with the first, so no TakeSnapshot call
        // is needed in between.
        res.DiffSnapshot();
        EXPECT_TRUE(log.Contains(Level::Error, "Remain file:>>>atlas/icons/extra"));
    }
    // jsonindex is listed because the fixture's index load left that bundle open. It was open in
    // the first snapshot too, so it does not appear in the diff.
    EXPECT_EQ(Lines("snapshot_b.txt"),
              (std::vector<std::string>{"atlas/icons/common", "atlas/icons/extra", "jsonindex"}));
    EXPECT_EQ(Lines("diff.txt"), (std::vector<std::string>{"atlas/icons/extra"}));

    res.ClearSnapshot();
    EXPECT_FALSE(fs::exists(tree.root() / "diff.txt"));
    res.TakeSnapshot();
    res.DiffSnapshot();
    EXPECT_TRUE(fs::exists(tree.root() / "snapshot_b.txt"));
    EXPECT_FALSE(fs::exists(tree.root() / "diff.txt")) << "equal snapshots write no diff";
}

TEST_F(ResourceManagerTest, DiffSnapshotWithNoSnapshotOnlyTakesTheFirst) {
    res.ClearSnapshot();
    // With no first snapshot there is nothing to compare, so the call writes snapshot_a and stops.
    // A further call would be needed to get a diff.
    res.DiffSnapshot();
    EXPECT_TRUE(fs::exists(tree.root() / "snapshot_a.txt"));
    EXPECT_FALSE(fs::exists(tree.root() / "snapshot_b.txt"));
}

TEST_F(ResourceManagerTest, OnDisposeEmptiesEveryReference) {
    platform::scene::Ref<platform::assets::Sprite> star = res.saMgr->LoadSprite("star");
    // The list item is the pooled template itself, so this reference follows what the manager owns
    // and not an instance in the scene.
    platform::scene::Ref<GameObject> panel = res.LoadUiListItem("login/LoginPanel");
    ASSERT_TRUE(star && panel);
    res.OnDispose();
    EXPECT_FALSE(star);
    EXPECT_FALSE(panel);
    EXPECT_EQ(res.mABMgr, nullptr);
    res.OnDispose();  // a second dispose finds nothing to do
}

}  // namespace
