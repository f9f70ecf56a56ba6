#include "platform/text/Shaping.h"

#include <gtest/gtest.h>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"

namespace {

using namespace platform::text;

TEST(ShapingTest, MixedLatinAndChineseGetAGlyphPerCharacterAndTagsNone) {
    const FontFace* face = FontLibrary::Shared().defaultFace();
    ASSERT_NE(face, nullptr);
    const float em = static_cast<float>(face->unitsPerEm());
    const struct {
        const char* text;
        std::vector<bool> glyph;        // per code unit
        std::vector<float> hanAdvance;  // per code unit: em for Han, -1 to skip
    } cases[] = {
        {"ab中文cd", {true, true, true, true, true, true}, {-1, -1, em, em, -1, -1}},
        {"中<b>a</b>文",
         {true, false, false, false, true, false, false, false, false, true},
         {em, 0, 0, 0, -1, 0, 0, 0, 0, em}},
        {"fi", {true, true}, {-1, -1}},  // no ligature: both keep a glyph
        {"a\nb", {true, false, true}, {-1, 0, -1}},
        {"中\xF0\x9F\x98\x80", {true, true, false}, {em, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedText parsed = ParseRichText(c.text, true);
        const std::vector<ShapedChar> shaped = Shape(*face, parsed);
        ASSERT_EQ(shaped.size(), c.glyph.size());
        for (std::size_t i = 0; i < shaped.size(); ++i) {
            if (parsed.chars[i].code >= 0x10000) {
                continue;  // the font may lack it: .notdef is glyph 0
            }
            EXPECT_EQ(shaped[i].glyph != 0, c.glyph[i]) << i;
            if (c.hanAdvance[i] >= 0) {
                EXPECT_FLOAT_EQ(shaped[i].advance, c.hanAdvance[i]) << i;
            }
        }
    }
}

TEST(ShapingTest, SyntheticBoldAndItalicChangeTheInk) {
    const FontFace* face = FontLibrary::Shared().defaultFace();
    ASSERT_NE(face, nullptr);
    const ParsedText parsed = ParseRichText("l", false);
    const std::uint32_t glyph = Shape(*face, parsed)[0].glyph;
    const GlyphBitmap normal = face->Render(glyph, 40, FontStyle::Normal);
    const GlyphBitmap bold = face->Render(glyph, 40, FontStyle::Bold);
    const GlyphBitmap italic = face->Render(glyph, 40, FontStyle::Italic);
    EXPECT_GT(bold.width, normal.width);
    // A slanted upright stroke spreads sideways by about a fifth of its height.
    EXPECT_GT(italic.width, normal.width + normal.height / 8);
}

}  // namespace
