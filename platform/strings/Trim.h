#pragma once

#include <string_view>

namespace platform::strings {

// The ASCII white space of the C locale: space, \t, \n, \v, \f and \r. Bytes of 0x80 and
// above never count, so UTF-8 text is never cut inside a character and non-ASCII spaces
// (no-break, ideographic) are kept.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without leading and trailing ASCII white space; a view into the argument.
std::string_view Trim(std::string_view text);

}  // namespace platform::strings
