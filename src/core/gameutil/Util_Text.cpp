#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/gameutil/UnicodeNumeric.h"
#include "core/gameutil/Util.h"

namespace core::gameutil {
namespace {

// Decodes one UTF-8 sequence at text[i]; false for a malformed one.
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + extra >= text.size()) {
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    out = cp;
    i += extra + 1;
    return true;
}

}  // namespace

bool Util::IsNumeric(std::optional<std::string_view> str) {
    if (!str || str->empty()) {
        return false;
    }
    std::size_t i = 0;
    while (i < str->size()) {
        char32_t cp = 0;
        if (!NextCodePoint(*str, i, cp) || !IsUnicodeNumeric(cp)) {
            return false;
        }
    }
    return true;
}

bool Util::IsNumber(std::string_view strNumber) {
    for (const char c : strNumber) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace core::gameutil
