// The layout as numbers, with the client's default font (a CJK font whose Han
// characters advance one em).
#include "platform/text/TextGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/FontLibrary.h"

namespace {

using platform::math::Color;
using platform::math::Rect;
using platform::math::Vector2;
using namespace platform::text;

// Shared ground for the layout tests: the default face at size 20 in a rect of 1000 by 1000. A Han
// character is then 20 wide, which lets the tests state widths and pen positions as plain numbers,
// while Latin widths and line heights are taken from the font.
class TextGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        face = FontLibrary::Shared().defaultFace();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // face without checking it again.
        ASSERT_NE(face, nullptr) << "no CJK font installed (fonts-wqy-microhei)";
        base.font = face;
        base.fontSize = 20;
        base.rect = Rect(0, 0, 1000, 1000);
    }
    // Measures without wrapping, through a generator of its own, so it can be called while another
    // layout is being checked. Tests use it to set a line width just above or just below a given
    // text.
    float Width(const std::string& s) {
        TextGenerator g;
        return g.GetPreferredWidth(s, base);
    }
    // The height of one line at a size.
    float LineHeight(float size) const {
        // The descender is negative below the baseline, so subtracting it adds the depth to the
        // ascent. Multiplying by size over units per em turns font units into pixels.
        return static_cast<float>(face->ascender() - face->descender()) * size /
               static_cast<float>(face->unitsPerEm());
    }
    // Wraps the text at the given width and returns the code unit each line starts at, with tag
    // units counted. No atlas is passed, since only the line breaks matter here.
    std::vector<int> LineStarts(const std::string& s, float width) {
        TextSettings t = base;
        t.rect = Rect(0, 0, width, 1000);
        TextGenerator g;
        EXPECT_TRUE(g.Populate(s, t, nullptr));
        std::vector<int> starts;
        for (const LineInfo& l : g.lines()) {
            starts.push_back(l.startCharIdx);
        }
        return starts;
    }

    const FontFace* face = nullptr;
    TextSettings base;
    // The framework builds a new fixture for each test, so glyphs gather here only within one
    // test, across its rows.
    GlyphAtlas atlas;
};

TEST_F(TextGeneratorTest, WrapsChineseBetweenCharactersLatinBetweenWordsLongWordsByCharacter) {
    // The row widths are built on this 20: 101 holds five Han characters, while 99.5 holds four,
    // since five need 100.
    ASSERT_FLOAT_EQ(Width("一"), 20);
    const float m = Width("m");
    const struct {
        std::string text;
        float width;
        std::vector<int> starts;
    } cases[] = {
        {"一二三四五六七八九十", 101, {0, 5}},
        {"一二三四五六七八九十", 99.5f, {0, 4, 8}},
        {"hello world", Width("hello world") - 1, {0, 6}},
        // A Latin word goes whole to the next line; Han characters follow it closely.
        {"你好hello世界", Width("hello") + 1, {0, 2, 7}},
        // Longer than the line: broken by character.
        {"mmmmmmmm", 3 * m + 0.5f, {0, 3, 6}},
        {"一二mmmmmmmm", 3 * m + 0.5f, {0, 2, 5, 8}},
        // A comma never starts a line: the character before it goes along.
        {"一二三四，五", 81, {0, 3}},
        // Nor a closing bracket, deep in a run of ideographs.
        {"一二三四五六）", 121, {0, 5}},
        {"（一二三四五六", 41, {0, 2, 4, 6}},  // the bracket stays with 一
        {"ab\ncd", 1000, {0, 3}},
        {"ab\n", 1000, {0, 3}},
        // Tags take no room; breaks count code units. Bold widens each glyph by 1 px.
        {"<color=red>一二三</color>四五六", 61, {0, 22}},
        {"<b>一二三</b>四五六", 64, {0, 10}},
        {"<b>一二三</b>四五六", 62, {0, 5, 12}},
        {"", 100, {0}},
    };
    // Take the bold row at 62. Each bold character is 21 wide, so two make 42 and a third would
    // reach 63: the second line starts at unit 5, after three tag units and two characters. That
    // line holds 21 + 20 + 20 = 61, with the closing tag taking no room, and the last one starts
    // at unit 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " @ " + std::to_string(c.width));
        EXPECT_EQ(LineStarts(c.text, c.width), c.starts);
    }
}

TEST_F(TextGeneratorTest, TheNineAlignmentsPlaceTheBlockInTheRect) {
    const float h = LineHeight(20);
    // The box is centred on the origin with y pointing up, so its edges are x = -100 and 100, y =
    // -50 and 50. A block 40 wide starts at -100, -20 or 60. Its top is at 50, at h / 2, or at -50
    // + h when it rests on the lower edge.
    const Rect box(-100, -50, 200, 100);
    // Text 40 wide, one line h high.
    const struct {
        TextAnchor anchor;
        float left;
        float top;
    } cases[] = {
        {TextAnchor::UpperLeft, -100, 50},      {TextAnchor::UpperCenter, -20, 50},
        {TextAnchor::UpperRight, 60, 50},       {TextAnchor::MiddleLeft, -100, h / 2},
        {TextAnchor::MiddleCenter, -20, h / 2}, {TextAnchor::MiddleRight, 60, h / 2},
        {TextAnchor::LowerLeft, -100, -50 + h}, {TextAnchor::LowerCenter, -20, -50 + h},
        {TextAnchor::LowerRight, 60, -50 + h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextSettings s = base;
        s.rect = box;
        s.alignment = c.anchor;
        TextGenerator g;
        ASSERT_TRUE(g.Populate("一二", s, &atlas));
        ASSERT_EQ(g.lineCount(), 1);
        // cursorX is the pen position, not the edge of the ink, so it can be compared exactly with
        // the cell: the second character's pen is one em, 20, further on.
        EXPECT_NEAR(g.characters()[0].cursorX, c.left, 1e-3);
        EXPECT_NEAR(g.characters()[1].cursorX, c.left + 20, 1e-3);
        EXPECT_NEAR(g.lines()[0].topY, c.top, 1e-3);
        // The glyph's ink sits inside its cell, between the line's top and bottom.
        const auto& q = g.characters()[0];
        // Corner 0 is read as the left and bottom of the quad, corner 1 as its top and corner 2 as
        // its right. The slack of 1 sideways and 0.5 up and down lets the ink pass the cell
        // slightly.
        EXPECT_GE(q.corners[0].x, c.left - 1);
        EXPECT_LE(q.corners[2].x, c.left + 21);
        EXPECT_LE(q.corners[1].y, c.top + 0.5f);
        EXPECT_GE(q.corners[0].y, c.top - h - 0.5f);
    }
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    // Line height at size 1. A rect of height H therefore holds n lines up to size H / (n * k),
    // and the casts in the rows cut that down to a whole size.
    const float k = LineHeight(1);
    const struct {
        const char* text;
        Rect rect;
        int expected;
    } cases[] = {
        // Five characters on one line: 5s <= 100, or the height binds.
        {"一二三四五", Rect(0, 0, 100, 30), std::min(20, static_cast<int>(30 / k))},
        {"一二三四五", Rect(0, 0, 100, 22), static_cast<int>(22 / k)},
        // Two lines fit in 60 at 25 (4 on the first line at most 25 px each).
        {"一二三四五", Rect(0, 0, 100, 60), static_cast<int>(30 / k)},
        // Nothing fits: the minimum.
        {"一二三四五", Rect(0, 0, 5, 5), 10},
    };
    // In the row 60 high, one line would stop at size 20 because of the width. Two lines go
    // further: up to 25 the first line takes four characters, and up to 33 it still takes three
    // with two below, so the height decides and gives 30 / k.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.rect.height));
        TextSettings s = base;
        s.rect = c.rect;
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = 10;
        s.resizeTextMaxSize = 40;
        TextGenerator g;
        // The size is chosen from measurements alone, so no atlas is needed.
        ASSERT_TRUE(g.Populate(c.text, s, nullptr));
        // When even the minimum overflows, as in the 5 by 5 rect, the size used is still that
        // minimum, and Populate still succeeds.
        EXPECT_EQ(g.fontSizeUsedForBestFit(), c.expected);
    }
}

TEST_F(TextGeneratorTest, PreferredWidthIsUnwrappedAndHeightIsAtTheRectWidth) {
    const float h = LineHeight(20);
    const struct {
        const char* text;
        float rectWidth;
        float spacing;
        float width;
        float height;
    } cases[] = {
        {"一二三", 1000, 1, 60, h},
        {"一二三", 45, 1, 60, 2 * h},
        {"一二三", 45, 1.5f, 60, 3 * h},
        {"一\n二三", 1000, 1, 40, 2 * h},
        {"<size=40>一</size>二", 1000, 1, 60, LineHeight(40)},
    };
    // At width 45 the three characters wrap after the second, yet the preferred width stays 3 * 20
    // = 60. Spacing scales every line, the last included: two lines at 1.5 make 3h, not 2.5h. With
    // a line end in the text, the width is that of the widest line, 40.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextSettings s = base;
        // The rect is only 10 high, but the expected heights owe nothing to it: the preferred
        // height is what the text needs at this width.
        s.rect = Rect(0, 0, c.rectWidth, 10);
        s.lineSpacing = c.spacing;
        TextGenerator g;
        EXPECT_NEAR(g.GetPreferredWidth(c.text, s), c.width, 1e-3);
        EXPECT_NEAR(g.GetPreferredHeight(c.text, s), c.height, 1e-3);
    }
}

TEST_F(TextGeneratorTest, CharacterLineAndLinkUnderAPoint) {
    TextSettings s = base;
    s.rect = Rect(0, -100, 1000, 100);  // top at y = 0
    TextGenerator g;
    const std::string text = "一<b>二</b>三\n<a href=shop>四</a>";
    ASSERT_TRUE(g.Populate(text, s, &atlas));
    // The count covers every code unit: 一 is 0, <b> is 1 to 3, 二 is 4, </b> is 5 to 8, 三 is 9 and
    // the line end 10. The link tag takes 11 to 23, so 四 is 24, and </a> ends at 28.
    ASSERT_EQ(g.characterCount(), 29);
    const float h = LineHeight(20);
    const struct {
        Vector2 p;
        int character;
        int line;
        const char* link;
    } cases[] = {
        {{10, -10}, 0, 0, ""},         {{30, -10}, 4, 0, ""},  // 二, after the three units of <b>
        {{20, -10}, 4, 0, ""},   // the pen of <b> is 二's left edge: the tag is never hit
        {{50, -10}, 9, 0, ""},   // 三
        {{70, -10}, -1, 0, ""},  // past the line's end
        {{10, -h - 5}, 24, 1, "shop"}, {{30, -h - 5}, -1, 1, ""}, {{10, -2 * h - 5}, -1, -1, ""},
    };
    // With the top at 0 and y pointing up, the first line covers 0 down to -h and the second -h
    // down to -2h. A point to the right of the text still finds its line but no character; a point
    // below both lines finds neither, and both answers are -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(g.CharacterIndexAt(c.p), c.character);
        EXPECT_EQ(g.LineIndexAt(c.p), c.line);
        const LinkInfo* link = g.LinkAt(c.p);
        // No link is read as the empty name, so rows with and without a link share one check.
        EXPECT_EQ(link != nullptr ? link->name : "", c.link);
    }
    // Tag characters are points: four equal corners.
    for (int i : {1, 2, 3, 5, 6, 7, 8}) {
        const auto& q = g.characters()[static_cast<std::size_t>(i)];
        // Corners 0 and 2 are opposite each other, so when they coincide the quad has neither
        // width nor height.
        EXPECT_EQ(q.corners[0].x, q.corners[2].x) << i;
        EXPECT_EQ(q.corners[0].y, q.corners[2].y) << i;
        EXPECT_FALSE(q.drawn) << i;
    }
}

TEST_F(TextGeneratorTest, ALinkOverTwoLinesHasABoxOnEach) {
    TextSettings s = base;
    // 61 holds three characters, so the link breaks after 三. Its first box covers the third cell,
    // from 40 to 60, and its second covers 四五 from the left edge, 40 wide.
    s.rect = Rect(0, -100, 61, 100);
    TextGenerator g;
    ASSERT_TRUE(g.Populate("一二<a href=x>三四五</a>", s, nullptr));
    ASSERT_EQ(g.links().size(), 1u);
    const LinkInfo& link = g.links()[0];
    EXPECT_EQ(link.startCharIdx, 12);  // after the ten units of <a href=x>
    // The end is exclusive: 三四五 are units 12 to 14, and 15 is the first unit of the closing tag.
    EXPECT_EQ(link.endCharIdx, 15);
    ASSERT_EQ(link.boxes.size(), 2u);
    EXPECT_NEAR(link.boxes[0].x, 40, 1e-3);
    EXPECT_NEAR(link.boxes[0].width, 20, 1e-3);
    EXPECT_NEAR(link.boxes[1].x, 0, 1e-3);
    EXPECT_NEAR(link.boxes[1].width, 40, 1e-3);
}

TEST_F(TextGeneratorTest, RichTextColoursEachCharacter) {
    const Color white = Color::white();
    const Color halfRed{1, 0, 0, 128.0f / 255};
    const Color green{0, 0.5f, 0, 1};
    TextSettings s = base;
    // The alpha of the settings scales that of a tag. For b this gives 128 / 255 * 0.5, about
    // 0.25, and a tag colour without an alpha of its own ends at 0.5.
    s.color = Color{1, 1, 1, 0.5f};
    TextGenerator g;
    const std::string text = "a<color=#FF000080>b<color=green>c</color>d</color>e<color=#00ff00>f";
    ASSERT_TRUE(g.Populate(text, s, &atlas));
    const struct {
        int index;
        Color color;
    } cases[] = {
        {0, {1, 1, 1, 0.5f}},
        {18, {halfRed.r, halfRed.g, halfRed.b, halfRed.a * 0.5f}},
        {32, {green.r, green.g, green.b, 0.5f}},
        {41, {halfRed.r, halfRed.g, halfRed.b, halfRed.a * 0.5f}},
        {50, {white.r, white.g, white.b, 0.5f}},
        {66, {0, 1, 0, 0.5f}},
    };
    // Tag units count in the indices: the first tag takes 17 units, so b is 18, and the green tag
    // takes 13, so c is 32. At 41, d is back to the outer red, which shows that colours nest. The
    // last tag is never closed and still colours f, at 66.
    ASSERT_EQ(g.characterCount(), 67);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const Color got = g.characters()[static_cast<std::size_t>(c.index)].color;
        EXPECT_NEAR(got.r, c.color.r, 1e-4);
        EXPECT_NEAR(got.g, c.color.g, 1e-4);
        EXPECT_NEAR(got.b, c.color.b, 1e-4);
        EXPECT_NEAR(got.a, c.color.a, 1e-4);
    }
}

TEST_F(TextGeneratorTest, SizeTagsSetTheHeightOfTheirLine) {
    const struct {
        const char* text;
        std::vector<float> heights;
    } cases[] = {
        {"ab", {LineHeight(20)}},
        {"a<size=40>b</size>", {LineHeight(40)}},
        {"a\n<size=40>b</size>\nc", {LineHeight(20), LineHeight(40), LineHeight(20)}},
        {"<size=10>a</size>", {LineHeight(10)}},
        // A square stands on the baseline: its side above, the font's descent below.
        {"a<quad size=50/>",
         {50 -
          static_cast<float>(face->descender()) * 20 / static_cast<float>(face->unitsPerEm())}},
    };
    // A line is as high as its own tallest content, not as the base size: a lone character at size
    // 10 gives a line lower than size 20 would. In the three-line row, the large middle line
    // leaves its neighbours at their own height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, base, nullptr));
        std::vector<float> heights;
        for (const LineInfo& l : g.lines()) {
            heights.push_back(l.height);
        }
        ASSERT_EQ(heights.size(), c.heights.size());
        for (std::size_t i = 0; i < heights.size(); ++i) {
            EXPECT_NEAR(heights[i], c.heights[i], 1e-3) << i;
        }
    }
}

TEST_F(TextGeneratorTest, MalformedOrUnknownTagsAreShownAsText) {
    const char* cases[] = {
        "<x>a",
        "<color=nope>a",
        "</b>a",
        "<size=abc>a",
        "<size=-3>a",
        "<b a",
        "<quad size=9>",
        "<a href=two words>x</a>",
        "<color=#12345>",
        "a</color>",
        "<>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The parser is asked first, because a tag it accepts would mark its units as markup; the
        // layout then has to give the same text room and ink.
        ParsedText parsed;
        for (const ParsedChar& c : ParseRichTextUnits(text, true, parsed)) {
            // "</a>" after a link that never opened stays text as well.
            EXPECT_FALSE(c.markup);
        }
        TextGenerator g;
        ASSERT_TRUE(g.Populate(text, base, &atlas));
        // Unit 0 is the '<' in every row but a</color>, where it is the letter before the tag.
        EXPECT_GT(g.characters()[0].advance, 0) << "the '<' takes room";
        EXPECT_TRUE(g.characters()[0].drawn);
    }
    // Rich text off: every tag is text.
    ParsedText meta;
    // 3 + 1 + 4 units, the same count the tags would have as markup: parsing changes how units are
    // flagged, not how many there are.
    const std::vector<ParsedChar> plain = ParseRichTextUnits("<b>a</b>", false, meta);
    EXPECT_EQ(plain.size(), 8u);
    EXPECT_EQ(meta.unitCount, 8u);
    for (const ParsedChar& c : plain) {
        EXPECT_FALSE(c.markup);
    }
}

TEST_F(TextGeneratorTest, AQuadReservesASquareCoveredByTheTagsQuads) {
    TextSettings s = base;
    s.rect = Rect(0, -100, 1000, 100);
    TextGenerator g;
    const std::string text = "ab<quad size=30 img=atlas.star/>c";
    ASSERT_TRUE(g.Populate(text, s, &atlas));
    const int start = 2;
    const int length = 30;  // the tag's code units
    // Two letters, the 30 units of the tag and the final c make 33.
    ASSERT_EQ(g.characterCount(), start + length + 1);
    // Only the union of the tag's quads is checked. How the thirty quads divide the square among
    // themselves is left open, so the loop gathers the outermost corners, starting from bounds
    // that any corner will replace.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = start; i < start + length; ++i) {
        for (const Vector2& v : g.characters()[static_cast<std::size_t>(i)].corners) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
    }
    const float pen = g.characters()[2].cursorX;
    EXPECT_NEAR(pen, Width("ab"), 1e-3);
    EXPECT_NEAR(x0, pen, 1e-3);
    EXPECT_NEAR(x1 - x0, 30, 1e-3);
    EXPECT_NEAR(y1 - y0, 30, 1e-3);
    // The character after the tag starts one square further on, which shows that the square takes
    // up room in the line just as a glyph would.
    EXPECT_NEAR(g.characters()[static_cast<std::size_t>(start + length)].cursorX, pen + 30, 1e-3);
}

TEST_F(TextGeneratorTest, TruncationDropsLinesThatDoNotFitButKeepsTheirQuads) {
    TextSettings s = base;
    // 41 holds two characters, so the six make three lines, and the height has room for two. Units
    // 0 to 3 are shown; 4 and 5 keep their place in the character list but are neither shown nor
    // drawn.
    s.rect = Rect(0, 0, 41, LineHeight(20) * 2 + 1);
    TextGenerator g;
    ASSERT_TRUE(g.Populate("一二三四五六", s, &atlas));
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.characterCount(), 6);
    EXPECT_TRUE(g.characters()[3].shown);
    EXPECT_FALSE(g.characters()[4].shown);
    EXPECT_FALSE(g.characters()[4].drawn);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // The same generator lays out the same text again, so the third line comes back through the
    // overflow mode alone.
    ASSERT_TRUE(g.Populate("一二三四五六", s, &atlas));
    EXPECT_EQ(g.lineCount(), 3);
    EXPECT_TRUE(g.characters()[5].drawn);
}

TEST_F(TextGeneratorTest, TheAtlasDrawsEachShownGlyphOncePerStyle) {
    // Characters repeat, in several styles, some on lines cut off: the atlas gets the
    // distinct glyphs of the shown lines, and units of one glyph and style share a rect.
    const float h = LineHeight(20);
    // Size takes part as well as glyph and style: 中 at 30, at 20 and in bold makes three. Spaces
    // put nothing in the atlas, so the row of a, b and blanks counts two. In the row 41 wide and
    // two lines high, 一二 comes twice and 三四 falls on the line cut off, which leaves two.
    const struct {
        std::string text;
        Rect rect;
        std::size_t drawn;  // glyphs new to a fresh atlas
    } cases[] = {
        {"中文中文中", Rect(0, 0, 1000, 1000), 2},
        {"中<b>中</b>中", Rect(0, 0, 1000, 1000), 2},
        {"<i>中</i><b>中</b>中<b>中文</b><i>文</i>", Rect(0, 0, 1000, 1000), 5},
        {"a b  a\nb", Rect(0, 0, 1000, 1000), 2},
        {"一二一二三四", Rect(0, 0, 41, h * 2 + 1), 2},
        {"一二三一四五", Rect(0, 0, 41, h + 1), 2},
        {"<size=30>中</size>中<b>中</b>", Rect(0, 0, 1000, 1000), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new atlas for each row: the fixture's would still hold glyphs from the rows before,
        // and the count would no longer be that of this text.
        GlyphAtlas fresh;
        TextSettings s = base;
        s.rect = c.rect;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s, &fresh));
        EXPECT_EQ(fresh.glyphCount(), c.drawn);
        // Every drawn quad's texture rect is one of the atlas's, at most drawn distinct.
        std::vector<std::pair<float, float>> corners;
        for (const CharacterQuad& q : g.characters()) {
            if (q.drawn) {
                // One uv corner is enough to tell the rects apart. Exact comparison works because
                // units that share a glyph and style share the very same rect.
                const std::pair<float, float> uv{q.uv[0].x, q.uv[0].y};
                if (std::find(corners.begin(), corners.end(), uv) == corners.end()) {
                    corners.push_back(uv);
                }
            }
        }
        EXPECT_EQ(corners.size(), c.drawn);
    }
}

TEST_F(TextGeneratorTest, ALineIsAsWideAsItsTextUpToItsLastInk) {
    // Right-aligned, each line starts its own width left of the edge; spaces and tags
    // at its end take no part, a tag at a break stays on the line it closes.
    const struct {
        std::string text;
        float width;
        std::vector<std::string> lines;  // each line's text as measured alone
    } cases[] = {
        {"ab cd", Width("ab c") - 1, {"ab", "cd"}},
        {"ab   cd", Width("ab c") - 1, {"ab", "cd"}},
        {"<b>ab</b> <i>cd</i>", Width("ab c") - 1, {"<b>ab</b>", "<i>cd</i>"}},
        {"ab  \ncd  \n", 1000, {"ab", "cd", ""}},
        {"中文中文", 41, {"中文", "中文"}},
        {"中文，中文", 61, {"中文，", "中文"}},
        {"中文，中文", 41, {"中", "文，", "中文"}},
        {"abcdef", Width("abc") + 1, {"abc", "def"}},
        {"  ", 1000, {""}},
    };
    // A width of Width("ab c") - 1 is too narrow for the first letter of the second word, so the
    // line breaks after the blanks, however many there are. Each line then starts at c.width - w,
    // where w is its visible text measured alone; a trailing space counted by mistake would move
    // the pen left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextSettings s = base;
        s.rect = Rect(0, 0, c.width, 1000);
        s.alignment = TextAnchor::UpperRight;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s, nullptr));
        ASSERT_EQ(g.lineCount(), static_cast<int>(c.lines.size()));
        float widest = 0;
        for (std::size_t l = 0; l < c.lines.size(); ++l) {
            const float w = Width(c.lines[l]);
            widest = std::max(widest, w);
            const auto first = static_cast<std::size_t>(g.lines()[l].startCharIdx);
            // In the row that ends with a line end, the last line starts at 10, which is also the
            // number of units, so there is no character to look up.
            if (first < g.characters().size()) {  // an empty last line has no character
                EXPECT_FLOAT_EQ(g.characters()[first].cursorX, c.width - w) << "line " << l;
            }
        }
        // The extents follow the widest line by the same measure, without trailing blanks, so the
        // row of two spaces has an extent of 0.
        EXPECT_FLOAT_EQ(g.extents().x, widest);
    }
}

TEST_F(TextGeneratorTest, OneQuadPerUtf16CodeUnit) {
    const struct {
        const char* text;
        int units;
    } cases[] = {
        {"abc", 3},
        {"中文", 2},
        {"a\xF0\x9F\x98\x80"
         "b",
         4},  // outside the BMP: two units
        {"<b>x</b>", 8},
        {"a\xC3", 2},  // a cut sequence is one U+FFFD
    };
    // The count goes by code units, tags included: <b>x</b> is 3 + 1 + 4 = 8, and the emoji
    // between two letters gives 1 + 2 + 1 = 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, base, &atlas));
        EXPECT_EQ(g.characterCount(), c.units);
    }
}

}  // namespace

namespace {

TEST_F(TextGeneratorTest, OutsideInputNeverBreaksTheLayout) {
    const struct {
        std::string text;
        int size;
        float spacing;
        float width;
    } cases[] = {
        {"<<<>>>", 20, 1, 100},
        {"<quad", 20, 1, 100},
        {"<size=9999>a</size><quad size=9999/>", 20, 1, 100},
        {"<a href=x>never closed", 20, 1, 100},
        {std::string("\xFF\xFE<b>\xC3</b>\x80", 10), 20, 1, 100},
        {"一二三", 100000, 1, 100},
        {"一二三", -5, 1, 100},
        {"一 二\n\n三", 20, -1, 0},
        {"abc", 20, 0, -10},
        {std::string(3, '\0') + "x", 20, 1, 100},
    };
    // The rows hold broken tags, invalid UTF-8, zero characters and sizes, spacings and widths out
    // of range. Exact positions are not checked, only that layout, hit test and measuring all
    // return and that the text keeps its characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextSettings s = base;
        s.fontSize = c.size;
        s.lineSpacing = c.spacing;
        s.rect = Rect(0, 0, c.width, 100);
        // Best fit is on only for rows at size 20, so the rows with 100000 and -5 put the font
        // size itself through the layout.
        s.resizeTextForBestFit = c.size == 20;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s, &atlas));
        EXPECT_GT(g.characterCount(), 0);
        // The second pass also lays out what lies below the rect. The line count is checked only
        // here, because truncation may drop lines.
        s.verticalOverflow = VerticalWrapMode::Overflow;
        ASSERT_TRUE(g.Populate(c.text, s, &atlas));
        EXPECT_GE(g.lineCount(), 1);
        (void)g.CharacterIndexAt({1, 1});
        (void)g.GetPreferredWidth(c.text, s);
        (void)g.GetPreferredHeight(c.text, s);
    }
}

}  // namespace

namespace {

TEST_F(TextGeneratorTest, QuadsOneAtATimeAreTheCharacters) {
    const struct {
        std::string text;
        Rect rect;
    } cases[] = {
        {"一二三四五六七八九十，一二三", Rect(0, 0, 61, 45)},  // truncated after two lines
        {"<color=red>ab</color> <quad size=30/>c\n<b>一</b>", Rect(-50, -50, 100, 100)},
        {"", Rect(0, 0, 100, 100)},
    };
    for (const auto& c : cases) {
        TextSettings s = base;
        s.rect = c.rect;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s, &atlas));
        std::vector<CharacterQuad> streamed;
        // The quads are streamed before characters() is first called on this layout, so they owe
        // nothing to that call.
        g.ForEachQuad([&](const CharacterQuad& q) { streamed.push_back(q); });
        const std::vector<CharacterQuad>& all = g.characters();
        ASSERT_EQ(streamed.size(), all.size()) << c.text;
        // Streaming hands over hidden quads too: the row cut after two lines still gives one quad
        // for each code unit, and the empty text gives none.
        ASSERT_EQ(static_cast<int>(all.size()), g.characterCount()) << c.text;
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                // Compared exactly, without a tolerance: both ways must arrive at the same
                // numbers, not merely close ones.
                EXPECT_EQ(streamed[i].corners[k].x, all[i].corners[k].x) << c.text << " " << i;
                EXPECT_EQ(streamed[i].corners[k].y, all[i].corners[k].y) << c.text << " " << i;
                EXPECT_EQ(streamed[i].uv[k].x, all[i].uv[k].x) << c.text << " " << i;
                EXPECT_EQ(streamed[i].uv[k].y, all[i].uv[k].y) << c.text << " " << i;
            }
            EXPECT_EQ(streamed[i].shown, all[i].shown) << c.text << " " << i;
            EXPECT_EQ(streamed[i].drawn, all[i].drawn) << c.text << " " << i;
        }
    }
}

}  // namespace

namespace {

// Text without tags is decoded by a shorter road; it must read UTF-8 as the tag reader.
TEST(RichTextTest, PlainTextDecodesAsTheTagReaderDoes) {
    const std::string cases[] = {
        "abc",
        "\xC3\xA9t\xC3\xA9",         // two-byte forms
        "一二，三",                  // three-byte forms
        "\xF0\x9F\x98\x80!",         // a pair
        "\xE0\xA4\x85\xED\x9F\xBF",  // E0 and ED leads, valid
        "\xED\xA0\x80x",             // a surrogate
        "\xE0\x80\xAFx",             // overlong
        "\xE4\xB8x\x80\xC3",         // cut and stray
        "\xFF\xFE\xC0\xAF",
    };
    for (const std::string& text : cases) {
        ParsedText meta;
        const std::vector<ParsedChar> plain = ParseRichTextUnits(text, false, meta);
        // "<x>" stays text
        const std::vector<ParsedChar> tagged = ParseRichTextUnits(text + "<x>", true, meta);
        // The added tag is unknown, so it stays text and adds three units: abc gives 3 units plain
        // and 6 with it. Only the units before it are compared. A text ending in a cut sequence
        // meets the end of input in one reading and a '<' in the other, and must decode alike in
        // both.
        ASSERT_EQ(plain.size() + 3, tagged.size()) << text;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(plain[i].code, tagged[i].code) << text << " " << i;
            EXPECT_FALSE(plain[i].markup);
        }
    }
}

// One generator is laid out three times, with characters() read after each, so a list kept from an
// earlier layout would show. Aligned left, the fourth pen is 3 * 20 = 60; aligned right, the text
// starts at 1000 - 80 = 920 and the fourth pen is 980. The last, shorter text must also shrink the
// list to one.
TEST_F(TextGeneratorTest, CharactersFollowTheLastLayout) {
    TextGenerator g;
    TextSettings s = base;
    ASSERT_TRUE(g.Populate("一二三四", s, &atlas));
    ASSERT_EQ(g.characters().size(), 4u);
    EXPECT_FLOAT_EQ(g.characters()[3].cursorX, 60);
    s.alignment = TextAnchor::UpperRight;
    ASSERT_TRUE(g.Populate("一二三四", s, &atlas));
    EXPECT_FLOAT_EQ(g.characters()[3].cursorX, 980);
    ASSERT_TRUE(g.Populate("一", s, &atlas));
    EXPECT_EQ(g.characters().size(), 1u);
}

}  // namespace
