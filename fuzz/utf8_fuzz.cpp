// Decodes arbitrary bytes as UTF-8: every byte is read exactly once, and a character
// counts as valid only when encoding its value again gives back the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/strings/Utf8.h"

namespace {

// The shortest form of a scalar value; empty for a surrogate or a value out of range.
std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            return {};
        }
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// True when bytes can be completed into a valid character: padded with the smallest
// continuation bytes, it then encodes a value in its shortest form.
bool StartsACharacter(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes.size() > length) {
        return false;
    }
    std::string padded(bytes);
    padded.resize(length, static_cast<char>(0x80));
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(padded[i]) & 0x3F);
    }
    return Encode(value) == padded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    bool allValid = true;
    while (at < text.size()) {
        const std::size_t start = at;
        const platform::strings::CodePoint c = platform::strings::NextCodePoint(text, at);
        if (c.length == 0 || c.length > 4 || at != start + c.length || at > text.size()) {
            std::abort();
        }
        const std::string_view bytes = text.substr(start, c.length);
        if (c.valid ? Encode(c.value) != bytes
                    : c.value != platform::strings::kReplacementCharacter) {
            std::abort();
        }
        // A malformed stretch is a maximal subpart: longer than a byte only when it starts
        // a character, and no longer starting one with the byte after it.
        const bool longer = at < text.size() && StartsACharacter(text.substr(start, c.length + 1));
        if (!c.valid && ((c.length > 1 && !StartsACharacter(bytes)) || longer)) {
            std::abort();
        }
        allValid = allValid && c.valid;
    }
    if (platform::strings::IsValidUtf8(text) != allValid) {
        std::abort();
    }
    return 0;
}
