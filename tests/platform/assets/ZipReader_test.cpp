/*
 * Checks the reading of ZIP archives against files that minizip writes. Archive produces the bytes
 * through a temporary file, and the tests pass them, whole or damaged, to ZipReader::Open and then
 * read entries by name. Failure has two places: Open gives no reader when the archive's structure
 * is broken, while damaged content shows when that entry is read. Both leave a reason in the error
 * string.
 */
#include "platform/assets/ZipReader.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace {

using platform::assets::ZipReader;
using Bytes = std::vector<std::uint8_t>;

struct Written {
    int method = Z_DEFLATED;
    bool zip64 = false;
};

// An archive as minizip writes it, with every entry stored or deflated.
Bytes Archive(const std::vector<std::pair<std::string, std::string>>& entries, Written how = {}) {
    const wltest::TempDir dir;
    const std::string path = (dir.path() / "a.zip").string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // Level 0 goes with storing and 6 with deflating; the zip64 flag makes minizip add the
        // 64-bit fields even to small entries.
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, how.method,
                              how.method == 0 ? 0 : 6, how.zip64 ? 1 : 0);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    // The trailing comment moves the end record away from the last bytes of the file, so a reader
    // has to search backwards for it. Closing also writes the directory, so the file is read back
    // after this.
    zipClose(zip, "a comment after the directory");
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The offset of the first occurrence of text in bytes.
std::size_t Find(const Bytes& bytes, const std::string& text) {
    return static_cast<std::size_t>(
        std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

// big.bin is 300,003 bytes, and its different ending exposes a read that stops early; the empty
// entry must still be found and read as zero bytes.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"bundle.json", R"({"name": "x"})"},
    {"empty.txt", ""},
    {"big.bin", std::string(300'000, 'z') + "end"},
};

// Stored or deflated, with the 64-bit extra fields minizip can write, behind a stub of
// other bytes: every entry reads back whole, and its stored form is what the archive holds.
TEST(ZipReaderTest, ReadsEveryEntryOfTheArchivesMinizipWrites) {
    struct Case {
        const char* name;
        Written how;
        std::size_t stub;
    };
    for (const Case& c :
         {Case{"deflated", {}, 0}, Case{"stored", {0, false}, 0},
          Case{"zip64 extras", {Z_DEFLATED, true}, 0}, Case{"behind a stub", {}, 100}}) {
        SCOPED_TRACE(c.name);
        // Offsets inside the archive count from its own start, so behind a stub of 100 bytes they
        // are 100 too small for the joined buffer, and the reader has to make up for that.
        Bytes bytes(c.stub, 'S');
        const Bytes archive = Archive(kEntries, c.how);
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        std::string error;
        const auto zip = ZipReader::Open(bytes, error);
        ASSERT_TRUE(zip.has_value()) << error;
        EXPECT_EQ(zip->entries().size(), kEntries.size());
        for (const auto& [name, content] : kEntries) {
            ASSERT_TRUE(zip->Contains(name)) << name;
            EXPECT_EQ(zip->entries().at(name), content.size());
            const auto read = zip->Read(name, error);
            ASSERT_TRUE(read.has_value()) << name << ": " << error;
            EXPECT_EQ(Text(*read), content) << name;
            const auto stored = zip->ReadStored(name);
            ASSERT_TRUE(stored.has_value()) << name;
            EXPECT_EQ(stored->method, c.how.method);
            if (c.how.method == 0) {
                EXPECT_EQ(std::string(stored->bytes.begin(), stored->bytes.end()), content);
            }
        }
        EXPECT_FALSE(zip->Contains("missing"));
        EXPECT_FALSE(zip->Read("missing", error).has_value());
        EXPECT_NE(error.find("no entry \"missing\""), std::string::npos) << error;
        EXPECT_FALSE(zip->ReadStored("missing").has_value());
    }
}

// Outside input: an archive damaged in any of these ways opens with the reason or reads
// its broken entry with the reason, and never reads out of bounds.
TEST(ZipReaderTest, DamagedArchivesAreRefusedWithTheReason) {
    const Bytes good = Archive(kEntries);
    const auto damaged = [&](std::function<void(Bytes&)> harm) {
        Bytes bytes = good;
        harm(bytes);
        return bytes;
    };
    // The stored content of big.bin, found by its local header's name.
    const std::size_t bigData = Find(good, "big.bin") + 7;
    // The end record takes 22 bytes and its comment 29, so cutting 60 removes it whole. PK 01 02
    // opens a directory entry, which the Q spoils. The cut content loses 30 bytes, from 10 to 40,
    // so the directory sits 30 bytes before its recorded place, which no stub in front can
    // explain.
    const struct {
        const char* what;
        Bytes bytes;
        const char* openError;  // null: opens, and reading big.bin fails with readError
        const char* readError;
    } cases[] = {
        {"nothing", {}, "not a ZIP archive", nullptr},
        {"not an archive", Bytes(1000, 'x'), "not a ZIP archive", nullptr},
        {"cut in the directory", Bytes(good.begin(), good.end() - 60), "not a ZIP archive",
         nullptr},
        {"directory in the wrong place", damaged([&](Bytes& b) { b[Find(b, "PK\x01\x02")] = 'Q'; }),
         "broken ZIP directory", nullptr},
        {"long name", Archive({{std::string(600, 'n'), "x"}}), "ZIP entry name too long", nullptr},
        {"changed content", damaged([&](Bytes& b) { b[bigData + 20] ^= 0x55; }), nullptr,
         "is corrupt"},
        {"cut content", damaged([&](Bytes& b) {
             b.erase(b.begin() + static_cast<long>(bigData) + 10,
                     b.begin() + static_cast<long>(bigData) + 40);
         }),
         "not a ZIP archive", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto zip = ZipReader::Open(c.bytes, error);
        if (c.openError != nullptr) {
            EXPECT_FALSE(zip.has_value());
            EXPECT_NE(error.find(c.openError), std::string::npos) << error;
            // readError is null for these cases and there is no reader to use.
            continue;
        }
        ASSERT_TRUE(zip.has_value()) << error;
        EXPECT_FALSE(zip->Read("big.bin", error).has_value());
        EXPECT_NE(error.find(c.readError), std::string::npos) << error;
        // Damage to one entry leaves another readable.
        EXPECT_TRUE(zip->Read("bundle.json", error).has_value()) << error;
    }
}

}  // namespace
