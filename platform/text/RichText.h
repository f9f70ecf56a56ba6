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
    const std::size_t n = utf8.size();
    if (!rich || utf8.find('<') == std::string_view::npos) {
        for (std::size_t at = 0; at < n;) {
            emit(detail::DecodeAt(utf8, at));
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
        emit(detail::DecodeAt(utf8, at));
    }
    tags.Finish(out, u);
    out.unitCount = u;
}

}  // namespace platform::text
