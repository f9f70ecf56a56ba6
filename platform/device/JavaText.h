#pragma once

#include <string>
#include <string_view>

namespace platform::device {

// Java strings are UTF-16. JNI's own "UTF" calls take modified UTF-8, which writes a
// character outside the BMP as two three-byte halves, so text crosses as UTF-16.
// Malformed UTF-8 and unpaired surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

}  // namespace platform::device
