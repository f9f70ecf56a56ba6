/*
 * Checks that ReadFileBytes returns exactly the bytes written, for sizes from empty to 300,001,
 * and no value for a missing path or a folder.
 */
#include "platform/io/ReadFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::io::ReadFileBytes;

TEST(ReadFileBytesTest, ReadsWholeFilesAndNothingElse) {
    wltest::TempDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096},
                                   std::size_t{4097}, std::size_t{300'001}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The pattern starts 3, 10, 17 and repeats only after 256 bytes, so a shift by fewer
            // bytes would show.
            bytes[i] = static_cast<char>(i * 7 + 3);
        }
        std::ofstream(dir.path() / "f", std::ios::binary | std::ios::trunc) << bytes;
        const auto read = ReadFileBytes((dir.path() / "f").string());
        // An empty file must still give a value, which keeps it distinct from a failed read.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    }
    EXPECT_FALSE(ReadFileBytes((dir.path() / "missing").string()).has_value());
    fs::create_directories(dir.path() / "folder");
    EXPECT_FALSE(ReadFileBytes((dir.path() / "folder").string()).has_value());
}

}  // namespace
