/*
 * Decodes little-endian values from a private copy of a byte source. The reads and Skip move one
 * shared position_ forward, and it stays at or below the source's size, so remaining() cannot
 * wrap. A read checks the length before it moves, so one that throws EndOfDataError consumes
 * nothing.
 */
#include "platform/io/BinaryReader.h"

#include <bit>
#include <string>

namespace platform::io {

void BinaryReader::SetSource(std::span<const std::uint8_t> source) {
    source_.assign(source.begin(), source.end());
    position_ = 0;
}

void BinaryReader::Clear() {
    source_.clear();
    position_ = 0;
}

std::uint32_t BinaryReader::Get32() {
    if (remaining() < 4) {
        throw EndOfDataError("BinaryReader: 4 bytes wanted, " + std::to_string(remaining()) +
                             " left");
    }
    // The check above guarantees four bytes at p; the bytes 01 02 00 00 give 0x0201, which is 513.
    const std::uint8_t* p = source_.data() + position_;
    position_ += 4;
    return LoadLittleEndian32(p);
}

std::int32_t BinaryReader::ReadInt32() {
    return static_cast<std::int32_t>(Get32());
}

std::uint32_t BinaryReader::ReadUInt32() {
    return Get32();
}

float BinaryReader::ReadSingle() {
    return std::bit_cast<float>(Get32());
}

std::vector<std::uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    if (remaining() < count) {
        throw EndOfDataError("BinaryReader: " + std::to_string(count) + " bytes wanted, " +
                             std::to_string(remaining()) + " left");
    }
    // Copied before position_ moves, so a failed allocation leaves the reader where it was.
    std::vector<std::uint8_t> out(source_.begin() + static_cast<std::ptrdiff_t>(position_),
                                  source_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return out;
}

std::vector<std::uint8_t> BinaryReader::RemainingBytes() const {
    return {source_.begin() + static_cast<std::ptrdiff_t>(position_), source_.end()};
}

}  // namespace platform::io
