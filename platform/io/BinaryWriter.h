#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::io {

// Appends little-endian values to a buffer that starts at 64 bytes and, when a value
// does not fit, grows to the smallest doubling of its size that holds it. The buffer is
// kept across Reset, so a pooled writer stops allocating once it has reached the size
// of the largest message it carries.
class BinaryWriter {
  public:
    static constexpr std::size_t kInitialCapacity = 64;

    BinaryWriter();

    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(float value);
    void Write(std::span<const std::uint8_t> bytes);

    // Back to empty; the capacity and the old bytes in it stay.
    void Reset() { length_ = 0; }

    std::size_t length() const { return length_; }
    std::size_t capacity() const { return buffer_.size(); }
    // The whole buffer, up to its capacity (bytes past length() are left from earlier use).
    const std::vector<std::uint8_t>& buffer() const { return buffer_; }
    // Only the bytes written since the last Reset.
    std::span<const std::uint8_t> written() const { return {buffer_.data(), length_}; }

  private:
    void Reserve(std::size_t extra);
    void Put32(std::uint32_t bits);

    std::vector<std::uint8_t> buffer_;
    std::size_t length_ = 0;
};

}  // namespace platform::io
