#pragma once

namespace core::gameutil {

// True for a code point of a numeric category: decimal digits of every script, letter
// numbers such as Roman numerals, and other numbers such as fractions and superscripts.
bool IsUnicodeNumeric(char32_t c);

}  // namespace core::gameutil
