/*
 * Fixes the byte layout, buffer growth and end-of-data behaviour of the binary writer and reader.
 * The writer tests compare raw bytes and capacities; the reader test feeds the written bytes back
 * through a reader and then asks for more than is left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"

namespace {

using platform::io::BinaryReader;
using platform::io::BinaryWriter;
using platform::io::EndOfDataError;
using Bytes = std::vector<std::uint8_t>;

TEST(BinaryWriterTest, WritesLittleEndianAtTheWritePosition) {
    BinaryWriter w;
    w.Write(std::int32_t{1});
    w.Write(std::uint32_t{3});
    w.Write(std::uint32_t{0x01020304});
    w.Write(-1.5f);
    w.Write(std::int32_t{-2});
    const Bytes payload{9, 8, 7, 6, 5};
    w.Write(payload);
    // Low byte first: 0x01020304 becomes 4, 3, 2, 1, and -1.5f, whose bits are 0xBFC00000, becomes
    // 0, 0, 0xC0, 0xBF.
    const Bytes expected{1, 0,    0,    0,    3,    0,    0,    0, 4, 3, 2, 1, 0,
                         0, 0xC0, 0xBF, 0xFE, 0xFF, 0xFF, 0xFF, 9, 8, 7, 6, 5};
    EXPECT_EQ(Bytes(w.written().begin(), w.written().end()), expected);
    EXPECT_EQ(w.capacity(), 64u);
}

TEST(BinaryWriterTest, GrowsToTheSmallestDoublingThatFits) {
    const struct {
        std::size_t bytes;
        std::size_t capacity;
    } cases[] = {{0, 64}, {64, 64}, {65, 128}, {129, 256}, {300, 512}, {1024, 1024}};
    for (const auto& c : cases) {
        BinaryWriter w;
        // One write can need several doublings: 300 bytes take the capacity from 64 over 128 and
        // 256 to 512.
        w.Write(Bytes(c.bytes, 1));
        EXPECT_EQ(w.capacity(), c.capacity) << c.bytes;
        EXPECT_EQ(w.buffer().size(), c.capacity) << c.bytes;
    }
    BinaryWriter step;
    step.Write(Bytes(62, 0));
    step.Write(std::int32_t{5});  // 66 bytes do not fit 64
    EXPECT_EQ(step.capacity(), 128u);
    // Reset drops the content but keeps the grown buffer for reuse.
    step.Reset();
    EXPECT_EQ(step.length(), 0u);
    EXPECT_EQ(step.capacity(), 128u);
}

TEST(BinaryReaderTest, ReadsWhatTheWriterWroteAndRefusesToReadPastTheEnd) {
    BinaryWriter w;
    w.Write(std::int32_t{-7});
    w.Write(std::uint32_t{4000000000u});
    w.Write(0.25f);
    w.Write(Bytes{1, 2, 3});
    BinaryReader r(w.written());
    EXPECT_EQ(r.ReadInt32(), -7);
    EXPECT_EQ(r.ReadUInt32(), 4000000000u);
    EXPECT_FLOAT_EQ(r.ReadSingle(), 0.25f);
    // Looking at the remaining bytes does not consume them, as the next read shows.
    EXPECT_EQ(r.RemainingBytes(), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.ReadBytes(2), (Bytes{1, 2}));
    // One byte is left. A refused read must not move the position, or the final ReadBytes(1) would
    // not find the 3.
    EXPECT_THROW(r.ReadInt32(), EndOfDataError);
    EXPECT_THROW(r.ReadBytes(2), EndOfDataError);
    EXPECT_EQ(r.ReadBytes(1), (Bytes{3}));
    r.Clear();
    EXPECT_EQ(r.length(), 0u);
    EXPECT_TRUE(r.RemainingBytes().empty());
}

}  // namespace
