#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/text/FontFace.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/RichText.h"

namespace platform::text {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    const FontFace* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool richText = true;
    // Align lines by their glyphs' ink instead of their advances.
    bool alignByGeometry = false;
    math::Color color = math::Color::white();
    // The box to lay out in, y up (the caller's space: a graphic's pivot-relative rect).
    math::Rect rect;
};

// One UTF-16 code unit of the text as set, tags included. corners are lower-left,
// upper-left, upper-right, lower-right; uv has v = 0 at the atlas's bottom
// row, as for every texture (the atlas is stored top row first and uploaded flipped). Markup, line
// breaks, spaces, the second half of a surrogate pair, the units of a <quad/> after its first and
// characters cut off by truncation are a point: four equal corners at the pen on the baseline (for
// a <quad/>'s later units, the pen after the square, so the tag's bounding box is the square),
// never hit by CharacterIndexAt.
struct CharacterQuad {
    math::Vector2 corners[4];
    math::Vector2 uv[4];
    math::Color color;
    float cursorX = 0;  // the pen before the character
    float advance = 0;
    bool drawn = false;  // has area (ink or a reserved square)
    bool shown = true;   // on a line that was not cut off
};

struct LineInfo {
    int startCharIdx = 0;  // first code unit of the line
    float height = 0;      // from the line's top to its bottom (before line spacing)
    float topY = 0;        // y of the line's top
};

struct LinkInfo {
    std::string name;
    int startCharIdx = 0;
    int endCharIdx = 0;             // one past the last
    std::vector<math::Rect> boxes;  // one per line the link's text is on
};

// Lays out text: rich-text tags, shaping, line breaking (Chinese between characters,
// Latin between words, a word longer than the line by character), the nine alignments,
// wrap or overflow, truncate or overflow, best fit, line spacing.
//
// The contract the UI relies on: characters() has one quad per UTF-16 code unit of the
// text as set, tag characters included, so character i owns vertices 4i..4i+3 and the
// index entries 6i..6i+5 of its two triangles, and an index into the string (as script
// strings count, in UTF-16 units) is an index into the mesh. Ligatures are off to keep
// one glyph per character; a character outside the BMP draws on its first unit.
//
// The shaped text is kept for the next call with the same text and font, so best fit,
// preferred sizes and a resize do not shape again.
class TextGenerator {
  public:
    // Lays out and, with an atlas, draws the glyphs and fills the texture coordinates.
    // False with nothing laid out when there is no font.
    bool Populate(std::string_view text, const TextSettings& settings, GlyphAtlas* atlas);

    // Built on first use after a layout; a mesh can take the quads from ForEachQuad
    // instead and never hold them all.
    const std::vector<CharacterQuad>& characters() const;
    // The quads of characters() in order, made one at a time: f(const CharacterQuad&).
    template <class F>
    void ForEachQuad(F&& f) const;
    const std::vector<LineInfo>& lines() const { return lines_; }
    const std::vector<LinkInfo>& links() const { return links_; }
    int characterCount() const { return static_cast<int>(count_); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The size used after best fit (the font size without it).
    int fontSizeUsedForBestFit() const { return sizeUsed_; }
    // The laid-out text's extent: the widest line and the lines' heights with spacing.
    math::Vector2 extents() const { return extents_; }

    // Unwrapped width at the font size, and height when wrapped at the rect's width.
    float GetPreferredWidth(std::string_view text, const TextSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextSettings& settings);

    // The character whose quad holds the point, -1 for none (points never hold).
    int CharacterIndexAt(math::Vector2 p) const;
    // The line whose band holds the point's y, -1 for none.
    int LineIndexAt(math::Vector2 p) const;
    // The link one of whose boxes holds the point, or null.
    const LinkInfo* LinkAt(math::Vector2 p) const;

  private:
    struct Line {
        int start;
        int end;
        float width;
        float inkLeft;
        float inkRight;
        float ascent;
        float descent;
    };
    // What a style's characters share at one layout size.
    struct StyleMetrics {
        float size;
        float scale;  // pixels per design unit
        float ascent;
        float descent;
        float boldExtra;
        bool bold;
        int pixelSize;
        FontStyle style;
    };
    // One code unit as the layout passes take it, made once when the text is prepared.
    struct Unit {
        float advance;  // design units; a <quad/>'s side in pixels (0: the style's size)
        float xOffset;  // design units
        float yOffset;
        std::int32_t glyph;  // index into distinct_, -1 for nothing to draw
        std::uint16_t style;
        std::uint16_t flags;  // the k* bits below (not a char type: stores to it alias nothing)
    };
    static constexpr std::uint16_t kInk = 1;           // ends a line's measured width
    static constexpr std::uint16_t kSpace = 2;         // never starts a wrap
    static constexpr std::uint16_t kTag = 4;           // markup other than a <quad/>
    static constexpr std::uint16_t kQuad = 8;          // the first unit of a <quad/>
    static constexpr std::uint16_t kSized = 16;        // gives its line the style's extent
    static constexpr std::uint16_t kBoldable = 32;     // widened by synthetic bold
    static constexpr std::uint16_t kMustBreak = 64;    // a line ends after it
    static constexpr std::uint16_t kAllowBreak = 128;  // a line may end after it
    // A glyph in one style, as many units share it.
    struct DistinctGlyph {
        std::uint32_t glyph;
        std::uint16_t style;
    };
    void Prepare(std::string_view text, const TextSettings& s);
    void Metrics(const TextSettings& s, int size);
    void BreakLines(const TextSettings& s, int size, bool wrap, float width);
    float TotalHeight(const TextSettings& s, std::size_t lineCount) const;
    bool Fits(const TextSettings& s, int size);
    void FetchGlyphs(const TextSettings& s, std::size_t end, GlyphAtlas& atlas);
    void Place(const TextSettings& s, GlyphAtlas* atlas);

    // Kept between calls.
    std::string text_;
    bool rich_ = true;
    bool prepared_ = false;
    bool quads_ = false;  // some <quad/>: lines take their height from them too
    std::uint32_t faceId_ = 0;
    ParsedText parsed_;
    // The records, never cleared before use: the walk writes every field of each.
    class UnitBuffer {
      public:
        void Reset(std::size_t capacity);
        [[gnu::always_inline]] Unit& Push() {
            if (size_ == capacity_) {
                Grow();
            }
            return data_[size_++];
        }
        std::size_t size() const { return size_; }
        Unit& operator[](std::size_t i) { return data_[i]; }
        const Unit& operator[](std::size_t i) const { return data_[i]; }

      private:
        void Grow();
        std::unique_ptr<Unit[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    UnitBuffer units_;
    std::vector<DistinctGlyph> distinct_;
    // Per layout.
    std::vector<StyleMetrics> metrics_;
    std::vector<float> advances_;
    // A distinct glyph as its quads take it: bearings, size and texture coordinates.
    struct QuadGlyph {
        float left, top, width, height;
        float u0, v0, u1, v1;
        // Found with area; otherwise (width 0) its units draw nothing. 32 bytes, two to a
        // cache line.
        bool ink() const { return width > 0; }
    };
    // Distinct glyph k at k + 1, after an entry without ink for units that draw nothing
    // (glyph -1), so a quad finds its glyph by one index read.
    std::vector<QuadGlyph> glyphs_;
    // What a quad reads, by index.
    struct QuadTables {
        const Unit* units;
        const float* advances;
        const QuadGlyph* glyphs;
        const StyleMetrics* metrics;
    };
    // All but the colour and shown, which the caller keeps.
    static void MakeQuad(const QuadTables& t, std::size_t u, float x, float baseline,
                         CharacterQuad& q);
    std::vector<Line> layoutLines_;
    std::vector<math::Color> styleColors_;
    std::vector<math::Vector2> pens_;  // per shown line: the pen at its start on its baseline
    std::size_t shownEnd_ = 0;         // code units after this are on lines cut off
    std::size_t count_ = 0;
    math::Vector2 cutOff_;  // where the cut-off characters' points sit
    mutable std::vector<CharacterQuad> chars_;
    std::vector<LineInfo> lines_;
    std::vector<LinkInfo> links_;
    int sizeUsed_ = 0;
    math::Vector2 extents_;
};

template <class F>
void TextGenerator::ForEachQuad(F&& f) const {
    // One quad rewritten in place: its colour only when the style changes. The tables
    // are read through locals, so what f stores never makes them be fetched again.
    CharacterQuad q;
    q.shown = true;
    int lastStyle = -1;
    const QuadTables t{count_ > 0 ? &units_[0] : nullptr, advances_.data(), glyphs_.data(),
                       metrics_.data()};
    const math::Color* const colors = styleColors_.data();
    for (std::size_t l = 0; l < pens_.size(); ++l) {
        float x = pens_[l].x;
        const float baseline = pens_[l].y;
        const auto end = static_cast<std::size_t>(layoutLines_[l].end);
        for (auto u = static_cast<std::size_t>(layoutLines_[l].start); u < end; ++u) {
            if (t.units[u].style != lastStyle) {
                lastStyle = t.units[u].style;
                q.color = colors[lastStyle];
            }
            MakeQuad(t, u, x, baseline, q);
            f(static_cast<const CharacterQuad&>(q));
            x += t.advances[u];
        }
    }
    q = CharacterQuad{};
    q.shown = false;
    for (auto& v : q.corners) {
        v = cutOff_;
    }
    for (std::size_t u = shownEnd_; u < count_; ++u) {
        q.color = colors[t.units[u].style];
        f(static_cast<const CharacterQuad&>(q));
    }
}

inline void TextGenerator::MakeQuad(const QuadTables& t, std::size_t u, float x, float baseline,
                                    CharacterQuad& q) {
    const Unit& c = t.units[u];
    const float advance = t.advances[u];
    q.cursorX = x;
    q.advance = advance;
    if ((c.flags & kQuad) != 0) {
        const float side = advance;
        q.corners[0] = {x, baseline};
        q.corners[1] = {x, baseline + side};
        q.corners[2] = {x + side, baseline + side};
        q.corners[3] = {x + side, baseline};
        q.drawn = true;
    } else if (const QuadGlyph& g = t.glyphs[static_cast<std::size_t>(c.glyph + 1)]; g.ink()) {
        const float scale = t.metrics[c.style].scale;
        const float x0 = x + c.xOffset * scale + g.left;
        const float y1 = baseline + c.yOffset * scale + g.top;
        const float x1 = x0 + g.width;
        const float y0 = y1 - g.height;
        q.corners[0] = {x0, y0};
        q.corners[1] = {x0, y1};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x1, y0};
        q.uv[0] = {g.u0, g.v1};
        q.uv[1] = {g.u0, g.v0};
        q.uv[2] = {g.u1, g.v0};
        q.uv[3] = {g.u1, g.v1};
        q.drawn = true;
        return;
    } else {
        q.drawn = false;
        for (auto& v : q.corners) {
            v = {x, baseline};
        }
    }
    for (auto& v : q.uv) {
        v = {};
    }
}

}  // namespace platform::text
