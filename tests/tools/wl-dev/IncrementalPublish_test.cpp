// The development publish does only what changed since the last run, by the digests of
// the source files: nothing for an unchanged folder, the one bundle of a changed or
// added file (and the manifest when the bundles change), the files of a removed bundle
// gone, and the tree untouched when the source is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "IncrementalPublish.h"
#include "Publisher.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

std::string Bundle(const std::string& stem) {
    return wlpublish::Md5Hex(stem) + ".bundle";
}

class IncrementalPublishTest : public ::testing::Test {
  protected:
    IncrementalPublishTest() {
        Write("texts/a/one.txt", "one");
        Write("texts/b/two.txt", "two");
        // Scripts are not resources: the publisher would refuse a .lua file.
        Write("lua/Main.lua", "print('hi')");
        first = Publish();
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((src.path() / rel).parent_path());
        std::ofstream(src.path() / rel, std::ios::binary | std::ios::trunc) << text;
    }
    wldev::PublishResult Publish() {
        return wldev::PublishChanged(src.path(), tree.path(), {"lua"}, "wanderlore");
    }

    wltest::TempDir src;
    wltest::TempDir tree;
    wldev::PublishResult first;
};

TEST_F(IncrementalPublishTest, OnlyWhatChangedIsWritten) {
    const std::string manifest = wlpublish::Md5Hex("wanderlore");
    EXPECT_EQ(first.changes.added, (Paths{"texts/a/one.txt", "texts/b/two.txt"}));
    EXPECT_TRUE(fs::exists(tree.path() / Bundle("texts/a")));
    EXPECT_TRUE(fs::exists(tree.path() / manifest));

    const struct {
        const char* what;
        std::function<void()> edit;
        Paths added, changed, removed;  // source files
        Paths written, gone;            // files of the tree
    } cases[] = {
        {"unchanged", [] {}, {}, {}, {}, {}, {}},
        {"a script only", [&] { Write("lua/Main.lua", "print('ho')"); }, {}, {}, {}, {}, {}},
        {"same bytes written again", [&] { Write("texts/a/one.txt", "one"); }, {}, {}, {}, {}, {}},
        {"changed",
         [&] { Write("texts/a/one.txt", "uno"); },
         {},
         {"texts/a/one.txt"},
         {},
         {Bundle("texts/a")},
         {}},
        {"added",
         [&] { Write("texts/c/three.txt", "three"); },
         {"texts/c/three.txt"},
         {},
         {},
         {Bundle("texts/c"), manifest},
         {}},
        {"removed",
         [&] { fs::remove_all(src.path() / "texts/b"); },
         {},
         {},
         {"texts/b/two.txt"},
         {manifest},
         {Bundle("texts/b")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        const auto r = Publish();
        EXPECT_EQ(r.changes.added, c.added);
        EXPECT_EQ(r.changes.changed, c.changed);
        EXPECT_EQ(r.changes.removed, c.removed);
        Paths written = c.written;
        std::sort(written.begin(), written.end());
        EXPECT_EQ(r.written, written);
        EXPECT_EQ(r.removed, c.gone);
        for (const auto& gone : c.gone) {
            EXPECT_FALSE(fs::exists(tree.path() / gone)) << gone;
        }
    }
    EXPECT_FALSE(fs::exists(tree.path() / "lua"));
}

TEST_F(IncrementalPublishTest, ARefusedSourceLeavesTheTreeAndIsTriedAgain) {
    const fs::path bundle = tree.path() / Bundle("texts/a");
    const auto before = fs::last_write_time(bundle);
    Write("texts/a/one.txt", "uno");
    Write("prefabs/panel/Broken/Broken.prefab", "{ not json");
    EXPECT_THROW(Publish(), std::runtime_error);
    EXPECT_EQ(fs::last_write_time(bundle), before);
    fs::remove_all(src.path() / "prefabs");
    // The change the refused run saw is still one for the next.
    const auto r = Publish();
    EXPECT_EQ(r.changes.changed, (Paths{"texts/a/one.txt"}));
    EXPECT_EQ(r.written, (Paths{Bundle("texts/a")}));
}

}  // namespace
