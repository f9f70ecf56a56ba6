#include "platform/text/Shaping.h"

#include <gtest/gtest.h>

#include <hb.h>

#include <memory>
#include <string>

#include "platform/io/ReadFileBytes.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/RichText.h"

namespace {

using namespace platform::text;

// The text shaped as the layout shapes it: every character but markup, the second half
// of a pair and line ends, each run ended at a line end or a <quad/>. Counts how often
// each unit came back.
std::vector<ShapedChar> ShapeText(const FontFace& face, std::string_view text,
                                  std::vector<ParsedChar>& units, std::vector<int>& returns) {
    ParsedText meta;
    units = ParseRichTextUnits(text, true, meta);
    std::vector<ShapedChar> out(units.size());
    returns.assign(units.size(), 0);
    Shaper shaper(face, units.size());
    const auto put = [&](std::uint32_t u, const ShapedChar& sc) {
        out[u] = sc;
        ++returns[u];
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const ParsedChar& c = units[i];
        if (c.quad || c.code == U'\n' || c.code == U'\r') {
            shaper.EndRun(put);
        } else if (!c.markup && c.code != 0) {
            shaper.Add(c.code, static_cast<std::uint32_t>(i), put);
        }
    }
    shaper.EndRun(put);
    return out;
}

std::vector<ShapedChar> ShapeText(const FontFace& face, std::string_view text,
                                  std::vector<ParsedChar>& units) {
    std::vector<int> returns;
    return ShapeText(face, text, units, returns);
}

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
        std::vector<ParsedChar> units;
        const std::vector<ShapedChar> shaped = ShapeText(*face, c.text, units);
        ASSERT_EQ(shaped.size(), c.glyph.size());
        for (std::size_t i = 0; i < shaped.size(); ++i) {
            if (units[i].code >= 0x10000) {
                continue;  // the font may lack it: .notdef is glyph 0
            }
            EXPECT_EQ(shaped[i].glyph != 0, c.glyph[i]) << i;
            if (c.hanAdvance[i] >= 0) {
                EXPECT_FLOAT_EQ(shaped[i].advance, c.hanAdvance[i]) << i;
            }
        }
    }
}

TEST(ShapingTest, EveryCharacterAddedComesBackOnceWhateverItsRunShapesInto) {
    // Script changes, tags inside a run, a mark folded into its base (glyphs not one to
    // one), right-to-left runs (glyphs in reverse), runs cut by line ends and squares.
    const FontFace* face = FontLibrary::Shared().defaultFace();
    ASSERT_NE(face, nullptr);
    const char* cases[] = {
        "ab中文cd",
        "中<b>a</b>文<i>x</i>",
        "e\xCC\x81\xCC\x82x",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc",
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD9\x85",
        "a\nb\r\nc<quad size=9/>d",
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x81",
        "",
        "\n\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::vector<ParsedChar> units;
        std::vector<int> returns;
        const std::vector<ShapedChar> shaped = ShapeText(*face, text, units, returns);
        ASSERT_EQ(returns.size(), units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const ParsedChar& c = units[i];
            const bool added = !c.markup && c.code != 0 && c.code != U'\n' && c.code != U'\r';
            EXPECT_EQ(returns[i], added ? 1 : 0) << i;
        }
    }
    // The accents fold into the e: whatever glyphs they get, the pen moves as far as the
    // run's glyphs do together, and the x follows.
    std::vector<ParsedChar> units;
    const std::vector<ShapedChar> accented = ShapeText(*face, "e\xCC\x81\xCC\x82x", units);
    const std::vector<ShapedChar> plain = ShapeText(*face, "ex", units);
    ASSERT_EQ(accented.size(), 4u);
    EXPECT_NE(accented[0].glyph, 0u);
    EXPECT_EQ(accented[3].glyph, plain[1].glyph);
    EXPECT_GE(accented[0].advance + accented[1].advance + accented[2].advance, plain[0].advance);
}

// Glyph ids and positions as HarfBuzz gives them for a whole text.
struct HbGlyph {
    std::uint32_t glyph, cluster;
    std::int32_t xAdvance, xOffset, yOffset;
    bool operator==(const HbGlyph&) const = default;
};

std::vector<HbGlyph> ShapeWith(hb_font_t* font, const std::string& text, bool ligatures) {
    hb_buffer_t* b = hb_buffer_create();
    hb_buffer_add_utf8(b, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(b);
    const hb_feature_t noLigatures{HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START,
                                   HB_FEATURE_GLOBAL_END};
    hb_shape(font, b, ligatures ? nullptr : &noLigatures, ligatures ? 0 : 1);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
    std::vector<HbGlyph> out;
    for (unsigned k = 0; k < n; ++k) {
        out.push_back({info[k].codepoint, info[k].cluster, pos[k].x_advance, pos[k].x_offset,
                       pos[k].y_offset});
    }
    hb_buffer_destroy(b);
    return out;
}

// A face of the default font that no layout has used: its kept tables start empty.
std::unique_ptr<FontFace> UnusedDefaultFace() {
    for (const std::string& path : FontLibrary::DefaultFontCandidates()) {
        if (auto bytes = platform::io::ReadFileBytes(path)) {
            std::string why;
            if (auto face = FontFace::FromBytes(std::move(*bytes), why)) {
                return face;
            }
        }
    }
    return nullptr;
}

TEST(ShapingTest, KeptGlyphLookupsShapeAsHarfBuzzDoesAlone) {
    // The layout's font answers from tables it fills as it goes: first use and later
    // uses must both give HarfBuzz's own glyphs and positions, also where the font has
    // no glyph (private use, a missing emoji), for marks and for other scripts.
    const std::unique_ptr<FontFace> face = UnusedDefaultFace();
    ASSERT_NE(face, nullptr);
    const char* cases[] = {
        "office fifty flight",
        "中文，测试。「引号」",
        "e\xCC\x81\xCC\x82x a\xCC\xA3",
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD9\x85",
        "\xEE\x80\x80 \xEF\xBF\xBD \xF0\x9F\x98\x80 \xF0\xA0\x80\x80",
        "\xE2\x80\x8B\xC2\xA0\xE3\x80\x80\t123 A\xEF\xB8\x8F",
    };
    for (const bool ligatures : {false, true}) {
        for (const char* text : cases) {
            SCOPED_TRACE(text);
            const std::vector<HbGlyph> plain = ShapeWith(face->plainShapingFont(), text, ligatures);
            ASSERT_FALSE(plain.empty());
            for (int pass = 0; pass < 2; ++pass) {
                EXPECT_EQ(ShapeWith(face->shapingFont(), text, ligatures), plain) << pass;
            }
        }
    }
}

// Code points shaped as the layout feeds them: ideographs in runs of at most maxRun
// through AddRun (0: one at a time through Add), a run ended at a line end.
std::vector<ShapedChar> ShapeByRuns(const FontFace& face, const std::vector<char32_t>& codes,
                                    std::size_t maxRun, std::vector<int>& returns) {
    std::vector<ShapedChar> out(codes.size());
    returns.assign(codes.size(), 0);
    Shaper shaper(face, 8);  // small, so runs grow the buffer part way
    const auto put = [&](std::uint32_t u, const ShapedChar& sc) {
        out[u] = sc;
        ++returns[u];
    };
    const auto ideograph = [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
    for (std::size_t k = 0; k < codes.size();) {
        std::size_t end = k;
        while (maxRun > 0 && end < codes.size() && end - k < maxRun && ideograph(codes[end])) {
            ++end;
        }
        if (end > k) {
            shaper.AddRun(HB_SCRIPT_HAN, codes.data() + k, static_cast<std::uint32_t>(k), end - k,
                          put);
            k = end;
        } else if (codes[k] == U'\n') {
            shaper.EndRun(put);
            ++k;
        } else {
            shaper.Add(codes[k], static_cast<std::uint32_t>(k), put);
            ++k;
        }
    }
    shaper.EndRun(put);
    return out;
}

TEST(ShapingTest, IdeographRunsAddedWholeShapeAsOneAtATime) {
    const FontFace* face = FontLibrary::Shared().defaultFace();
    ASSERT_NE(face, nullptr);
    std::u32string long100;
    for (char32_t c = 0x4E00; c < 0x4E00 + 100; ++c) {
        long100 += c;
    }
    const std::u32string cases[] = {
        U"中文测试一二三四五",
        U"ab中文cd",
        U"office中文fi",
        U"中\u0301文\u0302字",  // marks fold into the ideograph before them
        U"一二三\n四五六",
        U"\u05E9\u05DC\u05D5\u05DD一二",  // a right-to-left run before
        long100,
        U"abc" + long100 + U"xyz",
    };
    for (const std::u32string& text : cases) {
        const std::vector<char32_t> codes(text.begin(), text.end());
        std::vector<int> oneReturns;
        const std::vector<ShapedChar> one = ShapeByRuns(*face, codes, 0, oneReturns);
        for (const std::size_t maxRun : {1u, 3u, 64u}) {
            SCOPED_TRACE(testing::Message()
                         << "text of " << codes.size() << ", runs of " << maxRun);
            std::vector<int> returns;
            const std::vector<ShapedChar> runs = ShapeByRuns(*face, codes, maxRun, returns);
            EXPECT_EQ(returns, oneReturns);
            for (std::size_t u = 0; u < codes.size(); ++u) {
                EXPECT_EQ(runs[u].glyph, one[u].glyph) << u;
                EXPECT_EQ(runs[u].advance, one[u].advance) << u;
                EXPECT_EQ(runs[u].xOffset, one[u].xOffset) << u;
                EXPECT_EQ(runs[u].yOffset, one[u].yOffset) << u;
            }
        }
    }
}

TEST(ShapingTest, SyntheticBoldAndItalicChangeTheInk) {
    const FontFace* face = FontLibrary::Shared().defaultFace();
    ASSERT_NE(face, nullptr);
    std::vector<ParsedChar> units;
    const std::uint32_t glyph = ShapeText(*face, "l", units)[0].glyph;
    const GlyphBitmap normal = face->Render(glyph, 40, FontStyle::Normal);
    const GlyphBitmap bold = face->Render(glyph, 40, FontStyle::Bold);
    const GlyphBitmap italic = face->Render(glyph, 40, FontStyle::Italic);
    EXPECT_GT(bold.width, normal.width);
    // A slanted upright stroke spreads sideways by about a fifth of its height.
    EXPECT_GT(italic.width, normal.width + normal.height / 8);
}

}  // namespace
