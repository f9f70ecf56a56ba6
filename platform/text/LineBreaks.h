#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::text {

// The break opportunity after each character (LINEBREAK_MUSTBREAK, _ALLOWBREAK,
// _NOBREAK of libunibreak), as libunibreak answers for Chinese text. Runs of ideographs
// and the closing punctuation between them are answered here: those pairs break by one
// rule (before an ideograph, never before a closing mark), so the breaker only reads the
// rest, which keeps long Chinese texts cheap.
std::vector<char> LineBreaks(const std::vector<char32_t>& units);
// The same into out[0..n).
void LineBreaks(const char32_t* units, std::size_t n, char* out);

}  // namespace platform::text
