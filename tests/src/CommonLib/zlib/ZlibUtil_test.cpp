/*
 * Exercises ZlibUtil in memory and through files, with good samples and damaged ones. The good
 * samples feed one parameterized suite that compresses, then decompresses and compares. The
 * damaged samples are mostly made by compressing something and then spoiling the result, and they
 * show how the two forms of Decompress differ: the in-memory form returns nothing and logs an
 * error, while the file form throws.
 */
#include "CommonLib/zlib/ZlibUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/log/CaptureSink.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CommonLib::zlib::ZlibUtil;

// The fixed seed yields the same bytes on each run, so a failure can be repeated. The cast keeps
// the low eight bits of each generated number.
Bytes Random(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(gen());
    }
    return out;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. Binary mode keeps newline bytes from being translated.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Reads to the end of the file; one that cannot be opened gives an empty result, not an error.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct RoundTrip {
    const char* name;
    Bytes data;
};

// GoogleTest finds this overload by argument lookup and prints the short name, where it would
// otherwise dump the bytes of the sample.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class ZlibRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Sizes around the 1024-byte expansion step, and data that barely compresses.
INSTANTIATE_TEST_SUITE_P(Sizes, ZlibRoundTrip,
                         testing::Values(RoundTrip{"empty", {}},
                                         RoundTrip{"short_text", Text("hello, wanderer")},
                                         RoundTrip{"one_step", Bytes(1024, 'a')},
                                         RoundTrip{"one_step_and_a_byte", Bytes(1025, 'b')},
                                         RoundTrip{"random_300k", Random(300 * 1024, 7)},
                                         RoundTrip{"repetitive_2m", Bytes(2 * 1024 * 1024, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ZlibRoundTrip, BytesComeBackAsTheyWent) {
    const auto packed = ZlibUtil::Compress(GetParam().data);
    ASSERT_TRUE(packed);
    // The zlib format proper, which zlib's own reader takes: not raw deflate, not gzip.
    Bytes check(GetParam().data.size() + 1);
    // Goes in as the buffer's capacity and comes back as the number of bytes written. The spare
    // byte gives the empty sample a real buffer and leaves room for one byte too many to show: for
    // the 1024-byte sample the capacity is 1025, yet size must return as 1024.
    uLongf size = check.size();
    ASSERT_EQ(uncompress(check.data(), &size, packed->data(), packed->size()), Z_OK);
    EXPECT_EQ(size, GetParam().data.size());

    const auto unpacked = ZlibUtil::Decompress(*packed);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(*unpacked, GetParam().data);
}

TEST_P(ZlibRoundTrip, FilesComeBackAsTheyWent) {
    wltest::TempDir dir;
    WriteFile(dir.str() + "/packed", *ZlibUtil::Compress(GetParam().data));
    // These 26 bytes are longer than the 15 of the short text, so a leftover tail would show if
    // the file were overwritten without being truncated.
    WriteFile(dir.str() + "/out", Text("old content to be replaced"));
    EXPECT_TRUE(ZlibUtil::Decompress(dir.str() + "/packed", dir.str() + "/out"));
    EXPECT_EQ(ReadFile(dir.str() + "/out"), GetParam().data);
}

struct BadData {
    const char* name;
    Bytes data;
};

// Random bytes hardly shrink, so about half of the 5000 remain: a valid beginning whose end and
// checksum are gone.
Bytes Truncated() {
    auto packed = *ZlibUtil::Compress(Random(5000, 3));
    packed.resize(packed.size() / 2);
    return packed;
}

Bytes WrongChecksum() {
    auto packed = *ZlibUtil::Compress(Text("some bytes worth checking"));
    // A zlib stream ends in an Adler-32 checksum of the unpacked data. Flipping one bit of its
    // last byte leaves the compressed part intact, so only the final check can fail.
    packed.back() ^= 0x01;
    return packed;
}

Bytes RawDeflate() {
    // Deflate without the zlib header: another format.
    auto packed = *ZlibUtil::Compress(Text("raw deflate is not zlib"));
    // Drops the two header bytes and the four checksum bytes, leaving just the deflate blocks.
    return Bytes(packed.begin() + 2, packed.end() - 4);
}

void PrintTo(const BadData& c, std::ostream* os) {
    *os << c.name;
}

class ZlibBadData : public testing::TestWithParam<BadData> {};

INSTANTIATE_TEST_SUITE_P(Cases, ZlibBadData,
                         testing::Values(BadData{"empty", {}},
                                         BadData{"plain_text", Text("not zlib data at all")},
                                         BadData{"truncated", Truncated()},
                                         BadData{"wrong_checksum", WrongChecksum()},
                                         BadData{"raw_deflate", RawDeflate()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero bytes count as an error here, unlike the empty sample of the round trip, whose packed form
// still carries a header and a checksum.
TEST_P(ZlibBadData, BytesGiveNothingAndLogTheError) {
    platform::log::CaptureSink log;
    EXPECT_FALSE(ZlibUtil::Decompress(GetParam().data));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "zlib uncompress error:"));
}

TEST_P(ZlibBadData, FilesRaiseToTheCaller) {
    wltest::TempDir dir;
    WriteFile(dir.str() + "/packed", GetParam().data);
    EXPECT_THROW(ZlibUtil::Decompress(dir.str() + "/packed", dir.str() + "/out"),
                 std::runtime_error);
}

TEST(ZlibFiles, MissingSourceRaisesAndCreatesNothing) {
    wltest::TempDir dir;
    EXPECT_THROW(ZlibUtil::Decompress(dir.str() + "/absent", dir.str() + "/out"),
                 std::runtime_error);
    // The failed call must not leave even an empty output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

}  // namespace
