#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/gameutil/UnicodeNumeric.h"
#include "core/gameutil/Util.h"

namespace core::gameutil {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> DecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr auto kDecode = DecodeTable();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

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

std::string Util::Encode(std::string_view message) {
    std::string out;
    out.reserve((message.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < message.size(); i += 3) {
        const std::uint32_t n = (static_cast<unsigned char>(message[i]) << 16) |
                                (static_cast<unsigned char>(message[i + 1]) << 8) |
                                static_cast<unsigned char>(message[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = message.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(message[i]) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned char>(message[i + 1]) << 8;
        }
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Util::Decode(std::string_view message) {
    std::string digits;
    digits.reserve(message.size());
    for (const char c : message) {
        if (!IsSpace(c)) {
            digits += c;
        }
    }
    if (digits.size() % 4 != 0) {
        throw std::invalid_argument("not Base64: the length is not a multiple of 4");
    }
    std::size_t padding = 0;
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string out;
    out.reserve(digits.size() / 4 * 3);
    std::uint32_t n = 0;
    int bits = 0;
    for (std::size_t i = 0; i < digits.size() - padding; ++i) {
        const std::int8_t v = kDecode[static_cast<unsigned char>(digits[i])];
        if (v < 0) {
            throw std::invalid_argument("not Base64: unexpected character");
        }
        n = (n << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((n >> bits) & 0xFF);
        }
    }
    return out;
}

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
