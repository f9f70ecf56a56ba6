/*
 * Runs the publishing step on whole source trees and looks at what it leaves on disk. Output must
 * depend on the source alone: two runs give equal trees, and editing one text changes the one
 * bundle that holds it. Bundle files are named by the MD5 of their logical name, which the bundles
 * also carry inside. A bad source gives the result 1 and no output folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/assets/Bundle.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::AssetType;
using platform::assets::Bundle;
using wltest::PublishedTree;

// Keys are paths relative to root with forward slashes, so trees published to different folders
// compare equal when their files do. Binary mode keeps the bytes as they are.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            files[fs::relative(e.path(), root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

TEST(PublishTest, TheSameSourceGivesTheSameBytesAndAChangeTouchesOnlyItsBundle) {
    const wltest::TempDir dir;
    const fs::path source = dir.path() / "src";
    fs::copy(PublishedTree::FixtureSource("bundles"), source, fs::copy_options::recursive);
    ASSERT_EQ(PublishedTree::Publish(source, dir.path() / "a"), 0);
    ASSERT_EQ(PublishedTree::Publish(source, dir.path() / "b"), 0);
    const auto a = ReadTree(dir.path() / "a");
    EXPECT_EQ(a, ReadTree(dir.path() / "b"));
    EXPECT_TRUE(a.contains(wltest::Md5Hex("wanderlore")));
    EXPECT_TRUE(a.contains(wltest::Md5Hex("jsonindex") + ".bundle"));
    EXPECT_TRUE(a.contains(wltest::Md5Hex("prefabs/panel/login/loginpanel") + ".bundle"));

    // The edit goes to the copied tree, so the shared fixture stays as it was.
    std::ofstream(source / "texts" / "config" / "greeting.txt") << "changed";
    ASSERT_EQ(PublishedTree::Publish(source, dir.path() / "c"), 0);
    const auto c = ReadTree(dir.path() / "c");
    ASSERT_EQ(c.size(), a.size());
    for (const auto& [name, bytes] : a) {
        // The two sides must agree: the bytes differ for the texts/config bundle and match for the
        // rest. Equal sizes and at(), which throws on an absent name, also show that no file came
        // or went.
        EXPECT_EQ(c.at(name) != bytes, name == wltest::Md5Hex("texts/config") + ".bundle") << name;
    }
}

TEST(PublishTest, BundlesCarryTheirLogicalNameAndAssets) {
    const wltest::TempDir dir;
    ASSERT_EQ(PublishedTree::Publish(PublishedTree::FixtureSource("bundles"), dir.path()), 0);
    std::string error;
    const auto atlas = Bundle::LoadFromFile(
        (dir.path() / (wltest::Md5Hex("atlas/icons/common") + ".bundle")).string(), error);
    ASSERT_NE(atlas, nullptr) << error;
    // The hash in the file name is taken without the .bundle ending, but the logical name inside
    // has it.
    EXPECT_EQ(atlas->name(), "atlas/icons/common.bundle");
    for (const char* sprite : {"star", "coin", "dup"}) {
        EXPECT_TRUE(atlas->Contains(sprite, AssetType("sprite"))) << sprite;
    }
    EXPECT_TRUE(atlas->Contains("common", AssetType("texture")));
}

TEST(PublishTest, BadSourcesAreRefusedAndWriteNothing) {
    const struct {
        const char* what;
        const char* file;
        const char* content;
    } cases[] = {
        {"template not json", "prefabs/panel/x/X.prefab", "{"},
        {"unknown kind", "misc/a.xyz", "x"},
        {"file in the root", "loose.txt", "x"},
        {"reference to a missing bundle", "prefabs/panel/y/Y.prefab",
         R"({"name": "Y", "components": [{"type": "platform.ui.Image", "sprite": {"asset": "atlas/none", "name": "n"}}]})"},
        {"not a png", "atlas/icons/z/z.png", "no image"},
    };
    for (const auto& c : cases) {
        const wltest::TempDir dir;
        const fs::path file = dir.path() / "src" / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << c.content;
        EXPECT_EQ(PublishedTree::Publish(dir.path() / "src", dir.path() / "out"), 1) << c.what;
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << c.what;
    }
}

}  // namespace
