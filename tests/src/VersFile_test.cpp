/*
 * Checks how a version file is parsed, written and refused, and how version strings are read and
 * compared. Most tests build a JSON listing with Entry and Listing, encode it as base64 and hand
 * it to VersFile::FromFileText, which gives a whole listing or raises VersFileError. Reading a
 * version number is more lenient: an unreadable part is logged and counts as zero. The last
 * fixture needs a Player, because the installed version is kept as a preference.
 */
#include "VersFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;
using nlohmann::json;
using platform::log::CaptureSink;
using platform::log::Level;

// The digest is a fixed text of the right shape, not that of a real file, as parsing does not look
// at the files themselves.
json Entry(const std::string& name, std::uint64_t size = 10) {
    return {{"abName", name}, {"fileMD5", "0123456789abcdef0123456789abcdef"}, {"fileSize", size}};
}

// Puts the entries down in the order given. That order matters, because GetVersionFiles leaves out
// the first one.
std::string Listing(const std::vector<json>& entries, const std::string& verStr = "1.0.7") {
    return json{{"verStr", verStr}, {"verEntity", entries}}.dump();
}

VersFile WithVersion(const std::string& verStr) {
    VersFile file;
    file.verStr = verStr;
    return file;
}

struct NumCase {
    const char* name;
    const char* verStr;
    // Counts the parts between dots from 0, so in "1.0.7" index 2 is the 7.
    int idx;
    int expected;
    const char* error;  // empty: nothing logged
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const NumCase& c, std::ostream* os) {
    *os << c.name;
}

class VersFileNumbers : public testing::TestWithParam<NumCase> {};

// The limits are those of a 32-bit int: 2147483647 is read, while 2147483648 is logged and gives
// 0. A bad part spoils only its own index, so "1.a.7" still reads 1 at index 0. An empty part
// keeps its place, so "1..7" fails at index 1 as unreadable and not as out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersFileNumbers,
    testing::Values(NumCase{"blanks_big", " 1 . 0 . 7 ", 0, 1, ""},
                    NumCase{"blanks_sub", " 1 . 0 . 7 ", 1, 0, ""},
                    NumCase{"blanks_release", " 1 . 0 . 7 ", 2, 7, ""},
                    NumCase{"line_ends_around", "\t1.0.7\r\n", 2, 7, ""},
                    NumCase{"large_release", "1.0.2147483647", 2, 2147483647, ""},
                    NumCase{"past_the_end", "1.0.7", 3, 0, "3 is out of range verStrs"},
                    NumCase{"negative_index", "1.0.7", -1, 0, "-1 is out of range verStrs"},
                    NumCase{"two_parts", "1.0", 2, 0, "2 is out of range verStrs"},
                    NumCase{"letter", "1.a.7", 1, 0, "verFile.verStr is error = 1.a.7"},
                    NumCase{"letter_elsewhere", "1.a.7", 0, 1, ""},
                    NumCase{"empty_part", "1..7", 1, 0, "verFile.verStr is error = 1..7"},
                    NumCase{"too_large", "1.2147483648.0", 1, 0,
                            "verFile.verStr is error = 1.2147483648.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(VersFileNumbers, GetVerNumReadsOnePartOrLogsAndGivesZero) {
    CaptureSink log;
    // The flag must change neither the number nor the message, so both settings are tried against
    // the same expectation.
    for (const bool isServer : {false, true}) {
        EXPECT_EQ(VersFile::GetVerNum(WithVersion(GetParam().verStr), GetParam().idx, isServer),
                  GetParam().expected);
    }
    if (*GetParam().error == '\0') {
        EXPECT_TRUE(log.entries().empty());
    } else {
        // Two, because each of the two passes above logs once.
        EXPECT_EQ(log.Count(GetParam().error), 2u);
        EXPECT_TRUE(log.Contains(Level::Error, GetParam().error));
    }
}

TEST(VersFileNumbers, BigAndSubNumbersCountUnreadablePartsAsZero) {
    CaptureSink log;
    // A bad first part does not stop the second from being read: "x.3.0" gives 0 and 3. A part
    // that is absent, as in "2", is logged in the same way as one that is no number.
    EXPECT_EQ(VersFile::InstalledVersionNums("x.3.0"), std::make_pair(0, 3));
    EXPECT_TRUE(log.Contains(Level::Error, "Error: get appVerCache appBigNum error=x.3.0"));
    EXPECT_EQ(VersFile::InstalledVersionNums("2"), std::make_pair(2, 0));
    EXPECT_TRUE(log.Contains(Level::Error, "Error: get appVerCache appSubNum error=2"));
    // Drops the errors provoked above, so the empty log below speaks for AppVersionNums alone.
    log.Clear();
    EXPECT_EQ(VersFile::AppVersionNums(), std::make_pair(1, 0));
    EXPECT_TRUE(log.entries().empty());
}

TEST(VersFileText, TheFileIsTheBase64OfTheJsonAndALineEndMakesNoDifference) {
    // Covers the ends of the size range: 0, and 4294967295, the largest value 32 bits hold. One
    // more is refused in the rejected cases below.
    const std::string text = Listing({Entry("lua/lua.bundle", 0),
                                      Entry("0123456789abcdef0123456789abcdef.bundle", 4294967295u),
                                      Entry("fonts/main.ttf")});
    const std::string fileText = VersFile::ToFileText(text);
    EXPECT_EQ(fileText, Util::Encode(text));
    for (const std::string& onDisk : {fileText, fileText + "\r\n", "  " + fileText + "\n"}) {
        std::string decoded;
        const VersFile file = VersFile::FromFileText(onDisk, &decoded);
        EXPECT_EQ(decoded, text);
        EXPECT_EQ(file.verStr, "1.0.7");
        ASSERT_EQ(file.verEntity.size(), 3u);
        EXPECT_EQ(file.verEntity[0].abName, "lua/lua.bundle");
        EXPECT_EQ(file.verEntity[1].fileSize, 4294967295u);
        EXPECT_EQ(file.verEntity[2].fileMD5, "0123456789abcdef0123456789abcdef");
        // Writing the parsed listing out and reading it again must lose nothing, the order of
        // entries included.
        EXPECT_EQ(VersFile::FromJson(file.ToJson()).verEntity, file.verEntity);
    }
}

TEST(VersFileText, TheFileNameIsTheDigestOfVersFile) {
    EXPECT_EQ(std::string(VersFile::FileName), Util::md5("versFile") + ".txt");
}

struct BadCase {
    const char* name;
    std::string fileText;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Encodes the text properly, so a refusal comes from the JSON or its contents and not from the
// base64 step.
BadCase Bad(const char* name, const std::string& jsonText) {
    return {name, Util::Encode(jsonText)};
}

// Puts the path under test second, behind a good entry, so a check that stopped after the first
// entry would be caught.
BadCase BadPath(const char* name, const std::string& path) {
    return Bad(name, Listing({Entry("first.bundle"), Entry(path)}));
}

class VersFileRejected : public testing::TestWithParam<BadCase> {};

// Paths must stay below the tree: "lua/../../outside.bundle" goes down one level and up two, which
// ends outside it. The rule is stricter than that, since "lua/..x" is refused although it climbs
// nowhere. The first entry is held to the same rule even though GetVersionFiles skips it. A
// repeated name is refused also when another entry stands between the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersFileRejected,
    testing::Values(
        BadCase{"not_base64", "this is not base64!"}, Bad("not_json", "{verStr: 1.0.7"),
        Bad("an_array", "[]"), Bad("no_verStr", R"({"verEntity": []})"),
        Bad("verStr_a_number", R"({"verStr": 107, "verEntity": []})"),
        Bad("no_verEntity", R"({"verStr": "1.0.7"})"),
        Bad("entity_not_object", R"({"verStr": "1.0.7", "verEntity": ["a"]})"),
        Bad("no_digest", R"({"verStr": "1.0.7", "verEntity": [{"abName": "a", "fileSize": 1}]})"),
        Bad("negative_size", Listing({Entry("a.bundle"),
                                      json{{"abName", "b"}, {"fileMD5", "x"}, {"fileSize", -1}}})),
        Bad("fraction_size", Listing({json{{"abName", "b"}, {"fileMD5", "x"}, {"fileSize", 1.5}}})),
        Bad("size_over_32_bits", Listing({Entry("a.bundle", 4294967296u)})),
        Bad("size_as_text", Listing({json{{"abName", "b"}, {"fileMD5", "x"}, {"fileSize", "1"}}})),
        Bad("listed_twice", Listing({Entry("a.bundle"), Entry("b.bundle"), Entry("a.bundle")})),
        BadPath("absolute", "/etc/passwd"), BadPath("parent_step", "../outside.bundle"),
        BadPath("climbing", "lua/../../outside.bundle"), BadPath("dots_in_a_name", "lua/..x"),
        BadPath("backslash", "lua\\lua.bundle"), BadPath("drive", "C:/lua.bundle"),
        BadPath("empty", ""),
        Bad("unsafe_first_entry", Listing({Entry("../first.bundle"), Entry("b.bundle")}))),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(VersFileRejected, RaisesInsteadOfGivingAListing) {
    // One bad entry refuses the whole file, so a caller never receives the good part of a listing.
    EXPECT_THROW(VersFile::FromFileText(GetParam().fileText), VersFileError);
}

TEST(VersFileEntries, GetVersionFilesSkipsTheFirstEntry) {
    // With one entry or none the result is simply empty, so callers need no check of their own
    // before asking.
    EXPECT_TRUE(
        VersFile::GetVersionFiles(VersFile::FromJson(Listing({Entry("only.bundle")}))).empty());
    EXPECT_TRUE(VersFile::GetVersionFiles(VersFile::FromJson(Listing({}))).empty());

    const auto files = VersFile::GetVersionFiles(VersFile::FromJson(
        Listing({Entry("first.bundle"), Entry("lua/b.bundle", 2), Entry("a.bundle", 3)})));
    // The result is looked up by name, and each name keeps its own size: 2 for lua/b.bundle and 3
    // for a.bundle.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_FALSE(files.contains("first.bundle"));
    EXPECT_EQ(files.at("lua/b.bundle").fileSize, 2u);
    EXPECT_EQ(files.at("a.bundle").fileSize, 3u);
}

TEST(VersFileVersions, BlanksDoNotMakeVersionsDiffer) {
    // Blanks are ignored inside the string as well as around it, as GetVerNum does with " 1 . 0 .
    // 7 ".
    EXPECT_TRUE(VersFile::SameVersion(" 1 . 0 . 7", "1.0.7 "));
    EXPECT_FALSE(VersFile::SameVersion("1.0.7", "1.0.8"));
}

class VersFileInstalled : public testing::Test {
  protected:
    // The members are already built when this body runs, so root exists and player can be pointed
    // at it before the test starts.
    VersFileInstalled() { player.application().persistentDataPath = root.str(); }
    wltest::TempDir root;
    platform::loop::Player player;
};

TEST_F(VersFileInstalled, NoPreferenceReadsAsAVersionThatNoApplicationHas) {
    EXPECT_EQ(VersFile::InstalledVersion(), "0.0.0");
    // The fallback "0.0.0" reads as 0 and 0 while the application has 1 and 0, so a first start
    // can't pass for an up-to-date install.
    EXPECT_NE(VersFile::InstalledVersionNums(VersFile::InstalledVersion()),
              VersFile::AppVersionNums());
    VersFile::SetInstalledVersion(AppConst::AppVersion);
    // Reads the preference directly, which pins the key it is stored under. Renaming the key would
    // make existing installs read as "0.0.0".
    EXPECT_EQ(Util::GetString("zfoVer"), AppConst::AppVersion);
    EXPECT_EQ(VersFile::InstalledVersionNums(VersFile::InstalledVersion()),
              VersFile::AppVersionNums());
}

}  // namespace
