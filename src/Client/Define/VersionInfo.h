/*
 * Keeps a version as three text parts, joined with dots for display.
 */
#pragma once

#include <string>

namespace Client::Define {

// A three-part version such as "1.0.2".
struct VersionInfo {
    std::string mainVersion;
    std::string primaryVersion;
    std::string patchVersion;

    std::string ToString() const { return mainVersion + "." + primaryVersion + "." + patchVersion; }
    // Compares the parts as text, so "1" and "01" differ.
    bool operator==(const VersionInfo&) const = default;
};

}  // namespace Client::Define
