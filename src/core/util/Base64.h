#pragma once

#include <string>
#include <string_view>

namespace core::util {

// Standard Base64 with padding. Decode skips spaces, tabs and line breaks and raises
// std::invalid_argument for text that is not Base64.
class Base64 {
  public:
    static std::string Encode(std::string_view message);
    static std::string Decode(std::string_view message);
};

}  // namespace core::util
