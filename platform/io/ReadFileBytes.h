#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::io {

// The whole content of a file, read with one buffer of its size; none when it cannot be
// opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace platform::io
