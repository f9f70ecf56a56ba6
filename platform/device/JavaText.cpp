/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Going out, characters above
 * U+FFFF are split into surrogate pairs; coming back, pairs are joined before being encoded as one
 * to four bytes.
 */
#include "platform/device/JavaText.h"

#include "platform/strings/Utf8.h"

namespace platform::device {

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (const auto cp : platform::strings::CodePoints(utf8)) {
        const char32_t c = cp.value;
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600,
            // hence D83D and DE00.
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

namespace {
// The lead byte's high bits tell the sequence length and each later byte carries six bits: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
}  // namespace

std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // The bounds check comes before the look at the next unit, so a high surrogate ending the
        // text counts as unpaired.
        if (IsHigh(u) && i + 1 < utf16.size() && IsLow(utf16[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00));
            // The low half is already used; without this step it would be read again as an
            // unpaired surrogate.
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            AppendUtf8(out, platform::strings::kReplacementCharacter);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace platform::device
