/*
 * Exercises AssetBundleManager against a published tree of bundle files on disk: loading assets,
 * counting references, releasing and disposing. A load normalises the name, hashes it to a file
 * name, opens the bundle with its dependencies if it is not open yet, and takes a reference. A
 * release that reaches zero moves the record from the loaded table to the unload table, and the
 * next OnUpdate destroys the assets. Captured log lines tell a fresh opening from a reuse, which
 * the returned pointers alone cannot show.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppConst.h"
#include "core/manager/AssetBundleManager.h"
#include "platform/assets/Sprite.h"
#include "platform/log/CaptureSink.h"
#include "platform/scene/GameObject.h"
#include "support/PublishedTree.h"

namespace {

namespace fs = std::filesystem;
using core::manager::AssetBundleManager;
using platform::assets::Sprite;
using platform::scene::GameObject;
using platform::scene::Ref;
using wltest::Md5Hex;

class AssetBundleManagerTest : public ::testing::Test {
  protected:
    // Must stay declared before the manager: members are constructed in order, and the manager
    // reads the manifest from this tree in its constructor. Destruction runs the other way, so the
    // tree outlives the manager.
    wltest::PublishedTree tree;
    AssetBundleManager bundles{nullptr, nullptr};

    // Gives 0 for a bundle that is not in the loaded table, which includes one that is waiting to
    // be unloaded.
    int Count(const std::string& stem) const {
        const auto it = bundles.LoadedAssetBundles().find(stem);
        return it == bundles.LoadedAssetBundles().end() ? 0 : it->second.m_ReferencedCount;
    }
};

TEST_F(AssetBundleManagerTest, InitReadsTheManifestInOrder) {
    const auto& all = bundles.AllManifest();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "atlas/bigimg/hall.bundle");
    EXPECT_NE(std::find(all.begin(), all.end(), "jsonindex.bundle"), all.end());
}

TEST_F(AssetBundleManagerTest, TwoAssetsFromOneBundleOpenItOnceAndCountTwo) {
    const platform::log::CaptureSink log;
    Sprite* star = bundles.LoadAB<Sprite>("atlas/icons/common", "star");
    Sprite* coin = bundles.LoadAB<Sprite>("atlas/icons/common", "coin");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(star, coin);
    EXPECT_EQ(star->rect.width, 32);
    // Both sprites are cut from one shared texture; coin starts at x 32, directly after the 32
    // wide star.
    EXPECT_EQ(coin->rect.x, 32);
    EXPECT_EQ(coin->texture.get(), star->texture.get());
    EXPECT_EQ(bundles.LoadedAssetBundles().size(), 1u);
    EXPECT_EQ(Count("atlas/icons/common"), 2);
    // This line is logged once for each opening, so one entry after two loads shows that the
    // second load reused the open bundle.
    EXPECT_EQ(log.Count("md5FileMain="), 1u);
    EXPECT_TRUE(log.Contains("t=star"));
}

TEST_F(AssetBundleManagerTest, NamesAreTrimmedLowerCasedAndGetForwardSlashes) {
    // The hash is taken of the normalised name, so all three spellings below must lead to this
    // same file.
    const std::string file = AppConst::appABDir() + Md5Hex("atlas/icons/common") + ".bundle";
    for (const char* name :
         {" Atlas\\Icons\\Common ", "ATLAS/ICONS/COMMON", "\tatlas\\icons/common\n"}) {
        const platform::log::CaptureSink log;
        // A new manager for each spelling forces a real opening; a shared one would find the
        // bundle already open and log no path.
        AssetBundleManager fresh(nullptr, nullptr);
        EXPECT_NE(fresh.LoadAB<Sprite>(name, "star"), nullptr) << name;
        EXPECT_TRUE(log.Contains("md5FileMain=" + file)) << name;
        ASSERT_EQ(fresh.LoadedAssetBundles().size(), 1u) << name;
        EXPECT_EQ(fresh.LoadedAssetBundles().begin()->first, "atlas/icons/common") << name;
    }
}

TEST_F(AssetBundleManagerTest, ADependencyIsOpenedOnceAndNotCountedAgain) {
    ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
    GameObject* panel = bundles.LoadAB<GameObject>("prefabs/panel/login/loginpanel", "LoginPanel");
    ASSERT_NE(panel, nullptr);
    // The panel depends on this bundle, but finding it already open adds no reference: it stays at
    // the 1 taken by the star.
    EXPECT_EQ(Count("atlas/icons/common"), 1);
    EXPECT_EQ(Count("prefabs/panel/login/loginpanel"), 1);

    // Opened the other way round the template's bundle opens the dependency for it.
    AssetBundleManager fresh(nullptr, nullptr);
    ASSERT_NE(fresh.LoadAB<GameObject>("prefabs/panel/login/loginpanel", "LoginPanel"), nullptr);
    EXPECT_TRUE(fresh.LoadedAssetBundles().contains("atlas/icons/common"));
    // Opened only as a dependency, the bundle still starts with one reference.
    EXPECT_EQ(fresh.LoadedAssetBundles().at("atlas/icons/common").m_ReferencedCount, 1);
}

TEST_F(AssetBundleManagerTest, AMissingBundleGivesNothingUntilItsFileAppears) {
    // The file is moved aside after the manager has read its manifest, so the bundle is known but
    // cannot be opened.
    const fs::path file = tree.BundleFile("atlas/icons/extra");
    const fs::path away = file.string() + ".away";
    fs::rename(file, away);
    {
        const platform::log::CaptureSink log;
        EXPECT_EQ(bundles.LoadAB<Sprite>("atlas/icons/extra", "gem"), nullptr);
        EXPECT_TRUE(
            log.Contains(platform::log::Level::Error, "not find abFile " + AppConst::appABDir()));
        EXPECT_TRUE(bundles.LoadedAssetBundles().empty());
    }
    fs::rename(away, file);
    // Succeeds on the same manager, so a failed load must not be remembered.
    EXPECT_NE(bundles.LoadAB<Sprite>("atlas/icons/extra", "gem"), nullptr);
    EXPECT_EQ(Count("atlas/icons/extra"), 1);
}

TEST_F(AssetBundleManagerTest, AMissingAssetKeepsTheReferenceTaken) {
    const platform::log::CaptureSink log;
    ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
    EXPECT_EQ(bundles.LoadAB<Sprite>("atlas/icons/common", "nothing"), nullptr);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "s is null"));
    // The reference is taken before the asset is looked up, so the failed load counts too: one for
    // star and one for the missing name. A caller has to release it like any other.
    EXPECT_EQ(Count("atlas/icons/common"), 2);
}

TEST_F(AssetBundleManagerTest, GetRealAssetPathByBareNameOrByPath) {
    const std::string common = Md5Hex("atlas/icons/common") + ".bundle";
    // A bare name is matched, ignoring case and with or without the extension, against the last
    // part of the manifest paths. A name that matches nothing yields the MD5 of empty text as its
    // file name instead of an error.
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"Common", common},
        {"common.bundle", common},
        {"Atlas/Icons/Common", common},
        {"Hall", Md5Hex("atlas/bigimg/hall") + ".bundle"},
        {"nothing", "d41d8cd98f00b204e9800998ecf8427e.bundle"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundles.GetRealAssetPath(c.given), c.expected) << c.given;
    }
}

TEST_F(AssetBundleManagerTest, AReleaseToZeroPendsAndTheNextFrameUnloads) {
    // A Ref does not keep the sprite alive; it turns false once the sprite is destroyed, which
    // makes the moment of unloading visible.
    Ref<Sprite> star = bundles.LoadAB<Sprite>("atlas/icons/common", "star");
    ASSERT_TRUE(star);
    {
        const platform::log::CaptureSink log;
        // One load took one reference, so this single release reaches zero. The record changes
        // tables at once, while the assets last until the next update.
        bundles.UnloadAssetBundleInternal("atlas/icons/common", false);
        EXPECT_TRUE(log.Contains("atlas/icons/common has been add to unload successfully"));
    }
    EXPECT_TRUE(bundles.LoadedAssetBundles().empty());
    EXPECT_TRUE(bundles.UnLoadAssetBundles().contains("atlas/icons/common"));
    EXPECT_TRUE(star) << "a pending bundle keeps its assets until the unload step";
    {
        const platform::log::CaptureSink log;
        bundles.OnUpdate(1.0f / 30);
        EXPECT_TRUE(log.Contains("atlas/icons/common has been unloaded successfully"));
    }
    EXPECT_TRUE(bundles.UnLoadAssetBundles().empty());
    EXPECT_FALSE(star);
    EXPECT_TRUE(star.expired());

    const platform::log::CaptureSink quiet;
    // The unload table is empty now, so a further frame must do nothing and log nothing.
    bundles.OnUpdate(1.0f / 30);
    EXPECT_TRUE(quiet.entries().empty());
}

// The bundle asked for last is found again without a lookup; once its record has left
// the table (released, or everything disposed), asking for it again opens it anew.
TEST_F(AssetBundleManagerTest, ABundleAskedForAgainAfterItsReleaseOpensAnew) {
    for (const char* leave : {"release", "dispose"}) {
        SCOPED_TRACE(leave);
        ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
        ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "coin"), nullptr);
        EXPECT_EQ(Count("atlas/icons/common"), 2);
        if (std::string(leave) == "release") {
            // Two loads took two references, so it takes two releases to reach zero and one update
            // to unload.
            bundles.UnloadAssetBundleInternal("atlas/icons/common", false);
            bundles.UnloadAssetBundleInternal("atlas/icons/common", false);
            bundles.OnUpdate(1.0f / 30);
        } else {
            bundles.Dispose();
        }
        ASSERT_TRUE(bundles.LoadedAssetBundles().empty());
        const platform::log::CaptureSink log;
        // A remembered pointer to the old record would dangle here. The single opening line and
        // the count of 1 below show that the bundle was really read again.
        Sprite* again = bundles.LoadAB<Sprite>("atlas/icons/common", "star");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->rect.width, 32);
        EXPECT_EQ(log.Count("md5FileMain="), 1u);
        EXPECT_EQ(Count("atlas/icons/common"), 1);
        // Drops the reference just taken; otherwise the next round would start at 1 and its check
        // for a count of 2 would fail.
        bundles.Dispose();
    }
}

TEST_F(AssetBundleManagerTest, AReleaseAboveZeroOnlyCountsDown) {
    ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
    ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "coin"), nullptr);
    bundles.UnloadAssetBundleInternal("atlas/icons/common", false);
    EXPECT_EQ(Count("atlas/icons/common"), 1);
    EXPECT_TRUE(bundles.UnLoadAssetBundles().empty());
}

TEST_F(AssetBundleManagerTest, DisposeUnloadsTheOpenBundlesAndEmptiesBothTables) {
    Ref<Sprite> star = bundles.LoadAB<Sprite>("atlas/icons/common", "star");
    Ref<Sprite> gem = bundles.LoadAB<Sprite>("atlas/icons/extra", "gem");
    // Leaves one bundle open and one pending, so that Dispose has work in both tables.
    bundles.UnloadAssetBundleInternal("atlas/icons/extra", false);
    ASSERT_EQ(bundles.UnLoadAssetBundles().size(), 1u);
    bundles.Dispose();
    EXPECT_TRUE(bundles.LoadedAssetBundles().empty());
    EXPECT_TRUE(bundles.UnLoadAssetBundles().empty());
    EXPECT_FALSE(star);
    EXPECT_FALSE(gem);
}

// Writes a ZIP archive with the given entries.
void WriteZip(const fs::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    // The ASSERT macros return from the enclosing function, which is why this helper is void. They
    // end only the helper, and the calling test carries on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // The arguments after the name are empty extra fields and comment, then the deflate method
        // at level 6 without ZIP64.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 6, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

TEST_F(AssetBundleManagerTest, ABadBundleFileGivesNothingAndLeavesTheTables) {
    const std::string goodJson =
        R"({"name": "bad/one.bundle", "assets": [{"name": "a", "type": "template", "file": "a.prefab"}]})";
    // Each case breaks one later stage of opening: the archive, the index inside it, the syntax of
    // the index, a file the index names, and the content of that file.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // empty: not a ZIP at all
        const char* reason;
    } cases[] = {
        {"not a zip", {}, "not a ZIP archive"},
        {"no bundle.json", {{"a.prefab", "{}"}}, "no bundle.json"},
        {"bundle.json not json",
         {{"bundle.json", "{nope"}, {"a.prefab", "{}"}},
         "bundle.json is not valid JSON"},
        {"missing asset file", {{"bundle.json", goodJson}}, "missing file \"a.prefab\""},
        {"template not json",
         {{"bundle.json", goodJson}, {"a.prefab", "{\"name\": "}},
         "is not valid JSON"},
    };
    // A good bundle is opened first, so a size of 1 and a count of 1 after every failure show that
    // the failed load neither added a record nor disturbed this one.
    ASSERT_NE(bundles.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
    for (const auto& c : cases) {
        const fs::path file = tree.BundleFile("bad/one");
        // Removes the file of the previous case; on the first round there is none, and remove then
        // just returns false.
        fs::remove(file);
        if (c.entries.empty()) {
            // Starts with the signature of a ZIP entry, so looking at the first four bytes is not
            // enough to reject it.
            std::ofstream(file, std::ios::binary) << "PK\3\4 this is not really a zip archive";
        } else {
            WriteZip(file, c.entries);
        }
        const platform::log::CaptureSink log;
        EXPECT_EQ(bundles.LoadAB<GameObject>("bad/one", "a"), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(platform::log::Level::Error, "ab is null")) << c.what;
        EXPECT_TRUE(log.Contains(platform::log::Level::Error, c.reason)) << c.what;
        EXPECT_EQ(bundles.LoadedAssetBundles().size(), 1u) << c.what;
        EXPECT_EQ(Count("atlas/icons/common"), 1) << c.what;
    }
}

TEST_F(AssetBundleManagerTest, ATemplateThatDoesNotBuildGivesNothing) {
    const fs::path file = tree.BundleFile("bad/two");
    // Archive, index and template are all well-formed here, so the bundle opens and the failure
    // comes only when the template is built. Hence the log says that the asset is null, not the
    // bundle.
    WriteZip(
        file,
        {{"bundle.json",
          R"({"name": "bad/two.bundle", "assets": [{"name": "a", "type": "template", "file": "a.prefab"}]})"},
         {"a.prefab", R"({"name": "a", "components": [{"type": "no.such.Component"}]})"}});
    const platform::log::CaptureSink log;
    EXPECT_EQ(bundles.LoadAB<GameObject>("bad/two", "a"), nullptr);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "s is null"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "no.such.Component"));
}

TEST_F(AssetBundleManagerTest, WithoutAManifestBundlesStillOpen) {
    // The manifest is stored under the hash of the application name without the .bundle extension.
    // The fixture's own manager has read it already, so a second manager is needed to see it
    // missing.
    fs::remove(tree.root() / Md5Hex(AppConst::AppName));
    // Has to be in place before the manager below, which logs the missing manifest from its
    // constructor.
    const platform::log::CaptureSink log;
    AssetBundleManager bare(nullptr, nullptr);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "no manifest bundle"));
    EXPECT_TRUE(bare.AllManifest().empty());
    EXPECT_NE(bare.LoadAB<Sprite>("atlas/icons/common", "star"), nullptr);
}

}  // namespace
