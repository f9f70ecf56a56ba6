#include "platform/strings/Utf8.h"

namespace platform::strings {
namespace {

struct Lead {
    std::size_t length;  // of the whole sequence; 0 for a byte no sequence starts with
    char32_t bits;       // the value bits of the lead byte
    // The range of the second byte: narrower than 80..BF where it rules out overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low;
    unsigned char high;
};

constexpr Lead ReadLead(unsigned char b) {
    if (b < 0x80) {
        return {1, b, 0, 0};
    }
    if (b < 0xC2) {  // a continuation byte, or C0/C1 which only start overlong forms
        return {0, 0, 0, 0};
    }
    if (b < 0xE0) {
        return {2, b & 0x1Fu, 0x80, 0xBF};
    }
    if (b < 0xF0) {
        return {3, b & 0x0Fu, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b < 0xF5) {
        return {4, b & 0x07u, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0, 0};
}

}  // namespace

CodePoint NextCodePoint(std::string_view text, std::size_t& at) {
    if (at >= text.size()) {
        return {};
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const Lead lead = ReadLead(byte(0));
    CodePoint out{kReplacementCharacter, 1, false};
    if (lead.length == 1) {
        out = {lead.bits, 1, true};
    } else if (lead.length > 1) {
        char32_t value = lead.bits;
        std::size_t taken = 1;
        while (taken < lead.length && at + taken < text.size()) {
            const unsigned char b = byte(taken);
            const bool fits = taken == 1 ? b >= lead.low && b <= lead.high : (b & 0xC0) == 0x80;
            if (!fits) {
                break;
            }
            value = (value << 6) | (b & 0x3Fu);
            ++taken;
        }
        out = taken == lead.length ? CodePoint{value, taken, true}
                                   : CodePoint{kReplacementCharacter, taken, false};
    }
    at += out.length;
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (!NextCodePoint(text, at).valid) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::strings
