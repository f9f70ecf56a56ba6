#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wlpublish {

// Enciphers every .lua file below `source` into `output`/lua/ (same relative paths), as
// hexadecimal text of the cipher text the client's script loader reads. Returns the
// written paths relative to `output`, sorted, so the output is the same for the same
// input. Throws std::runtime_error, before writing anything, for a source that is not a
// folder or holds no script.
std::vector<std::string> PublishScripts(const std::filesystem::path& source,
                                        const std::filesystem::path& output,
                                        const std::string& key);

}  // namespace wlpublish
