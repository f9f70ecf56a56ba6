/*
 * Appends 32-bit values and raw bytes to one growing buffer. A write first makes room through
 * Reserve and then advances length_, which marks the end of the message inside the larger buffer_.
 */
#include "platform/io/BinaryWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace platform::io {

BinaryWriter::BinaryWriter() : buffer_(kInitialCapacity, 0) {}

void BinaryWriter::Reserve(std::size_t extra) {
    const std::size_t needed = length_ + extra;
    if (needed <= buffer_.size()) {
        return;
    }
    // With length_ 60 and extra 100, needed is 160 and size goes 64, 128, 256.
    std::size_t size = buffer_.size();
    while (size < needed) {
        if (size > (SIZE_MAX >> 1)) {
            throw std::length_error("BinaryWriter: message too large");
        }
        size *= 2;
    }
    buffer_.resize(size, 0);
}

void BinaryWriter::Put32(std::uint32_t bits) {
    Reserve(4);
    for (int i = 0; i < 4; ++i) {
        buffer_[length_++] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

void BinaryWriter::Write(std::int32_t value) {
    Put32(static_cast<std::uint32_t>(value));
}

void BinaryWriter::Write(std::uint32_t value) {
    Put32(value);
}

void BinaryWriter::Write(float value) {
    Put32(std::bit_cast<std::uint32_t>(value));
}

void BinaryWriter::Write(std::span<const std::uint8_t> bytes) {
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (bytes.empty()) {
        return;
    }
    Reserve(bytes.size());
    std::memcpy(buffer_.data() + length_, bytes.data(), bytes.size());
    length_ += bytes.size();
}

}  // namespace platform::io
