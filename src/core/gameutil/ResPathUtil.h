#pragma once

#include <string>

#include "game/util/ResPathType.h"

namespace core::gameutil {

// Where each kind of resource lives under the resource root, and its file suffix.
class ResPathUtil {
  public:
    // Empty (with an error in the log) for a kind without a folder of its own.
    static std::string GetResLocalPath(::game::util::ResPathType resType);
    static std::string GetAssetExName(::game::util::ResPathType tp, const std::string& filePath);
};

}  // namespace core::gameutil
