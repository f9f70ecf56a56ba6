#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Client/Define/VersionInfo.h"

namespace core::gameutil {

// The static helpers scripts use most. Each group lives in its own source file.
class Util {
  public:
    // Versions (Util_Version.cpp).
    // None for empty text; std::invalid_argument for text with fewer than three parts.
    static std::optional<Client::Define::VersionInfo> InitVersionInfo(std::string_view content);
    // None when no file exists at path.
    static std::optional<Client::Define::VersionInfo> GetVersionInfo(const std::string& path);

    // Engine switches (Util_Engine.cpp).
    static void SetDebugState(bool state);
};

}  // namespace core::gameutil
