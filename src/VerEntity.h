#pragma once

#include <cstdint>
#include <string>

// One file of a resource tree, as a version file lists it.
struct VerEntity {
    // Path under the tree root, "/" between folders.
    std::string abName;
    // 32 lower-case hexadecimal digits; compared as text after trimming.
    std::string fileMD5;
    std::uint32_t fileSize = 0;

    bool operator==(const VerEntity&) const = default;
};
