#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/net/ProtoType.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"

namespace core::net {

// The 12 bytes in front of every message, little-endian: kind (int32; 1 = script
// command, anything else a framework message), firstVal, secondVal (uint32). The payload
// runs to the end of the frame, without a length.
struct FrameHeader {
    static constexpr std::size_t kSize = 12;

    std::int32_t kind = 0;
    std::uint32_t firstVal = 0;
    std::uint32_t secondVal = 0;

    bool IsScriptCommand() const {
        return kind == static_cast<std::int32_t>(ProtoType::LuaProtoMsg);
    }
};

// Appends the header and the payload to writer.
void WriteFrame(platform::io::BinaryWriter& writer, ProtoType kind, std::uint32_t firstVal,
                std::uint32_t secondVal, std::span<const std::uint8_t> payload);

// The header at the reader's position, read past; none (nothing read) when the frame is
// shorter than a header. Inline, with one length check for the three fields: it is on
// every message's path.
inline std::optional<FrameHeader> ReadFrameHeader(platform::io::BinaryReader& reader) {
    const std::span<const std::uint8_t> bytes = reader.RemainingView();
    if (bytes.size() < FrameHeader::kSize) {
        return std::nullopt;
    }
    FrameHeader header;
    header.kind = static_cast<std::int32_t>(platform::io::LoadLittleEndian32(&bytes[0]));
    header.firstVal = platform::io::LoadLittleEndian32(&bytes[4]);
    header.secondVal = platform::io::LoadLittleEndian32(&bytes[8]);
    reader.Skip(FrameHeader::kSize);
    return header;
}

// For logs: the length and at most the first few bytes in hex, never a whole payload.
std::string FramePreview(std::span<const std::uint8_t> bytes);

}  // namespace core::net
