// Reads arbitrary bytes as a version file, both as the file's text (Base64 of the JSON)
// and as the JSON itself: bad input must end in VersFileError, and a file that reads
// must list only safe paths, each once, and read back the same from its own JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "VersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the form, so the JSON reader is reached without Base64.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    VersFile file;
    try {
        file = (data[0] & 1) != 0 ? VersFile::FromJson(text) : VersFile::FromFileText(text);
    } catch (const VersFileError&) {
        return 0;
    }
    std::set<std::string> seen;
    for (const VerEntity& entry : file.verEntity) {
        if (!VersFile::IsSafePath(entry.abName) || !seen.insert(entry.abName).second) {
            std::abort();  // a path that leaves the tree, or one listed twice, got through
        }
    }
    const VersFile again = VersFile::FromFileText(VersFile::ToFileText(file.ToJson()));
    if (again.verStr != file.verStr || again.verEntity != file.verEntity) {
        std::abort();
    }
    (void)VersFile::GetVersionFiles(file);
    for (int idx = 0; idx < 4; ++idx) {
        (void)VersFile::GetVerNum(file, idx, true);
    }
    return 0;
}
