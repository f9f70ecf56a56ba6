#include "platform/text/TextGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/LineBreaks.h"
#include "platform/text/Shaping.h"

namespace platform::text {

namespace {

constexpr float kSlack = 0.001f;  // rounding room when comparing widths and heights

bool IsLineEnd(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85 || c == 0x0B ||
           c == 0x0C;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0 || IsLineEnd(c);
}

// Neither a space nor a line end, nor the empty second half of a pair: one test for
// most characters.
bool IsPrinting(char32_t c) {
    return c > U' ' && (c < 0x85 || !IsSpace(c));
}

}  // namespace

namespace {

// At least the code units the text has when it is well-formed (one per character, two
// for one outside the BMP); malformed bytes may give more, which only costs a growth.
// Counted eight bytes at a time: the bytes less the continuation bytes (10xxxxxx), plus
// one more for each four-byte lead (11110xxx and above).
std::size_t UnitEstimate(std::string_view utf8) {
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    std::size_t n = utf8.size();
    std::size_t at = 0;
    // A byte's low bit per byte, summed by one multiplication.
    const auto count = [&n](std::uint64_t w) {
        const std::uint64_t continuation = (w >> 7) & ~(w >> 6) & kLow;
        const std::uint64_t lead4 = (w >> 7) & (w >> 6) & (w >> 5) & (w >> 4) & kLow;
        n = n - static_cast<std::size_t>((continuation * kLow) >> 56) +
            static_cast<std::size_t>((lead4 * kLow) >> 56);
    };
    for (; at + 8 <= utf8.size(); at += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, utf8.data() + at, 8);
        count(w);
    }
    if (at < utf8.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, utf8.data() + at, utf8.size() - at);
        count(w);
    }
    return n;
}

}  // namespace

void TextGenerator::UnitBuffer::Reset(std::size_t capacity) {
    if (capacity > capacity_ || capacity_ > 2 * capacity + 1024) {
        data_ = std::make_unique_for_overwrite<Unit[]>(capacity);
        capacity_ = capacity;
    }
    size_ = 0;
}

void TextGenerator::UnitBuffer::Grow() {
    const std::size_t capacity = std::max<std::size_t>(16, capacity_ * 2);
    auto bigger = std::make_unique_for_overwrite<Unit[]>(capacity);
    std::copy_n(data_.get(), size_, bigger.get());
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void TextGenerator::Prepare(std::string_view text, const TextSettings& s) {
    if (prepared_ && text == text_ && s.richText == rich_ && s.font->id() == faceId_) {
        return;
    }
    prepared_ = true;
    text_.assign(text);
    rich_ = s.richText;
    faceId_ = s.font->id();

    // One walk over the text: the tag reader hands each code unit over as it reads it
    // (runs of ideographs, most of a Chinese text, a run at a time); its record is made
    // at once, and the character goes on to the shaper (straight into HarfBuzz's
    // buffer, its unit as the cluster) and to the line breaker. Each shaped run comes
    // back into the records, and the glyphs drawn are listed as they come, each glyph
    // in a style once, in order of first use (found through the face's kept table):
    // the atlas is then asked once per distinct glyph.
    const std::size_t estimate = UnitEstimate(text);
    units_.Reset(estimate);
    distinct_.clear();
    distinct_.reserve(std::min<std::size_t>(estimate, s.font->glyphCount()));
    quads_ = false;
    Shaper shaper(*s.font, estimate);
    LineBreakFeed breaks;

    // Glyph id -> its first distinct entry; entries of one id in other styles chain on
    // (nextOf), once a style other than the plain one has drawn.
    const GlyphIndexTable::Lease firstOf = s.font->LeaseGlyphTable();
    std::vector<std::int32_t> nextOf;
    bool chained = false;
    const auto distinctOf = [&](std::uint32_t glyph, std::uint16_t style)
        __attribute__((always_inline)) {
        const auto add = [&]() __attribute__((always_inline)) {
            distinct_.push_back({glyph, style});
            chained = chained || style != 0;
            return static_cast<std::int32_t>(distinct_.size() - 1);
        };
        if (glyph >= firstOf->size()) {  // past the font's count: listed as they come
            return add();
        }
        const std::int32_t head = firstOf->Get(glyph);
        if (head < 0) {
            const std::int32_t first = add();
            firstOf->Set(glyph, first);
            return first;
        }
        if (!chained) {  // every entry is in the plain style
            if (style == 0) {
                return head;
            }
        }
        nextOf.resize(distinct_.size(), -1);
        std::int32_t d = head;
        std::int32_t prev = -1;
        while (d >= 0 && distinct_[static_cast<std::size_t>(d)].style != style) {
            prev = d;
            d = nextOf[static_cast<std::size_t>(d)];
        }
        if (d < 0) {
            d = add();
            nextOf.push_back(-1);
            nextOf[static_cast<std::size_t>(prev)] = d;
        }
        return d;
    };
    const auto shaped = [&](std::uint32_t unit, const ShapedChar& sh)
        __attribute__((always_inline)) {
        Unit& r = units_[unit];
        r.advance = sh.advance;
        r.xOffset = sh.xOffset;
        r.yOffset = sh.yOffset;
        if (sh.glyph == 0 || (r.flags & kSpace) != 0) {
            r.glyph = -1;
            r.flags = static_cast<std::uint16_t>(r.flags & ~kBoldable);
        } else {
            r.glyph = distinctOf(sh.glyph, r.style);
            r.flags = static_cast<std::uint16_t>(r.flags | kBoldable);
        }
    };
    // By the breaker's answer: must, allow, none, inside a character.
    static constexpr std::uint16_t kBreakFlag[4] = {kMustBreak, kAllowBreak, 0, 0};
    const auto answer = [&](std::uint32_t unit, char a) __attribute__((always_inline)) {
        units_[unit].flags |= kBreakFlag[static_cast<unsigned char>(a) & 3u];
    };
    const auto onUnit = [&](std::uint32_t u, const ParsedChar& c) __attribute__((always_inline)) {
        const char32_t code = c.code;
        if (!c.markup && IsPrinting(code)) {
            // Most characters: room and ink, no markup, no space. Shaping writes the
            // rest of the record: every character added comes back from it once.
            Unit& r = units_.Push();
            r.style = c.style;
            r.flags = kInk | kSized;
            shaper.Add(code, u, shaped);
            breaks.Add(code, u, answer);
            return;
        }
        const bool space = IsSpace(code);
        const bool tag = c.markup && !c.quad;
        unsigned flags = 0;
        flags |= !tag && !space && code != 0 ? kInk : 0u;
        flags |= space ? kSpace : 0u;
        flags |= tag ? kTag : 0u;
        flags |= c.quad ? kQuad : 0u;
        flags |= c.quad || (!c.markup && code != 0) ? kSized : 0u;
        Unit& r = units_.Push();
        r.advance = c.quad ? c.quadSize : 0;
        r.xOffset = 0;
        r.yOffset = 0;
        r.glyph = -1;
        r.style = c.style;
        r.flags = static_cast<std::uint16_t>(flags);
        if (c.quad) {
            // An object to the breaker; the shaping runs on either side of it.
            quads_ = true;
            shaper.EndRun(shaped);
            breaks.Add(0xFFFC, u, answer);
            return;
        }
        if (c.markup || code == 0) {
            return;  // tags and the second half of a pair: neither shaped nor broken
        }
        if (IsLineEnd(code)) {
            shaper.EndRun(shaped);  // takes no room: the run ends with the line
        } else {
            shaper.Add(code, u, shaped);
        }
        breaks.Add(code, u, answer);
    };
    // A run of ideographs, as onUnit takes each, a run at a time.
    const auto onIdeographs = [&](std::uint32_t first, const char32_t* codes, std::size_t n,
                                  std::uint16_t style) __attribute__((always_inline)) {
        for (std::size_t k = 0; k < n; ++k) {
            Unit& r = units_.Push();
            r.style = style;
            r.flags = kInk | kSized;
        }
        shaper.AddRun(HB_SCRIPT_HAN, codes, first, n, shaped);
        breaks.AddIdeographs(codes, first, n, answer);
    };
    ParseRichText(text, s.richText, parsed_, onUnit, onIdeographs);
    shaper.EndRun(shaped);
    if (breaks.empty()) {
        return;
    }
    const char32_t lastCode = breaks.lastCode();
    const std::uint32_t lastUnit = breaks.lastUnit();
    breaks.Finish(answer);
    // The end of the text is no line break unless a line-end character is there.
    if (!IsLineEnd(lastCode)) {
        units_[lastUnit].flags &= static_cast<std::uint16_t>(~(kMustBreak | kAllowBreak));
    }
}

void TextGenerator::Metrics(const TextSettings& s, int size) {
    const float perUnit = 1.0f / static_cast<float>(s.font->unitsPerEm());
    metrics_.resize(parsed_.styles.size());
    for (std::size_t k = 0; k < metrics_.size(); ++k) {
        const CharStyle& cs = parsed_.styles[k];
        StyleMetrics& m = metrics_[k];
        m.size = cs.size > 0 ? cs.size : static_cast<float>(size);
        m.scale = m.size * perUnit;
        m.ascent = static_cast<float>(s.font->ascender()) * m.scale;
        m.descent = -static_cast<float>(s.font->descender()) * m.scale;
        m.bold = IsBold(s.fontStyle) || cs.bold;
        m.boldExtra = m.bold ? FontFace::BoldExtra(static_cast<int>(m.size + 0.5f)) : 0;
        m.pixelSize = std::max(1, static_cast<int>(m.size + 0.5f));
        FontStyle style = s.fontStyle;
        if (cs.bold) {
            style = IsItalic(style) ? FontStyle::BoldAndItalic : FontStyle::Bold;
        }
        if (cs.italic) {
            style = IsBold(style) ? FontStyle::BoldAndItalic : FontStyle::Italic;
        }
        m.style = style;
    }
}

void TextGenerator::BreakLines(const TextSettings& s, int size, bool wrap, float width) {
    // Advances, wrapping and each line's width in one pass: a line's width is the pen
    // after its last character with ink, kept as the pen moves.
    Metrics(s, size);
    layoutLines_.clear();
    const int n = static_cast<int>(units_.size());
    advances_.resize(units_.size());
    const bool oneExtent = !quads_ && metrics_.size() == 1;
    int lineStart = 0;
    float x = 0;
    float inkX = 0;  // the pen after the line's last character with ink
    int lastOpportunity = -1;
    float inkAtOpportunity = 0;
    auto endLine = [&](int end, float w) {
        Line line{lineStart, end, w, 0, w, 0, 0};
        bool any = false;
        if (oneExtent) {
            // One style and no squares: any sized character gives the line its extent.
            for (int i = lineStart; i < end; ++i) {
                if ((units_[static_cast<std::size_t>(i)].flags & kSized) != 0) {
                    line.ascent = std::max(line.ascent, metrics_[0].ascent);
                    line.descent = std::max(line.descent, metrics_[0].descent);
                    any = true;
                    break;
                }
            }
        } else {
            int lastStyle = -1;
            for (int i = lineStart; i < end; ++i) {
                const auto u = static_cast<std::size_t>(i);
                const Unit& c = units_[u];
                if ((c.flags & kQuad) != 0) {
                    line.ascent = std::max(line.ascent, advances_[u]);
                    any = true;
                } else if ((c.flags & kSized) != 0 && c.style != lastStyle) {
                    // A run of one style sets the line's extent once.
                    const StyleMetrics& m = metrics_[c.style];
                    line.ascent = std::max(line.ascent, m.ascent);
                    line.descent = std::max(line.descent, m.descent);
                    lastStyle = c.style;
                    any = true;
                }
            }
        }
        if (!any) {
            const float cs = static_cast<float>(size) / static_cast<float>(s.font->unitsPerEm());
            line.ascent = static_cast<float>(s.font->ascender()) * cs;
            line.descent = -static_cast<float>(s.font->descender()) * cs;
        }
        layoutLines_.push_back(line);
    };
    // Held in registers: ending a line stores to memory these never change with.
    const Unit* const units = n > 0 ? &units_[0] : nullptr;
    float* const advances = advances_.data();
    const StyleMetrics* const metrics = metrics_.data();
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const Unit& c = units[u];
        const StyleMetrics& m = metrics[c.style];
        float a = 0;
        if ((c.flags & kQuad) != 0) {
            a = c.advance > 0 ? c.advance : m.size;
        } else {
            a = c.advance * m.scale;
            if (m.bold && (c.flags & kBoldable) != 0) {
                a += m.boldExtra;
            }
        }
        advances[u] = a;
        if (wrap && a > 0 && x > 0 && x + a > width + kSlack && (c.flags & kSpace) == 0) {
            const bool atOpportunity = lastOpportunity >= lineStart;
            int breakAt = atOpportunity ? lastOpportunity + 1 : i;
            // Tags between the last word and the next stay behind on the line they close.
            while (breakAt < i && (units[static_cast<std::size_t>(breakAt)].flags & kTag) != 0) {
                ++breakAt;
            }
            endLine(breakAt, atOpportunity ? inkAtOpportunity : inkX);
            lineStart = breakAt;
            x = 0;
            inkX = 0;
            for (int k = breakAt; k < i; ++k) {
                x += advances[static_cast<std::size_t>(k)];
                if ((units[static_cast<std::size_t>(k)].flags & kInk) != 0) {
                    inkX = x;
                }
            }
        }
        x += a;
        if ((c.flags & kInk) != 0) {
            inkX = x;
        }
        if ((c.flags & kMustBreak) != 0) {
            endLine(i + 1, inkX);
            lineStart = i + 1;
            x = 0;
            inkX = 0;
        } else if ((c.flags & kAllowBreak) != 0) {
            lastOpportunity = i;
            inkAtOpportunity = inkX;
        }
    }
    endLine(n, inkX);
}

float TextGenerator::TotalHeight(const TextSettings& s, std::size_t lineCount) const {
    float h = 0;
    for (std::size_t i = 0; i < lineCount && i < layoutLines_.size(); ++i) {
        h += (layoutLines_[i].ascent + layoutLines_[i].descent) * s.lineSpacing;
    }
    return h;
}

bool TextGenerator::Fits(const TextSettings& s, int size) {
    BreakLines(s, size, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.rect.width);
    if (TotalHeight(s, layoutLines_.size()) > s.rect.height + kSlack) {
        return false;
    }
    return std::all_of(layoutLines_.begin(), layoutLines_.end(),
                       [&](const Line& l) { return l.width <= s.rect.width + kSlack; });
}

bool TextGenerator::Populate(std::string_view text, const TextSettings& s, GlyphAtlas* atlas) {
    chars_.clear();
    count_ = 0;
    shownEnd_ = 0;
    pens_.clear();
    lines_.clear();
    links_.clear();
    extents_ = {};
    if (s.font == nullptr) {
        return false;
    }
    Prepare(text, s);
    int size = std::max(1, s.fontSize);
    if (s.resizeTextForBestFit) {
        // The largest size that fits, by bisection; the minimum when none does.
        int lo = std::max(1, s.resizeTextMinSize);
        int hi = std::max(lo, s.resizeTextMaxSize);
        size = lo;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Fits(s, mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    sizeUsed_ = size;
    BreakLines(s, size, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.rect.width);
    Place(s, atlas);
    return true;
}

void TextGenerator::FetchGlyphs(const TextSettings& s, std::size_t end, GlyphAtlas& atlas) {
    // Once per distinct glyph; only those of shown characters when lines are cut off.
    // Texture coordinates are left in pixels until the atlas has its final size.
    std::vector<char> wanted;
    if (end < units_.size()) {
        wanted.assign(distinct_.size(), 0);
        for (std::size_t u = 0; u < end; ++u) {
            if (units_[u].glyph >= 0) {
                wanted[static_cast<std::size_t>(units_[u].glyph)] = 1;
            }
        }
    }
    glyphs_.assign(distinct_.size() + 1, QuadGlyph{});
    const auto take = [](const AtlasGlyph* g, QuadGlyph& out) {
        if (g == nullptr || g->rect.empty()) {
            return;
        }
        out = {static_cast<float>(g->left),
               static_cast<float>(g->top),
               static_cast<float>(g->rect.width),
               static_cast<float>(g->rect.height),
               static_cast<float>(g->rect.x),
               static_cast<float>(g->rect.y),
               static_cast<float>(g->rect.x + g->rect.width),
               static_cast<float>(g->rect.y + g->rect.height)};
    };
    if (!wanted.empty()) {
        for (std::size_t k = 0; k < distinct_.size(); ++k) {
            if (wanted[k] != 0) {
                const StyleMetrics& m = metrics_[distinct_[k].style];
                take(atlas.Find(*s.font, distinct_[k].glyph, m.pixelSize, m.style), glyphs_[k + 1]);
            }
        }
        return;
    }
    // All of them, in runs of one style: one table lookup each.
    for (std::size_t from = 0; from < distinct_.size();) {
        const std::uint16_t style = distinct_[from].style;
        std::size_t to = from + 1;
        while (to < distinct_.size() && distinct_[to].style == style) {
            ++to;
        }
        const StyleMetrics& m = metrics_[style];
        const DistinctGlyph* ids = distinct_.data() + from;
        QuadGlyph* out = glyphs_.data() + 1 + from;
        atlas.FindEach(
            *s.font, m.pixelSize, m.style, to - from, [ids](std::size_t k) { return ids[k].glyph; },
            [&](std::size_t k, const AtlasGlyph* g) { take(g, out[k]); });
        from = to;
    }
}

void TextGenerator::Place(const TextSettings& s, GlyphAtlas* atlas) {
    const std::size_t n = units_.size();
    const int row = static_cast<int>(s.alignment) / 3;
    const int col = static_cast<int>(s.alignment) % 3;

    std::size_t shownLines = layoutLines_.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        shownLines = 0;
        for (const Line& l : layoutLines_) {
            h += (l.ascent + l.descent) * s.lineSpacing;
            if (h > s.rect.height + kSlack) {
                break;
            }
            ++shownLines;
        }
    }
    // Lines cover the text in order, so the shown ones are the code units before this.
    const std::size_t shownEnd =
        shownLines > 0 ? static_cast<std::size_t>(layoutLines_[shownLines - 1].end) : 0;
    const float total = TotalHeight(s, shownLines);
    float top = s.rect.yMax();
    if (row == 1) {
        top = s.rect.yMax() - (s.rect.height - total) / 2;
    } else if (row == 2) {
        top = s.rect.yMin() + total;
    }

    // The glyphs first, so the atlas has its final size when coordinates are taken;
    // without an atlas nothing has ink.
    if (atlas == nullptr) {
        glyphs_.assign(distinct_.size() + 1, QuadGlyph{});
    } else {
        const std::uint64_t page = atlas->page();
        FetchGlyphs(s, shownEnd, *atlas);
        if (atlas->page() != page) {
            FetchGlyphs(s, shownEnd, *atlas);  // a new page dropped the glyphs fetched before it
        }
    }

    // The quads are left to ForEachQuad: here only where each shown line's pen starts.
    styleColors_.resize(parsed_.styles.size());
    for (std::size_t k = 0; k < styleColors_.size(); ++k) {
        const CharStyle& cs = parsed_.styles[k];
        styleColors_[k] =
            cs.hasColor ? math::Color{cs.color.r, cs.color.g, cs.color.b, cs.color.a * s.color.a}
                        : s.color;
    }
    const int texW = atlas != nullptr ? atlas->texture().width : 1;
    const int texH = atlas != nullptr ? atlas->texture().height : 1;
    // The atlas is stored top row first and uploaded bottom row first, like every
    // texture: v runs up from its bottom row.
    if (std::has_single_bit(static_cast<unsigned>(texW)) &&
        std::has_single_bit(static_cast<unsigned>(texH))) {
        // A power of two's reciprocal is exact: the same coordinates as dividing, at a
        // fraction of the cost.
        const float sx = 1 / static_cast<float>(texW);
        const float sy = 1 / static_cast<float>(texH);
        for (QuadGlyph& g : glyphs_) {
            g.u0 *= sx;
            g.v0 = 1 - g.v0 * sy;
            g.u1 *= sx;
            g.v1 = 1 - g.v1 * sy;
        }
    } else {
        const auto w = static_cast<float>(texW);
        const auto h = static_cast<float>(texH);
        for (QuadGlyph& g : glyphs_) {
            g.u0 /= w;
            g.v0 = 1 - g.v0 / h;
            g.u1 /= w;
            g.v1 = 1 - g.v1 / h;
        }
    }
    shownEnd_ = shownEnd;
    cutOff_ = {s.rect.xMin(), top};
    count_ = n;
    float lineTop = top;
    float widest = 0;
    lines_.reserve(shownLines);
    pens_.clear();
    pens_.reserve(shownLines);
    for (std::size_t l = 0; l < shownLines; ++l) {
        Line& line = layoutLines_[l];
        // Ink extents against the line's own pen, for alignment by geometry.
        if (s.alignByGeometry && atlas != nullptr) {
            float pen = 0;
            float inkL = std::numeric_limits<float>::max();
            float inkR = std::numeric_limits<float>::lowest();
            for (int i = line.start; i < line.end; ++i) {
                const auto u = static_cast<std::size_t>(i);
                const Unit& c = units_[u];
                if (const QuadGlyph& g = glyphs_[static_cast<std::size_t>(c.glyph + 1)]; g.ink()) {
                    const float x0 = pen + c.xOffset * metrics_[c.style].scale + g.left;
                    inkL = std::min(inkL, x0);
                    inkR = std::max(inkR, x0 + g.width);
                } else if ((c.flags & kQuad) != 0) {
                    inkL = std::min(inkL, pen);
                    inkR = std::max(inkR, pen + advances_[u]);
                }
                pen += advances_[u];
            }
            if (inkR >= inkL) {
                line.inkLeft = inkL;
                line.inkRight = inkR;
            }
        }
        const float from = s.alignByGeometry ? line.inkLeft : 0;
        const float w = s.alignByGeometry ? line.inkRight - line.inkLeft : line.width;
        float x = s.rect.xMin() - from;
        if (col == 1) {
            x += (s.rect.width - w) / 2;
        } else if (col == 2) {
            x += s.rect.width - w;
        }
        widest = std::max(widest, line.width);
        const float height = line.ascent + line.descent;
        lines_.push_back({line.start, height, lineTop});
        pens_.push_back({x, lineTop - line.ascent});
        lineTop -= height * s.lineSpacing;
    }
    extents_ = {widest, total};

    for (const ParsedLink& pl : parsed_.links) {
        LinkInfo link{pl.name, pl.start, pl.end, {}};
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            const int b = std::min(pl.end, layoutLines_[l].end);
            float x0 = std::numeric_limits<float>::max();
            float x1 = std::numeric_limits<float>::lowest();
            float x = pens_[l].x;
            for (int i = layoutLines_[l].start; i < b; ++i) {
                const float adv = advances_[static_cast<std::size_t>(i)];
                if (i >= pl.start && adv > 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + adv);
                }
                x += adv;
            }
            if (x1 > x0) {
                link.boxes.emplace_back(x0, lines_[l].topY - lines_[l].height, x1 - x0,
                                        lines_[l].height);
            }
        }
        links_.push_back(std::move(link));
    }
}

const std::vector<CharacterQuad>& TextGenerator::characters() const {
    if (chars_.size() != count_) {
        chars_.reserve(count_);
        ForEachQuad([this](const CharacterQuad& q) { chars_.push_back(q); });
    }
    return chars_;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextSettings& s) {
    if (s.font == nullptr) {
        return 0;
    }
    Prepare(text, s);
    const int size = std::max(1, s.fontSize);
    BreakLines(s, size, false, 0);
    float w = 0;
    for (const Line& l : layoutLines_) {
        w = std::max(w, l.width);
    }
    return w;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextSettings& s) {
    if (s.font == nullptr) {
        return 0;
    }
    Prepare(text, s);
    const int size = std::max(1, s.fontSize);
    BreakLines(s, size, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.rect.width);
    return TotalHeight(s, layoutLines_.size());
}

int TextGenerator::LineIndexAt(math::Vector2 p) const {
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        if (p.y <= lines_[l].topY && p.y > lines_[l].topY - lines_[l].height) {
            return static_cast<int>(l);
        }
    }
    return -1;
}

int TextGenerator::CharacterIndexAt(math::Vector2 p) const {
    const int l = LineIndexAt(p);
    if (l < 0) {
        return -1;
    }
    const int end = l + 1 < lineCount() ? lines_[static_cast<std::size_t>(l) + 1].startCharIdx
                                        : characterCount();
    for (int i = lines_[static_cast<std::size_t>(l)].startCharIdx; i < end; ++i) {
        const CharacterQuad& q = characters()[static_cast<std::size_t>(i)];
        if (q.shown && q.advance > 0 && p.x >= q.cursorX && p.x < q.cursorX + q.advance) {
            return i;
        }
    }
    return -1;
}

const LinkInfo* TextGenerator::LinkAt(math::Vector2 p) const {
    for (const LinkInfo& link : links_) {
        for (const math::Rect& box : link.boxes) {
            if (box.Contains(p)) {
                return &link;
            }
        }
    }
    return nullptr;
}

}  // namespace platform::text
