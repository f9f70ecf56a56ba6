/*
 * Checks that vectors and rotations travel as bare little-endian floats. The values go through one
 * BinaryWriter, its length and first bytes are pinned, and a BinaryReader over the same bytes gets
 * them back in the order of writing.
 */
#include "core/net/WireVectorExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Client::Extensions::WireVectorExtensions;
using platform::io::BinaryReader;
using platform::io::BinaryWriter;

TEST(WireVectorExtensions, VectorsAndRotationsAreConsecutiveFloatsInTheirOrder) {
    BinaryWriter w;
    WireVectorExtensions::Put(w, platform::math::Vector2{1.0f, -2.0f});
    WireVectorExtensions::Put(w, platform::math::Vector3{0.5f, 0, 3});
    WireVectorExtensions::Put(w, platform::math::Quaternion{0, 0, 0, 1});
    // Two, three and four floats of 4 bytes make 9 * 4 = 36, so a length prefix or padding would
    // show here.
    ASSERT_EQ(w.length(), 36u);
    const auto bytes = w.written();
    // 1.0f and -2.0f as little-endian IEEE singles.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}));
    BinaryReader r(bytes);
    const auto v2 = WireVectorExtensions::GetVector2(r);
    const auto v3 = WireVectorExtensions::GetVector3(r);
    const auto q = WireVectorExtensions::GetQuaternion(r);
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.y, -2.0f);
    EXPECT_EQ(v3.x, 0.5f);
    EXPECT_EQ(v3.z, 3.0f);
    EXPECT_EQ(q.w, 1.0f);
    // The three reads have used up all 36 bytes, so one more has to throw instead of returning
    // zeros.
    EXPECT_THROW(WireVectorExtensions::GetVector2(r), platform::io::EndOfDataError);
}

}  // namespace
