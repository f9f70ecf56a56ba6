#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The older plain-text version list ("versFile.txt" in the installed tree, and the reply
// of its version URL): lines separated by CR LF, the version first, then one line per
// file, path "|" MD5 "|" size.
struct PlainVersList {
    struct File {
        std::string path;
        std::string md5;
        std::int64_t size = 0;
        bool operator==(const File&) const = default;
    };

    static constexpr const char* FileName = "versFile.txt";

    std::string version;
    std::vector<File> files;

    // Empty lines are passed over. Raises VersFileError for a line that is not three
    // parts, a size that is not a 64-bit decimal number, or a path that VersFile
    // rejects.
    static PlainVersList Parse(std::string_view text);
};
