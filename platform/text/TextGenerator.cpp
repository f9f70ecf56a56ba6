#include "platform/text/TextGenerator.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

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

// The unified ideographs and their first extension: line-break class ID throughout.
bool IsIdeograph(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

void InitLineBreaking() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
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
    std::vector<utf32_t> units;
    std::vector<std::size_t> at;
    units.reserve(n);
    at.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ParsedChar& c = parsed_.chars[i];
        if (c.quad) {
            units.push_back(0xFFFC);
        } else if (c.markup || c.code == 0) {
            continue;
        } else {
            units.push_back(c.code);
        }
        at.push_back(i);
    }
    breaks_.assign(n + 1, LINEBREAK_NOBREAK);  // never empty once prepared
    if (!units.empty()) {
        InitLineBreaking();
        // Between two adjacent ideographs a line may always break (they are of class
        // ID, and no rule before the last one joins ID to ID), so the breaker reads each
        // run of them as its first and last: the same answers at the run's edges, the
        // inner ones known. Long Chinese texts then cost the breaker almost nothing.
        std::vector<utf32_t> kept;
        std::vector<std::size_t> keptAt;  // index into units
        kept.reserve(units.size());
        keptAt.reserve(units.size());
        for (std::size_t k = 0; k < units.size(); ++k) {
            const bool inner = k > 0 && k + 1 < units.size() && IsIdeograph(units[k - 1]) &&
                               IsIdeograph(units[k]) && IsIdeograph(units[k + 1]);
            if (!inner) {
                kept.push_back(units[k]);
                keptAt.push_back(k);
            } else {
                breaks_[at[k]] = LINEBREAK_ALLOWBREAK;
            }
        }
        std::vector<char> brks(kept.size());
        set_linebreaks_utf32(kept.data(), kept.size(), "zh", brks.data());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            breaks_[at[keptAt[k]]] = brks[k];
        }
        // The end of the text is no line break unless a line-end character is there.
        if (!IsLineEnd(units.back())) {
            breaks_[at.back()] = LINEBREAK_NOBREAK;
        }
    }
}

float TextGenerator::CharSize(std::size_t i, int base) const {
    const float s = parsed_.StyleOf(parsed_.chars[i]).size;
    return s > 0 ? s : static_cast<float>(base);
}

void TextGenerator::Advances(const TextSettings& s, int size) {
    const std::size_t n = parsed_.chars.size();
    advances_.assign(n, 0);
    const float perUnit = 1.0f / static_cast<float>(s.font->unitsPerEm());
    const bool bold = IsBold(s.fontStyle);
    for (std::size_t i = 0; i < n; ++i) {
        const ParsedChar& c = parsed_.chars[i];
        const float cs = CharSize(i, size);
        if (c.quad) {
            advances_[i] = c.quadSize > 0 ? c.quadSize : cs;
        } else if (!c.markup && c.code != 0 && !IsLineEnd(c.code)) {
            advances_[i] = shaped_[i].advance * cs * perUnit;
            if ((bold || parsed_.StyleOf(c).bold) && shaped_[i].glyph != 0 && !IsSpace(c.code)) {
                advances_[i] += FontFace::BoldExtra(static_cast<int>(cs + 0.5f));
            }
        }
    }
}

void TextGenerator::BreakLines(const TextSettings& s, int size, bool wrap, float width) {
    layoutLines_.clear();
    const int n = static_cast<int>(parsed_.chars.size());
    const float perUnit = 1.0f / static_cast<float>(s.font->unitsPerEm());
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
        for (int i = lineStart; i < end; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const ParsedChar& c = parsed_.chars[u];
            if (i < lastInk) {
                line.width += advances_[u];
            }
            if (c.quad) {
                line.ascent = std::max(line.ascent, advances_[u]);
                any = true;
            } else if (!c.markup && c.code != 0) {
                const float cs = CharSize(u, size) * perUnit;
                line.ascent = std::max(line.ascent, static_cast<float>(s.font->ascender()) * cs);
                line.descent =
                    std::max(line.descent, -static_cast<float>(s.font->descender()) * cs);
                any = true;
            }
        }
        if (!any) {
            const float cs = static_cast<float>(size) * perUnit;
            line.ascent = static_cast<float>(s.font->ascender()) * cs;
            line.descent = -static_cast<float>(s.font->descender()) * cs;
        }
        line.inkRight = line.width;
        layoutLines_.push_back(line);
    };
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const ParsedChar& c = parsed_.chars[u];
        const float a = advances_[u];
        if (wrap && a > 0 && !IsSpace(c.code) && x > 0 && x + a > width + kSlack) {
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
        if (breaks_[u] == LINEBREAK_MUSTBREAK) {
            endLine(i + 1);
            lineStart = i + 1;
            x = 0;
        } else if (breaks_[u] == LINEBREAK_ALLOWBREAK) {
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
    Place(s, size, atlas);
    return true;
}

void TextGenerator::Place(const TextSettings& s, int size, GlyphAtlas* atlas) {
    const std::size_t n = parsed_.chars.size();
    const float perUnit = 1.0f / static_cast<float>(s.font->unitsPerEm());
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
    const float total = TotalHeight(s, shownLines);
    float top = s.rect.yMax();
    if (row == 1) {
        top = s.rect.yMax() - (s.rect.height - total) / 2;
    } else if (row == 2) {
        top = s.rect.yMin() + total;
    }

    // The glyphs first, so the atlas has its final size when coordinates are taken.
    std::vector<AtlasGlyph> glyphs(atlas != nullptr ? n : 0);
    auto fetch = [&] {
        for (std::size_t l = 0; l < shownLines; ++l) {
            for (int i = layoutLines_[l].start; i < layoutLines_[l].end; ++i) {
                const auto u = static_cast<std::size_t>(i);
                const ParsedChar& c = parsed_.chars[u];
                if (c.markup || c.code == 0 || shaped_[u].glyph == 0 || IsSpace(c.code)) {
                    continue;
                }
                FontStyle style = s.fontStyle;
                const CharStyle& cs = parsed_.StyleOf(c);
                if (cs.bold) {
                    style = IsItalic(style) ? FontStyle::BoldAndItalic : FontStyle::Bold;
                }
                if (cs.italic) {
                    style = IsBold(style) ? FontStyle::BoldAndItalic : FontStyle::Italic;
                }
                const int px = std::max(1, static_cast<int>(CharSize(u, size) + 0.5f));
                const AtlasGlyph* g = atlas->Find(*s.font, shaped_[u].glyph, px, style);
                glyphs[u] = g != nullptr ? *g : AtlasGlyph{};
            }
        }
    };
    if (atlas != nullptr) {
        const std::uint64_t page = atlas->page();
        fetch();
        if (atlas->page() != page) {
            fetch();  // a new page dropped the glyphs fetched before it
        }
    }

    chars_.assign(n, CharacterQuad{});
    for (std::size_t i = 0; i < n; ++i) {
        const ParsedChar& c = parsed_.chars[i];
        CharacterQuad& q = chars_[i];
        q.color = s.color;
        if (const CharStyle& cs = parsed_.StyleOf(c); cs.hasColor) {
            q.color = {cs.color.r, cs.color.g, cs.color.b, cs.color.a * s.color.a};
        }
        q.shown = false;
        for (auto& v : q.corners) {
            v = {s.rect.xMin(), top};
        }
    }
    const float texW = atlas != nullptr ? static_cast<float>(atlas->texture().width) : 1;
    const float texH = atlas != nullptr ? static_cast<float>(atlas->texture().height) : 1;
    float lineTop = top;
    float widest = 0;
    for (std::size_t l = 0; l < shownLines; ++l) {
        Line& line = layoutLines_[l];
        // Ink extents against the line's own pen, for alignment by geometry.
        if (s.alignByGeometry && atlas != nullptr) {
            float pen = 0;
            float inkL = std::numeric_limits<float>::max();
            float inkR = std::numeric_limits<float>::lowest();
            for (int i = line.start; i < line.end; ++i) {
                const auto u = static_cast<std::size_t>(i);
                if (!glyphs[u].rect.empty()) {
                    const float x0 = pen + shaped_[u].xOffset * CharSize(u, size) * perUnit +
                                     static_cast<float>(glyphs[u].left);
                    inkL = std::min(inkL, x0);
                    inkR = std::max(inkR, x0 + static_cast<float>(glyphs[u].rect.width));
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
        const float baseline = lineTop - line.ascent;
        lines_.push_back({line.start, height, lineTop});
        for (int i = line.start; i < line.end; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const ParsedChar& c = parsed_.chars[u];
            CharacterQuad& q = chars_[u];
            q.shown = true;
            q.cursorX = x;
            q.advance = advances_[u];
            for (auto& v : q.corners) {
                v = {x, baseline};
            }
            if (c.quad) {
                const float side = advances_[u];
                q.corners[0] = {x, baseline};
                q.corners[1] = {x, baseline + side};
                q.corners[2] = {x + side, baseline + side};
                q.corners[3] = {x + side, baseline};
                q.drawn = true;
                // The tag's other units sit at the square's lower-left corner.
                for (int k = 1; k < c.quadLength && i + k < line.end; ++k) {
                    for (auto& v : chars_[u + static_cast<std::size_t>(k)].corners) {
                        v = {x, baseline};
                    }
                }
            } else if (atlas != nullptr && !glyphs[u].rect.empty()) {
                const AtlasGlyph& g = glyphs[u];
                const float scale = CharSize(u, size) * perUnit;
                const float x0 = x + shaped_[u].xOffset * scale + static_cast<float>(g.left);
                const float y1 = baseline + shaped_[u].yOffset * scale + static_cast<float>(g.top);
                const float x1 = x0 + static_cast<float>(g.rect.width);
                const float y0 = y1 - static_cast<float>(g.rect.height);
                q.corners[0] = {x0, y0};
                q.corners[1] = {x0, y1};
                q.corners[2] = {x1, y1};
                q.corners[3] = {x1, y0};
                const float u0 = static_cast<float>(g.rect.x) / texW;
                const float u1 = static_cast<float>(g.rect.x + g.rect.width) / texW;
                // The atlas is stored top row first and uploaded bottom row first, like
                // every texture: v runs up from its bottom row.
                const float v0 = 1 - static_cast<float>(g.rect.y) / texH;
                const float v1 = 1 - static_cast<float>(g.rect.y + g.rect.height) / texH;
                q.uv[0] = {u0, v1};
                q.uv[1] = {u0, v0};
                q.uv[2] = {u1, v0};
                q.uv[3] = {u1, v1};
                q.drawn = true;
            }
            x += advances_[u];
        }
        lineTop -= height * s.lineSpacing;
    }
    // A quad tag's other units were set above; keep them off the pen they were given.
    extents_ = {widest, total};

    for (const ParsedLink& pl : parsed_.links) {
        LinkInfo link{pl.name, pl.start, pl.end, {}};
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            const int a = std::max(pl.start, layoutLines_[l].start);
            const int b = std::min(pl.end, layoutLines_[l].end);
            float x0 = std::numeric_limits<float>::max();
            float x1 = std::numeric_limits<float>::lowest();
            for (int i = a; i < b; ++i) {
                const CharacterQuad& q = chars_[static_cast<std::size_t>(i)];
                if (q.advance > 0) {
                    x0 = std::min(x0, q.cursorX);
                    x1 = std::max(x1, q.cursorX + q.advance);
                }
            }
            if (x1 > x0) {
                link.boxes.emplace_back(x0, lines_[l].topY - lines_[l].height, x1 - x0,
                                        lines_[l].height);
            }
        }
        links_.push_back(std::move(link));
    }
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
        const CharacterQuad& q = chars_[static_cast<std::size_t>(i)];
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
