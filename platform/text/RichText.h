#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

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
    char32_t code = 0;             // the character; 0 for the second half of a surrogate pair
    float quadSize = 0;            // a <quad/>'s side in pixels (0: the font size)
    std::uint16_t style = 0;       // index into ParsedText::styles
    std::uint16_t quadLength = 0;  // a <quad/>'s length in units, for its other units
    bool markup = false;           // part of a tag: takes no room, drawn as a point
    bool quad = false;             // the first unit of a <quad/> tag: the reserved square
};

struct ParsedLink {
    std::string name;
    int start = 0;  // first code unit of the linked text
    int end = 0;    // one past the last
};

struct ParsedText {
    std::vector<ParsedChar> chars;
    std::vector<CharStyle> styles = std::vector<CharStyle>(1);  // the first is the plain one
    std::vector<ParsedLink> links;
    const CharStyle& StyleOf(const ParsedChar& c) const { return styles[c.style]; }
};

// Splits UTF-8 text into UTF-16 code units and reads the tags when rich is set:
// <b> <i> <color=#RRGGBB|#RRGGBBAA|name> <size=N> <a href=name> with their closing tags,
// nested by a stack per kind, and <quad size=N .../> (a square of N pixels). A tag
// that is unknown, malformed or closes nothing stays text. Malformed UTF-8 gives U+FFFD.
ParsedText ParseRichText(std::string_view utf8, bool rich);

// A colour name or #RRGGBB / #RRGGBBAA; false when it is neither.
bool ParseColor(std::string_view text, math::Color& out);

}  // namespace platform::text
