/*
 * Publishes small release trees with a signing key, then reads the version file and its .sig back
 * from disk and checks them through VersFile and CheckUpdate. The signature covers the file's text
 * without its line end, so the tests trim that text before they verify it. GoogleTest builds the
 * fixture anew for each test, so no test sees a tree or key directory left by another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CheckUpdate.h"
#include "VersFile.h"
#include "core/gameutil/Util.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace {

namespace fs = std::filesystem;
using core::gameutil::Util;

// Strips trailing line ends only, so "abc\r\n" gives "abc" while blanks stay. An empty text comes
// back empty, because the check for empty runs before back() is called.
std::string Line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

class ReleaseSigningTest : public ::testing::Test {
  protected:
    // Must stay the first member: key and tree are initialised from dir.path(), and members are
    // initialised in declaration order.
    wltest::TempDir dir;
    wltest::SigningKey key{dir.path() / "keys"};
    fs::path tree = dir.path() / "tree";
};

TEST_F(ReleaseSigningTest, TheVersionFileListsTheTreeAndItsSignatureVerifies) {
    wltest::PublishRelease(tree, "1.0.7", {{"lua/b.bundle", "bb"}, {"a.bundle", ""}}, key);
    const std::string text = wltest::ReadFile(tree / VersFile::FileName);
    std::string json;
    const VersFile file = VersFile::FromFileText(text, &json);
    EXPECT_EQ(file.verStr, "1.0.7");
    // Two bundles give three entries, with release.txt put in front. The bundles follow in name
    // order, not in the order passed to PublishRelease.
    ASSERT_EQ(file.verEntity.size(), 3u);
    EXPECT_EQ(file.verEntity[0].abName, "release.txt") << "unpacked only, never compared";
    // An empty bundle is listed too, with size 0 and the digest of no bytes.
    EXPECT_EQ(file.verEntity[1], (VerEntity{"a.bundle", Util::md5(""), 0}));
    EXPECT_EQ(file.verEntity[2], (VerEntity{"lua/b.bundle", Util::md5("bb"), 2}));
    EXPECT_EQ(Util::Decode(Line(text)), json);

    const std::string sig = wltest::ReadFile(tree / (std::string(VersFile::FileName) + ".sig"));
    EXPECT_TRUE(CheckUpdate::VerifySignature(Line(text), sig, key.publicHex));
}

TEST_F(ReleaseSigningTest, AnythingButThePublishersSignatureOfTheSameTextIsRefused) {
    wltest::PublishRelease(tree, "1.0.7", {{"a.bundle", "aa"}}, key);
    const std::string text = Line(wltest::ReadFile(tree / VersFile::FileName));
    const std::string sig =
        Line(wltest::ReadFile(tree / (std::string(VersFile::FileName) + ".sig")));
    const wltest::SigningKey other(dir.path() / "other");
    std::string flipped = sig;
    // Picks a digit that surely differs from the old one and is still hex, so this case reaches
    // the signature check itself and not just the hex parsing.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    // Each row departs from the valid text, signature and key in one of the three, so a refusal
    // can be traced to that one.
    const struct {
        const char* what;
        std::string text, sig, key;
    } cases[] = {
        {"a changed list", text.substr(0, text.size() - 4) + "AAAA", sig, key.publicHex},
        {"a changed signature", text, flipped, key.publicHex},
        {"another key", text, sig, other.publicHex},
        {"another key's signature", text, wltest::SignHex(text, other), key.publicHex},
        {"no signature", text, "", key.publicHex},
        {"no key", text, sig, ""},
        {"a signature that is not hex", text, std::string(128, 'z'), key.publicHex},
        {"a short key", text, sig, key.publicHex.substr(2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CheckUpdate::VerifySignature(c.text, c.sig, c.key)) << c.what;
    }
}

TEST_F(ReleaseSigningTest, ANewReleaseBesideAnEarlierOneListsOnlyItsOwnBundles) {
    const fs::path source = wltest::PublishedTree::FixtureSource("bundles");
    ASSERT_EQ(wltest::RunPublish({source.string(), tree.string(), "--version", "1.0.3", "--sign",
                                  key.privateFile.string()}),
              0);
    // Stands in for a bundle left by an earlier release. The second publish must leave it on disk
    // but keep it out of the new list.
    wltest::WriteFiles(tree, {{"old-release.bundle", "earlier"}});
    ASSERT_EQ(wltest::RunPublish({source.string(), tree.string(), "--version", "1.0.4", "--sign",
                                  key.privateFile.string()}),
              0);
    const VersFile file = VersFile::FromFileText(wltest::ReadFile(tree / VersFile::FileName));
    EXPECT_EQ(file.verStr, "1.0.4");
    EXPECT_TRUE(fs::exists(tree / "old-release.bundle"));
    const auto listed = VersFile::GetVersionFiles(file);
    EXPECT_FALSE(listed.contains("old-release.bundle"));
    EXPECT_TRUE(listed.contains(wltest::Md5Hex("wanderlore"))) << "the manifest";
    // The listing must match the disk: a listed name whose file is absent or changed would give
    // another digest here.
    for (const auto& [name, entry] : listed) {
        EXPECT_EQ(Util::md5file((tree / name).string()), entry.fileMD5) << name;
    }
    EXPECT_TRUE(CheckUpdate::VerifySignature(
        Line(wltest::ReadFile(tree / VersFile::FileName)),
        wltest::ReadFile(tree / (std::string(VersFile::FileName) + ".sig")), key.publicHex));
}

TEST_F(ReleaseSigningTest, TheKeyFileIsTheOwnersAlone) {
    // Masks out the owner's bits, so only rights given to the group or to others fail the check.
    EXPECT_EQ(
        fs::status(key.privateFile).permissions() & (fs::perms::group_all | fs::perms::others_all),
        fs::perms::none);
    EXPECT_EQ(key.publicHex.size(), 64u);
    EXPECT_NE(wltest::RunPublish({"--index", tree.string()}), 0) << "a version is needed";
}

}  // namespace
