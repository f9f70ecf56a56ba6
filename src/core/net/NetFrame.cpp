/*
 * Builds the frames that go on the wire and short hex previews of bytes for logs. WriteFrame must
 * keep the field order and widths that ReadFrameHeader expects.
 */
#include "core/net/NetFrame.h"

#include <algorithm>

namespace core::net {

void WriteFrame(platform::io::BinaryWriter& writer, ProtoType kind, std::uint32_t firstVal,
                std::uint32_t secondVal, std::span<const std::uint8_t> payload) {
    writer.Write(static_cast<std::int32_t>(kind));
    writer.Write(firstVal);
    writer.Write(secondVal);
    writer.Write(payload);
}

std::string FramePreview(std::span<const std::uint8_t> bytes) {
    static constexpr std::size_t kShown = 16;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = std::to_string(bytes.size()) + " bytes:";
    // Twenty bytes give "20 bytes:", sixteen hex pairs and " ..."; an empty span gives just "0
    // bytes:".
    const std::size_t shown = std::min(bytes.size(), kShown);
    for (std::size_t i = 0; i < shown; ++i) {
        out += ' ';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
    if (bytes.size() > shown) {
        out += " ...";
    }
    return out;
}

}  // namespace core::net
