#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace CommonLib::zlib {

// Byte arrays and files in the zlib format (header and checksum, as RFC 1950 has it).
class ZlibUtil {
  public:
    static constexpr std::size_t BUFF_SIZE = 1024;

    // None on any error.
    static std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data);
    // None, with "zlib uncompress error:" in the log, for data that is not one complete
    // zlib stream.
    static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data);
    // Expands the file src into dest (created or truncated). Raises std::runtime_error,
    // after both files are closed, when a file cannot be used or src is not zlib data.
    static bool Decompress(const std::string& src, const std::string& dest);
};

}  // namespace CommonLib::zlib
