#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/FontFace.h"
#include "platform/text/RichText.h"

namespace platform::text {

// A code unit after shaping, in the face's design units: the glyph drawn for it (0 for
// none: markup, the second half of a pair, a mark folded into its base) and how far it
// moves the pen.
struct ShapedChar {
    std::uint32_t glyph = 0;
    float advance = 0;
    float xOffset = 0;
    float yOffset = 0;
};

// Shapes the text's characters (markup left out) with HarfBuzz, in runs of one script
// (Latin, Han, ...), so each run gets its script's shaping; neutral characters (spaces,
// digits, punctuation) join the run they stand in. Ligatures are off: every character
// keeps a glyph of its own, so each has a quad. Glyphs beyond a cluster's characters
// fold their advance into it.
std::vector<ShapedChar> Shape(const FontFace& face, const ParsedText& text);

}  // namespace platform::text
