#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/gameutil/UnicodeNumeric.h"
#include "core/gameutil/Util.h"
#include "platform/strings/Utf8.h"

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
    for (const platform::strings::CodePoint& c : platform::strings::CodePoints(*str)) {
        if (!c.valid || !IsUnicodeNumeric(c.value)) {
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
