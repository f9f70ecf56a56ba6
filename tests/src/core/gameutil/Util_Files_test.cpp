/*
 * Exercises Util's file helpers on real files: size texts, whole-file reading and writing, folder
 * copying and the player data folder. Tests that touch the disk work in their own TempDir, and
 * Write and Tree set up and read back the folder trees for the copy test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;
namespace fs = std::filesystem;

// Creates the parent folders first, since an ofstream does not. The stream is a temporary, so the
// text is flushed and closed when the statement ends.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Lists each file as "relative/path=text", so one set comparison covers names and contents.
// Folders are left out, and forward slashes keep the expected texts the same on every platform.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            files.insert(fs::relative(e.path(), root).generic_string() + "=" +
                         Util::GetFileText(e.path().string()));
        }
    }
    return files;
}

TEST(UtilFilesTest, GetFileSizeUsesTheLargestUnitBelowTheSize) {
    // A unit is taken once the size reaches it: 1023 stays in bytes and 1024 becomes 1.00K.
    // 1048575 is still below one M, so it is divided by 1024 and rounds up to 1024.00K. T is the
    // last unit, so larger sizes just grow in it.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1.00K"},
        {1536, "1.50K"},
        {1048575, "1024.00K"},
        {1048576, "1.00M"},
        {1073741824, "1.00G"},
        {5LL * 1099511627776LL, "5.00T"},
        {1099511627776LL * 2048, "2048.00T"},
    };
    for (const auto& [size, text] : cases) {
        EXPECT_EQ(Util::GetFileSize(size), text) << size;
    }
}

TEST(UtilFilesTest, TextFilesReadAndWriteWithBackslashesTurnedAround) {
    wltest::TempDir dir;
    std::string windowsStyle = dir.str() + "\\note.txt";
    ASSERT_TRUE(Util::WriteTxt(windowsStyle, "first\nsecond"));
    EXPECT_TRUE(Util::FileExist(dir.str() + "/note.txt"));
    EXPECT_EQ(Util::LoadDataFromTxt(windowsStyle), "first\nsecond");
    EXPECT_EQ(Util::GetFileText(dir.str() + "/note.txt"), "first\nsecond");
    // Five letters, one newline and six letters make 12 bytes.
    EXPECT_EQ(Util::GetFileByteSize(dir.str() + "/note.txt"), 12u);
    ASSERT_TRUE(Util::WriteTxt(windowsStyle, "x"));
    EXPECT_EQ(Util::LoadDataFromTxt(windowsStyle), "x") << "the whole file is replaced";
    EXPECT_FALSE(Util::FileExist(dir.str())) << "a folder is not a file";
}

TEST(UtilFilesTest, TextHelpersLogTheirFailuresAndOthersRaise) {
    wltest::TempDir dir;
    platform::log::CaptureSink log;
    EXPECT_EQ(Util::LoadDataFromTxt(dir.str() + "/missing.txt"), "");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "LoadDataFromTxt.e = "));
    // WriteTxt does not create missing folders; it logs and returns false.
    EXPECT_FALSE(Util::WriteTxt(dir.str() + "/no/such/folder/x.txt", "x"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "WriteTxt.e = "));

    EXPECT_THROW(Util::GetFileText(dir.str() + "/missing.txt"), fs::filesystem_error);
    EXPECT_THROW(Util::GetFileByteSize(dir.str() + "/missing.txt"), fs::filesystem_error);
}

TEST(UtilFilesTest, CopyDirCopiesTheTreeExceptTheFilteredExtension) {
    wltest::TempDir dir;
    const fs::path src = dir.path() / "src";
    const fs::path dest = dir.path() / "dest";
    Write(src / "a.txt", "a");
    Write(src / "a.txt.meta", "skip");
    Write(src / "noext", "n");
    Write(src / "sub" / "b.lua", "b");
    Write(src / "sub" / "b.meta", "skip");
    Write(src / "sub" / "deeper" / "c.meta.txt", "c");
    // An existing file is overwritten by the copy, while kept.txt, which the source lacks, stays.
    // The filter looks at the final extension only, so c.meta.txt is copied.
    Write(dest / "a.txt", "old");
    Write(dest / "kept.txt", "k");

    Util::CopyDir(src.string(), dest.string(), ".meta");
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"a.txt=a", "noext=n", "kept.txt=k", "sub/b.lua=b",
                                                 "sub/deeper/c.meta.txt=c"}));
}

TEST(UtilFilesTest, CopyDirOfAMissingFolderDoesNothing) {
    wltest::TempDir dir;
    Util::CopyDir(dir.str() + "/missing", dir.str() + "/dest", ".meta");
    EXPECT_FALSE(fs::exists(dir.path() / "dest"));
}

TEST(UtilFilesTest, PlayerDataPathIsCreatedOnFirstUse) {
    wltest::TempDir dir;
    platform::loop::Player player;
    player.application().persistentDataPath = dir.str();
    AppConst::ResetPaths();
    EXPECT_EQ(Util::DataPath(), dir.str() + "/wanderlore/");
    EXPECT_EQ(Util::PlayerDataPath(), dir.str() + "/playerData/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "playerData"));
    // AppConst's paths outlive this test, so they are reset again before the temporary folder goes
    // away.
    AppConst::ResetPaths();
}

}  // namespace
