#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace platform::io {

// Raised when a read runs past the end of the source: received bytes are outside
// input, so a short message is an error for the caller, never a read out of bounds.
class EndOfDataError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// The little-endian 32-bit number at p, whatever the host; the compiler makes it one load.
inline std::uint32_t LoadLittleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads the little-endian encodings of BinaryWriter from a copy of its source.
class BinaryReader {
  public:
    BinaryReader() = default;
    explicit BinaryReader(std::span<const std::uint8_t> source) { SetSource(source); }

    void SetSource(std::span<const std::uint8_t> source);
    // Empty source, position 0; the storage is kept for the next message.
    void Clear();

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadSingle();
    std::vector<std::uint8_t> ReadBytes(std::size_t count);
    // A copy of everything from the read position to the end.
    std::vector<std::uint8_t> RemainingBytes() const;
    // The same bytes in place, valid until the source changes: a caller copying them into
    // storage of its own reuses that storage's capacity.
    std::span<const std::uint8_t> RemainingView() const {
        return std::span<const std::uint8_t>(source_).subspan(position_);
    }

    // Reads past count bytes (at most to the end), for a caller that read them in place.
    void Skip(std::size_t count) { position_ += count < remaining() ? count : remaining(); }

    std::size_t position() const { return position_; }
    std::size_t length() const { return source_.size(); }
    std::size_t remaining() const { return source_.size() - position_; }

  private:
    std::uint32_t Get32();

    std::vector<std::uint8_t> source_;
    std::size_t position_ = 0;
};

}  // namespace platform::io
