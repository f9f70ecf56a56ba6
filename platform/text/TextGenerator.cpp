#include "platform/text/TextGenerator.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/LineBreaks.h"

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

}  // namespace

void TextGenerator::Prepare(std::string_view text, const TextSettings& s) {
    if (text == text_ && s.richText == rich_ && s.font->id() == faceId_ && !breaks_.empty()) {
        return;
    }
    text_.assign(text);
    rich_ = s.richText;
    faceId_ = s.font->id();
    parsed_ = ParseRichText(text, s.richText);
    shaped_ = Shape(*s.font, parsed_);

    // Break opportunities over what takes room: tags left out, a <quad/> as an object.
    const std::size_t n = parsed_.chars.size();
    std::vector<char32_t> units;
    std::vector<std::uint32_t> at;  // unit -> code unit, once some are left out
    bool gapped = false;
    units.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ParsedChar& c = parsed_.chars[i];
        char32_t u = c.code;
        if (c.quad) {
            u = 0xFFFC;
        } else if (c.markup || c.code == 0) {
            if (!gapped) {
                gapped = true;
                at.reserve(n);
                for (std::size_t k = 0; k < units.size(); ++k) {
                    at.push_back(static_cast<std::uint32_t>(k));
                }
            }
            continue;
        }
        if (gapped) {
            at.push_back(static_cast<std::uint32_t>(i));
        }
        units.push_back(u);
    }
    if (units.empty()) {
        breaks_.assign(n + 1, LINEBREAK_NOBREAK);  // never empty once prepared
        return;
    }
    std::vector<char> brks = LineBreaks(units);
    // The end of the text is no line break unless a line-end character is there.
    if (!IsLineEnd(units.back())) {
        brks.back() = LINEBREAK_NOBREAK;
    }
    if (!gapped) {
        breaks_ = std::move(brks);
        breaks_.push_back(LINEBREAK_NOBREAK);
    } else {
        breaks_.assign(n + 1, LINEBREAK_NOBREAK);
        for (std::size_t k = 0; k < units.size(); ++k) {
            breaks_[at[k]] = brks[k];
        }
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

void TextGenerator::Advances(const TextSettings& s, int size) {
    Metrics(s, size);
    const std::size_t n = parsed_.chars.size();
    advances_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ParsedChar& c = parsed_.chars[i];
        const StyleMetrics& m = metrics_[c.style];
        float a = 0;
        if (c.quad) {
            a = c.quadSize > 0 ? c.quadSize : m.size;
        } else if (!c.markup && c.code != 0 && !IsLineEnd(c.code)) {
            a = shaped_[i].advance * m.scale;
            if (m.bold && shaped_[i].glyph != 0 && !IsSpace(c.code)) {
                a += m.boldExtra;
            }
        }
        advances_[i] = a;
    }
}

void TextGenerator::BreakLines(const TextSettings& s, int size, bool wrap, float width) {
    layoutLines_.clear();
    const int n = static_cast<int>(parsed_.chars.size());
    int lineStart = 0;
    float x = 0;
    int lastOpportunity = -1;
    auto endLine = [&](int end) {
        Line line{lineStart, end, 0, 0, 0, 0, 0};
        int lastInk = end;  // trailing spaces and line ends do not count
        while (lastInk > lineStart) {
            const ParsedChar& c = parsed_.chars[static_cast<std::size_t>(lastInk - 1)];
            if (!(c.markup && !c.quad) && !IsSpace(c.code) && c.code != 0) {
                break;
            }
            --lastInk;
        }
        bool any = false;
        int lastStyle = -1;
        for (int i = lineStart; i < end; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const ParsedChar& c = parsed_.chars[u];
            if (i < lastInk) {
                line.width += advances_[u];
            }
            if (c.quad) {
                line.ascent = std::max(line.ascent, advances_[u]);
                any = true;
            } else if (!c.markup && c.code != 0 && c.style != lastStyle) {
                // A run of one style sets the line's extent once.
                const StyleMetrics& m = metrics_[c.style];
                line.ascent = std::max(line.ascent, m.ascent);
                line.descent = std::max(line.descent, m.descent);
                lastStyle = c.style;
                any = true;
            }
        }
        if (!any) {
            const float cs = static_cast<float>(size) / static_cast<float>(s.font->unitsPerEm());
            line.ascent = static_cast<float>(s.font->ascender()) * cs;
            line.descent = -static_cast<float>(s.font->descender()) * cs;
        }
        line.inkRight = line.width;
        layoutLines_.push_back(line);
    };
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const float a = advances_[u];
        if (wrap && a > 0 && x > 0 && x + a > width + kSlack && !IsSpace(parsed_.chars[u].code)) {
            int breakAt = lastOpportunity >= lineStart ? lastOpportunity + 1 : i;
            // Tags between the last word and the next stay behind on the line they close.
            while (breakAt < i && parsed_.chars[static_cast<std::size_t>(breakAt)].markup &&
                   !parsed_.chars[static_cast<std::size_t>(breakAt)].quad) {
                ++breakAt;
            }
            endLine(breakAt);
            lineStart = breakAt;
            x = 0;
            for (int k = breakAt; k < i; ++k) {
                x += advances_[static_cast<std::size_t>(k)];
            }
        }
        x += a;
        const char b = breaks_[u];
        if (b == LINEBREAK_MUSTBREAK) {
            endLine(i + 1);
            lineStart = i + 1;
            x = 0;
        } else if (b == LINEBREAK_ALLOWBREAK) {
            lastOpportunity = i;
        }
    }
    endLine(n);
}

float TextGenerator::TotalHeight(const TextSettings& s, std::size_t lineCount) const {
    float h = 0;
    for (std::size_t i = 0; i < lineCount && i < layoutLines_.size(); ++i) {
        h += (layoutLines_[i].ascent + layoutLines_[i].descent) * s.lineSpacing;
    }
    return h;
}

bool TextGenerator::Fits(const TextSettings& s, int size) {
    Advances(s, size);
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
    Advances(s, size);
    BreakLines(s, size, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.rect.width);
    Place(s, atlas);
    return true;
}

void TextGenerator::FetchGlyphs(const TextSettings& s, std::size_t end, GlyphAtlas& atlas) {
    // Each distinct glyph (with its size and style) is asked of the atlas once: a small
    // direct-mapped table by glyph id in front of it, the answers kept in atlasGlyphs_.
    // Glyph ids are 16-bit in a font; with the style's index that is one word, and a
    // table this small stays in the fastest cache.
    struct Entry {
        std::uint32_t key;
        std::int32_t index;
    };
    constexpr std::size_t kEntries = 4096;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // glyph 0xFFFF is never a font's
    std::vector<Entry> cache(kEntries, Entry{kEmpty, -1});
    atlasGlyphs_.clear();
    glyphOf_.assign(parsed_.chars.size(), -1);
    auto fetch = [&](std::uint32_t glyph, const StyleMetrics& m) {
        const AtlasGlyph* g = atlas.Find(*s.font, glyph, m.pixelSize, m.style);
        if (g == nullptr || g->rect.empty()) {
            return -1;
        }
        atlasGlyphs_.push_back(*g);
        return static_cast<std::int32_t>(atlasGlyphs_.size() - 1);
    };
    for (std::size_t u = 0; u < end; ++u) {
        const ParsedChar& c = parsed_.chars[u];
        const std::uint32_t glyph = shaped_[u].glyph;
        if (c.markup || glyph == 0 || IsSpace(c.code)) {
            continue;
        }
        const StyleMetrics& m = metrics_[c.style];
        if (glyph >= 0xFFFF) {
            glyphOf_[u] = fetch(glyph, m);
            continue;
        }
        const std::uint32_t key = glyph | (static_cast<std::uint32_t>(c.style) << 16);
        Entry& e = cache[(glyph + static_cast<std::uint32_t>(c.style) * 61u) & (kEntries - 1)];
        if (e.key != key) {
            e.key = key;
            e.index = fetch(glyph, m);
        }
        glyphOf_[u] = e.index;
    }
}

void TextGenerator::Place(const TextSettings& s, GlyphAtlas* atlas) {
    const std::size_t n = parsed_.chars.size();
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

    // The glyphs first, so the atlas has its final size when coordinates are taken.
    atlasGlyphs_.clear();
    glyphOf_.clear();
    if (atlas != nullptr) {
        const std::uint64_t page = atlas->page();
        FetchGlyphs(s, shownEnd, *atlas);
        if (atlas->page() != page) {
            FetchGlyphs(s, shownEnd, *atlas);  // a new page dropped the glyphs fetched before it
        }
    }
    const auto glyphAt = [&](std::size_t u) -> const AtlasGlyph* {
        if (glyphOf_.empty() || glyphOf_[u] < 0) {
            return nullptr;
        }
        return &atlasGlyphs_[static_cast<std::size_t>(glyphOf_[u])];
    };

    // The quads are left to ForEachQuad: here only where each shown line's pen starts.
    styleColors_.resize(parsed_.styles.size());
    for (std::size_t k = 0; k < styleColors_.size(); ++k) {
        const CharStyle& cs = parsed_.styles[k];
        styleColors_[k] =
            cs.hasColor ? math::Color{cs.color.r, cs.color.g, cs.color.b, cs.color.a * s.color.a}
                        : s.color;
    }
    const float texW = atlas != nullptr ? static_cast<float>(atlas->texture().width) : 1;
    const float texH = atlas != nullptr ? static_cast<float>(atlas->texture().height) : 1;
    // The atlas is stored top row first and uploaded bottom row first, like every
    // texture: v runs up from its bottom row.
    glyphs_.resize(atlasGlyphs_.size());
    for (std::size_t k = 0; k < glyphs_.size(); ++k) {
        const AtlasGlyph& g = atlasGlyphs_[k];
        glyphs_[k] = {static_cast<float>(g.left),
                      static_cast<float>(g.top),
                      static_cast<float>(g.rect.width),
                      static_cast<float>(g.rect.height),
                      static_cast<float>(g.rect.x) / texW,
                      1 - static_cast<float>(g.rect.y) / texH,
                      static_cast<float>(g.rect.x + g.rect.width) / texW,
                      1 - static_cast<float>(g.rect.y + g.rect.height) / texH};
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
                if (const AtlasGlyph* g = glyphAt(u)) {
                    const float x0 = pen +
                                     shaped_[u].xOffset * metrics_[parsed_.chars[u].style].scale +
                                     static_cast<float>(g->left);
                    inkL = std::min(inkL, x0);
                    inkR = std::max(inkR, x0 + static_cast<float>(g->rect.width));
                } else if (parsed_.chars[u].quad) {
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
    Advances(s, size);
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
    Advances(s, size);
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
