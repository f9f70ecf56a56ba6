#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/strings/Utf8.h"

namespace platform::text {

// How one character is drawn, from the tags around it.
struct CharStyle {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // otherwise the text's own colour
    math::Color color = math::Color::white();
    float size = 0;  // 0: the text's font size
    int link = -1;   // index into ParsedText::links
};

// One UTF-16 code unit of the text as set (tags included): what the layout sees.
struct ParsedChar {
    char32_t code = 0;        // the character; 0 for the second half of a surrogate pair
    float quadSize = 0;       // a <quad/>'s side in pixels (0: the font size)
    std::uint16_t style = 0;  // index into ParsedText::styles
    bool markup = false;      // part of a tag: takes no room, drawn as a point
    bool quad = false;        // the first unit of a <quad/> tag: the reserved square
};

struct ParsedLink {
    std::string name;
    int start = 0;  // first code unit of the linked text
    int end = 0;    // one past the last
};

// What the tags leave besides the code units: the styles they index and the links.
struct ParsedText {
    std::vector<CharStyle> styles = std::vector<CharStyle>(1);  // the first is the plain one
    std::vector<ParsedLink> links;
    std::size_t unitCount = 0;
    const CharStyle& StyleOf(const ParsedChar& c) const { return styles[c.style]; }
};

// Walks UTF-8 text as UTF-16 code units and reads the tags when rich is set:
// <b> <i> <color=#RRGGBB|#RRGGBBAA|name> <size=N> <a href=name> with their closing tags,
// nested by a stack per kind, and <quad size=N .../> (a square of N pixels). A tag
// that is unknown, malformed or closes nothing stays text. Malformed UTF-8 gives U+FFFD.
//
// Each code unit goes to unit(std::uint32_t index, const ParsedChar&) as it is read, in
// order, so the caller builds what it keeps in the same walk; out gets the styles, the
// links and the unit count. Text without a '<' never meets the tag reader.
template <class F>
void ParseRichText(std::string_view utf8, bool rich, ParsedText& out, F&& unit);
// The same, but runs of ideographs (U+4E00..U+9FFF, one unit each; most of a Chinese
// text) go to ideographs(std::uint32_t firstIndex, const char32_t* codes, std::size_t n,
// std::uint16_t style) instead, as n units of that style, no markup, in order with the
// rest: the caller takes them a run at a time.
template <class F, class G>
void ParseRichText(std::string_view utf8, bool rich, ParsedText& out, F&& unit, G&& ideographs);

// A colour name or #RRGGBB / #RRGGBBAA; false when it is neither.
bool ParseColor(std::string_view text, math::Color& out);

// The walk's units gathered in a list, for callers that want them all at once.
std::vector<ParsedChar> ParseRichTextUnits(std::string_view utf8, bool rich, ParsedText& out);

namespace detail {

// The character at b[at], at moved past it: the common one-, two- and three-byte forms
// here, anything else by the strict reader.
inline char32_t DecodeAt(std::string_view utf8, std::size_t& at) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    const unsigned c0 = b[at];
    if (c0 < 0x80) {
        ++at;
        return c0;
    }
    if (c0 >= 0xC2 && c0 <= 0xDF && at + 1 < n && (b[at + 1] & 0xC0) == 0x80) {
        const char32_t c = ((c0 & 0x1F) << 6) | (b[at + 1] & 0x3F);
        at += 2;
        return c;
    }
    if (((c0 >= 0xE1 && c0 <= 0xEC) || c0 == 0xEE || c0 == 0xEF) && at + 2 < n &&
        (b[at + 1] & 0xC0) == 0x80 && (b[at + 2] & 0xC0) == 0x80) {
        // E1..EC and EE..EF: neither overlong nor a surrogate whatever follows.
        const char32_t c = ((c0 & 0x0F) << 12) | ((b[at + 1] & 0x3Fu) << 6) | (b[at + 2] & 0x3F);
        at += 3;
        return c;
    }
    return strings::NextCodePoint(utf8, at).value;
}

// The longest run DecodeIdeographs hands over at once.
constexpr std::size_t kIdeographRun = 64;

// The ideographs U+4E00..U+9FFF starting at b[at] (three bytes each, leads E4..E9:
// never overlong nor a surrogate), up to kIdeographRun of them into codes; at moved
// past them. 0 when b[at] starts none.
inline std::size_t DecodeIdeographs(std::string_view utf8, std::size_t& at, char32_t* codes) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t k = 0;
    while (k < kIdeographRun && at + 2 < n) {
        const unsigned c0 = b[at];
        const unsigned c1 = b[at + 1];
        const unsigned c2 = b[at + 2];
        if (c0 < 0xE4 || c0 > 0xE9 || (c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) {
            break;
        }
        const char32_t c = ((c0 & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
        if (c < 0x4E00) {
            break;
        }
        codes[k++] = c;
        at += 3;
    }
    return k;
}

// The open tags: one stack per kind, so </color> closes the last colour whatever
// opened after it.
class TagReader {
  public:
    // A tag read at a '<'.
    struct Tag {
        std::size_t end = 0;  // the byte after its '>'
        bool quad = false;
        float quadSize = 0;
    };
    // When a tag we read starts at utf8[at] (a '<'), applies it and says where it ends.
    // unit is the code unit the '<' gets.
    bool Read(std::string_view utf8, std::size_t at, std::uint32_t unit, ParsedText& out, Tag& tag);
    // The style the characters after the last tag read take.
    std::uint16_t style() const { return style_; }
    // A link never closed runs to the end.
    void Finish(ParsedText& out, std::uint32_t unitCount) const;

  private:
    // Applies the tag body (between '<' and '>') when it is one we read.
    bool Apply(std::string_view body, ParsedText& out, int unitAfterTag, int unitOfTag, Tag& tag);
    CharStyle Current() const;

    int bold_ = 0;
    int italic_ = 0;
    std::vector<math::Color> colors_;
    std::vector<float> sizes_;
    std::vector<int> links_;
    std::uint16_t style_ = 0;
};

}  // namespace detail

template <class F>
void ParseRichText(std::string_view utf8, bool rich, ParsedText& out, F&& unit) {
    ParseRichText(
        utf8, rich, out, unit,
        [&unit](std::uint32_t first, const char32_t* codes, std::size_t n, std::uint16_t style)
            __attribute__((always_inline)) {
                ParsedChar pc;
                pc.style = style;
                for (std::size_t k = 0; k < n; ++k) {
                    pc.code = codes[k];
                    unit(first + static_cast<std::uint32_t>(k), static_cast<const ParsedChar&>(pc));
                }
            });
}

template <class F, class G>
void ParseRichText(std::string_view utf8, bool rich, ParsedText& out, F&& unit, G&& ideographs) {
    out = ParsedText{};
    std::uint32_t u = 0;
    ParsedChar pc;
    const auto emit = [&](char32_t c) __attribute__((always_inline)) {
        pc.code = c;
        unit(u++, static_cast<const ParsedChar&>(pc));
        if (c >= 0x10000) {
            pc.code = 0;  // the second half of the pair
            unit(u++, static_cast<const ParsedChar&>(pc));
        }
    };
    char32_t run[detail::kIdeographRun];
    // A run of ideographs at utf8[at] handed over whole, at moved past it.
    const auto ideographRun = [&](std::size_t & at) __attribute__((always_inline)) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0xE4 || lead > 0xE9) {
            return false;
        }
        const std::size_t k = detail::DecodeIdeographs(utf8, at, run);
        if (k == 0) {
            return false;
        }
        ideographs(u, static_cast<const char32_t*>(run), k, pc.style);
        u += static_cast<std::uint32_t>(k);
        return true;
    };
    const std::size_t n = utf8.size();
    if (!rich || utf8.find('<') == std::string_view::npos) {
        for (std::size_t at = 0; at < n;) {
            if (!ideographRun(at)) {
                emit(detail::DecodeAt(utf8, at));
            }
        }
        out.unitCount = u;
        return;
    }
    detail::TagReader tags;
    for (std::size_t at = 0; at < n;) {
        detail::TagReader::Tag tag;
        if (utf8[at] == '<' && tags.Read(utf8, at, u, out, tag)) {
            // The tag's own units are markup in the style before it; a <quad/>'s first
            // stands for the square.
            pc.markup = true;
            pc.quad = tag.quad;
            pc.quadSize = tag.quadSize;
            while (at < tag.end) {
                emit(detail::DecodeAt(utf8, at));
                pc.quad = false;
                pc.quadSize = 0;
            }
            pc.markup = false;
            pc.style = tags.style();
            continue;
        }
        if (!ideographRun(at)) {
            emit(detail::DecodeAt(utf8, at));
        }
    }
    tags.Finish(out, u);
    out.unitCount = u;
}

}  // namespace platform::text
