#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wltest {

// The bytes of a ZIP archive of these (entry name, content) pairs, written by minizip
// the way wl-publish writes bundles.
std::vector<std::uint8_t> ZipArchive(
    const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace wltest
