#include "platform/io/HashingFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "platform/io/AtomicFile.h"
#include "platform/io/Md5Digest.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::io::AtomicFile;
using platform::io::HashingFileWriter;
using platform::io::Md5Digest;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RandomBytes(std::size_t size) {
    std::mt19937 gen(5);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(gen());
    }
    return out;
}

constexpr std::size_t kHandOff = HashingFileWriter::kHandOffAfter;

struct BodyCase {
    const char* name;
    std::size_t size;
    std::size_t piece;                     // the caller's pieces; the last may be shorter
    std::optional<std::size_t> sizeLimit;  // writes beyond it fail
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class HashingFileWriterTest : public testing::TestWithParam<BodyCase> {};

// Bodies below, at and past the hand-off to the helper, in pieces that do and do not
// line up with its blocks: the file and the digest get every byte in order, and a write
// that fails, on either thread, is reported without writing on.
TEST_P(HashingFileWriterTest, WritesAndHashesEveryByteOrSaysWhyNot) {
    const BodyCase& c = GetParam();
    wltest::TempDir dir;
    const std::string body = RandomBytes(c.size);
    std::optional<wltest::FileSizeLimit> limit;
    if (c.sizeLimit) {
        limit.emplace(*c.sizeLimit);
    }
    AtomicFile file(dir.path() / "out.bin");
    HashingFileWriter writer(file);
    bool taken = true;
    for (std::size_t at = 0; at < body.size() && taken; at += c.piece) {
        taken = writer.Write(body.data() + at, std::min(c.piece, body.size() - at));
    }
    const bool finished = writer.Finish();
    limit.reset();
    if (c.sizeLimit) {
        EXPECT_FALSE(taken && finished);
        EXPECT_FALSE(finished);
        EXPECT_NE(writer.error().find("cannot write"), std::string::npos) << writer.error();
        EXPECT_FALSE(writer.Write("x", 1)) << "a failed writer takes nothing more";
        return;
    }
    ASSERT_TRUE(taken && finished) << writer.error();
    EXPECT_EQ(writer.HexDigest(), Md5Digest::Of(body));
    file.Commit();
    EXPECT_EQ(Read(dir.path() / "out.bin"), body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HashingFileWriterTest,
    testing::Values(BodyCase{"empty", 0, 1, {}}, BodyCase{"small", 1000, 7, {}},
                    BodyCase{"exactly_the_hand_off", kHandOff, 4096, {}},
                    BodyCase{"one_byte_past_the_hand_off", kHandOff + 1, 4096, {}},
                    BodyCase{"many_blocks_in_odd_pieces", 3 * 1024 * 1024 + 17, 65537, {}},
                    BodyCase{"one_piece_of_many_blocks", 2 * 1024 * 1024, 2 * 1024 * 1024, {}},
                    BodyCase{"fails_before_the_hand_off", 200'000, 4096, 100'000},
                    BodyCase{"fails_in_the_helper", 3 * 1024 * 1024, 16384, 1024 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// A writer let go in the middle, as when a transfer breaks off, stops its helper and
// leaves the file to be discarded.
TEST(HashingFileWriterStopTest, AWriterLetGoMidwayStopsCleanly) {
    wltest::TempDir dir;
    const std::string body = RandomBytes(2 * 1024 * 1024);
    {
        AtomicFile file(dir.path() / "out.bin");
        HashingFileWriter writer(file);
        ASSERT_TRUE(writer.Write(body.data(), body.size()));
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out.bin"));
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(dir.path() / "out.bin")));
}

}  // namespace
