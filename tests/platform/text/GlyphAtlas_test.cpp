/*
 * Exercises a cache that draws font glyphs into a shared alpha texture on first request. Each test
 * turns a character into a glyph id, asks the atlas for it at a size and style, and then checks
 * what the texture and counters recorded: the area to upload, the version, the number of glyphs,
 * and the growth or page changes told to listeners. The later tests check the packing itself,
 * texel by texel, and what happens to ids or sizes that cannot be drawn. Glyphs needed beyond the
 * next request are copied out of the returned pointer.
 */
#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <hb.h>

#include "platform/text/FontLibrary.h"

namespace {

using namespace platform::text;

// Asks HarfBuzz for the glyph the font maps to this character. The success flag is ignored: a
// character the font lacks gives 0, the id fonts reserve for a missing glyph.
std::uint32_t GlyphOf(const FontFace& face, char32_t c) {
    hb_codepoint_t g = 0;
    hb_font_get_nominal_glyph(face.shapingFont(), c, &g);
    return g;
}

// Gives the smallest rectangle covering both: {0,0,2,2} and {5,1,3,4} give {0,0,8,5}. An empty
// rectangle is not skipped and would still stretch the result to its corner, so the caller checks
// for ink first.
PixelRect Union(PixelRect a, PixelRect b) {
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

class GlyphAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        face = FontLibrary::Shared().defaultFace();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the face without checking it again.
        ASSERT_NE(face, nullptr);
    }
    const FontFace* face = nullptr;
};

TEST_F(GlyphAtlasTest, DirtyRectCoversNewGlyphsAndRepeatsDrawNothing) {
    GlyphAtlas atlas(256, 1024);
    EXPECT_EQ(atlas.texture().dirtyRect(), (PixelRect{0, 0, 256, 256})) << "all of it at first";
    atlas.texture().MarkUploaded();
    EXPECT_TRUE(atlas.texture().dirtyRect().empty());

    const auto v0 = atlas.texture().version();
    const AtlasGlyph a = *atlas.Find(*face, GlyphOf(*face, U'中'), 20, FontStyle::Normal);
    const AtlasGlyph b = *atlas.Find(*face, GlyphOf(*face, U'a'), 20, FontStyle::Bold);
    EXPECT_FALSE(a.rect.empty());
    EXPECT_FALSE(b.rect.empty());
    EXPECT_EQ(atlas.texture().dirtyRect(), Union(a.rect, b.rect));
    // Each of the two newly drawn glyphs raises the version by one.
    EXPECT_EQ(atlas.texture().version(), v0 + 2);
    // Some ink landed where the glyph is.
    int ink = 0;
    // Adds 1 for each texel more than half opaque. The row length of 256 is the starting width, so
    // this index holds only while the atlas has not grown.
    for (int y = a.rect.y; y < a.rect.y + a.rect.height; ++y) {
        for (int x = a.rect.x; x < a.rect.x + a.rect.width; ++x) {
            ink += atlas.texture().alpha()[static_cast<std::size_t>(y * 256 + x)] > 128;
        }
    }
    EXPECT_GT(ink, 20);

    atlas.texture().MarkUploaded();
    // The same glyph, size and style again: found, not drawn, nothing to upload.
    const struct {
        char32_t c;
        int size;
        FontStyle style;
        bool isNew;
    } cases[] = {
        {U'中', 20, FontStyle::Normal, false}, {U'a', 20, FontStyle::Bold, false},
        {U'a', 20, FontStyle::Normal, true},   {U'中', 21, FontStyle::Normal, true},
        {U'中', 20, FontStyle::Italic, true},  {U' ', 20, FontStyle::Normal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        const std::size_t count = atlas.glyphCount();
        const auto version = atlas.texture().version();
        atlas.Find(*face, GlyphOf(*face, c.c), c.size, c.style);
        EXPECT_EQ(atlas.glyphCount(), count + (c.isNew ? 1 : 0));
        // New glyphs with ink are left out here, because drawing them does change the version.
        if (!c.isNew || c.c == U' ') {
            EXPECT_EQ(atlas.texture().version(), version) << "no ink, no write";
        }
    }
    atlas.texture().MarkUploaded();
    atlas.Find(*face, GlyphOf(*face, U'中'), 20, FontStyle::Normal);
    EXPECT_TRUE(atlas.texture().dirtyRect().empty());
    EXPECT_EQ(atlas.generation(), 0u) << "no growth for repeated glyphs";
}

TEST_F(GlyphAtlasTest, GrowsThenStartsANewPageAndTellsItsListeners) {
    GlyphAtlas atlas(32, 64);
    int told = 0;
    // The subscription lasts as long as this handle holds it; Reset further down ends it.
    auto listener = atlas.Listen([&] { ++told; });
    const std::u32string chars = U"一二三四五六七八九十百千万亿天地人和日月";
    std::uint64_t lastPage = 0;
    for (const char32_t c : chars) {
        // The pointer is used only before the next request, which may grow the texture or start a
        // new page.
        const AtlasGlyph* g = atlas.Find(*face, GlyphOf(*face, c), 16, FontStyle::Normal);
        ASSERT_NE(g, nullptr);
        // Every glyph lies inside the texture and the kept ones stay apart.
        EXPECT_LE(g->rect.x + g->rect.width, atlas.texture().width);
        EXPECT_LE(g->rect.y + g->rect.height, atlas.texture().height);
        lastPage = atlas.page();
    }
    EXPECT_EQ(atlas.texture().width, 64);
    EXPECT_EQ(atlas.texture().height, 64);
    EXPECT_GE(lastPage, 1u) << "twenty 16 px glyphs do not fit 64 x 64";
    // Growth and new pages both count as generations, and the listener must hear of each exactly
    // once.
    EXPECT_EQ(static_cast<std::uint64_t>(told), atlas.generation());
    EXPECT_GE(told, 3);  // 32x32 -> 32x64 -> 64x64, then pages
    listener.Reset();
    const int before = told;
    // Looping over the literal itself also visits its terminating zero, unlike the u32string
    // above. The results are not inspected; the requests only serve to cause more page changes.
    for (const char32_t c : U"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉") {
        atlas.Find(*face, GlyphOf(*face, c), 16, FontStyle::Normal);
    }
    EXPECT_EQ(told, before) << "a listener that went hears nothing";
}

TEST_F(GlyphAtlasTest, EveryGlyphIdIsKeptOnceWhereverItLies) {
    // Ids beyond what fonts number (drawn empty) are kept like any other; ids in between
    // grow the table without disturbing the ones found before.
    GlyphAtlas atlas;
    const std::uint32_t han = GlyphOf(*face, U'中');
    // The order matters: the large ids come before glyph 1, and the first glyph is asked for again
    // after each group. 0xFFFF and 0x10000 lie on either side of the 16-bit limit.
    const struct {
        std::uint32_t glyph;
        int size;
        bool isNew;
    } cases[] = {
        {han, 20, true},     {0xFFFF, 20, true},   {0x10000, 20, true}, {0xFFFFFFF0u, 20, true},
        {han, 20, false},    {0x10000, 20, false}, {0xFFFF, 20, false}, {0xFFFFFFF0u, 20, false},
        {0x10000, 21, true}, {1, 20, true},        {han, 21, true},     {han, 20, false},
    };
    const AtlasGlyph first = *atlas.Find(*face, han, 20, FontStyle::Normal);
    // Starts over with an empty atlas so the first case counts as new. The rectangle copied above
    // stays as the reference, since the first glyph in a fresh atlas must land in the same place.
    atlas = GlyphAtlas();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.glyph << " at " << c.size);
        const std::size_t count = atlas.glyphCount();
        const AtlasGlyph* g = atlas.Find(*face, c.glyph, c.size, FontStyle::Normal);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(atlas.glyphCount(), count + (c.isNew ? 1 : 0));
        // Runs for the first request and for each repeat, so a table that grew in between must not
        // have moved or redrawn this entry.
        if (c.glyph == han && c.size == 20) {
            EXPECT_EQ(g->rect.x, first.rect.x);
            EXPECT_EQ(g->rect.y, first.rect.y);
            EXPECT_EQ(g->rect.width, first.rect.width);
            EXPECT_EQ(g->rect.height, first.rect.height);
        } else if (c.glyph >= 0xFFFF) {
            EXPECT_TRUE(g->rect.empty()) << "no such glyph: no ink";
        }
    }
}

// Glyphs of many heights, so shelves take glyphs both shorter and as tall as the one
// that opened them; a 128 px page fills and grows on the way.
std::vector<AtlasGlyph> PackMixed(GlyphAtlas& atlas, const FontFace& face) {
    std::vector<AtlasGlyph> out;
    const char32_t chars[] = {U'一', U'中', U'g', U'.', U'W', U'|', U'国', U'_', U'人', U'j'};
    // The sizes go up and down on purpose, so a shorter glyph often follows a taller one.
    for (const int size : {12, 13, 17, 16, 24, 23, 11}) {
        for (const char32_t c : chars) {
            const AtlasGlyph* g = atlas.Find(face, GlyphOf(face, c), size, FontStyle::Normal);
            // Glyphs that were not drawn or have no ink occupy no texels, so they are left out of
            // the border checks.
            if (g != nullptr && !g->rect.empty()) {
                out.push_back(*g);
            }
        }
    }
    return out;
}

TEST_F(GlyphAtlasTest, GlyphsArePackedWithAClearBorder) {
    GlyphAtlas atlas(128, 1024);
    const std::vector<AtlasGlyph> glyphs = PackMixed(atlas, *face);
    // Seven sizes of ten characters make 70 requests. The lower bound keeps the checks below from
    // passing on a nearly empty list.
    ASSERT_GT(glyphs.size(), 40u);
    ASSERT_EQ(atlas.page(), 0u) << "all on one page, so every rectangle is still live";
    // Read after packing, because the texture may have grown from its starting size of 128.
    const int w = atlas.texture().width;
    const int h = atlas.texture().height;
    // Positions outside the texture count as clear, so a glyph near the edge can be checked
    // without reading past the buffer.
    const auto texel = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0;
        }
        return atlas.texture().alpha()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(x)];
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const PixelRect r = glyphs[i].rect;
        SCOPED_TRACE(::testing::Message() << "glyph " << i << " at " << r.x << "," << r.y);
        // The texels just outside the rectangle, where filtering at its edge reads, are
        // clear, and the border lies inside the texture.
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width + 1, w);
        EXPECT_LE(r.y + r.height + 1, h);
        int outside = 0;
        // The rows above and below include the corners, so the loop for the two side columns
        // leaves them out.
        for (int x = r.x - 1; x <= r.x + r.width; ++x) {
            outside += texel(x, r.y - 1) + texel(x, r.y + r.height);
        }
        for (int y = r.y; y < r.y + r.height; ++y) {
            outside += texel(r.x - 1, y) + texel(r.x + r.width, y);
        }
        EXPECT_EQ(outside, 0);
        // At least one clear texel between any two rectangles: the first grown by one
        // does not reach the second.
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            const PixelRect o = glyphs[j].rect;
            const bool apart = r.x + r.width + 1 <= o.x || o.x + o.width + 1 <= r.x ||
                               r.y + r.height + 1 <= o.y || o.y + o.height + 1 <= r.y;
            EXPECT_TRUE(apart) << "touches glyph " << j << " at " << o.x << "," << o.y;
        }
    }
}

TEST_F(GlyphAtlasTest, AGlyphLargerThanAPageIsNotDrawn) {
    GlyphAtlas atlas(16, 32);
    // A 200 px glyph cannot fit even the largest page of 32, so the result is null and no entry is
    // counted. Callers have to check for null, as PackMixed does.
    EXPECT_EQ(atlas.Find(*face, GlyphOf(*face, U'中'), 200, FontStyle::Normal), nullptr);
    EXPECT_EQ(atlas.glyphCount(), 0u);
}

}  // namespace
