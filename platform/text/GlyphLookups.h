#pragma once

#include <hb.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::text {

// A HarfBuzz font over another that answers the two questions shaping asks of every
// character, which glyph a code point maps to and how far a glyph advances, from
// tables kept per face and filled on first use; everything else (marks, extents,
// variation selectors, characters outside the BMP) goes to the font below. The answers
// are the lower font's, so shaping through either gives the same glyphs and positions;
// only the lookups in the font's own tables are skipped after the first time.
//
// Safe to shape with from several threads: an entry is filled with the answer the
// lower font gives every time, so a race writes the same value twice.
class GlyphLookups {
  public:
    // parent is referenced, not taken: it must outlive this. Its scale is the new font's.
    GlyphLookups(hb_font_t* parent, std::uint32_t glyphCount);
    ~GlyphLookups();
    GlyphLookups(const GlyphLookups&) = delete;
    GlyphLookups& operator=(const GlyphLookups&) = delete;

    hb_font_t* font() const { return font_; }

    // The glyph of a BMP code point (0: none), as the lower font answers.
    std::uint32_t Glyph(char32_t c);
    // A glyph's horizontal advance in the font's scale, as the lower font answers.
    std::int32_t Advance(std::uint32_t glyph);

  private:
    static constexpr std::uint32_t kUnknownGlyph = 0xFFFFFFFFu;
    static constexpr std::int32_t kUnknownAdvance = INT32_MIN;
    static constexpr std::size_t kCodePoints = 0x10000;

    hb_font_t* parent_;
    hb_font_t* font_ = nullptr;
    std::uint32_t glyphCount_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> glyphs_;   // by BMP code point
    std::unique_ptr<std::atomic<std::int32_t>[]> advances_;  // by glyph id
};

inline std::uint32_t GlyphLookups::Glyph(char32_t c) {
    std::uint32_t g = glyphs_[c].load(std::memory_order_relaxed);
    if (g == kUnknownGlyph) [[unlikely]] {
        hb_codepoint_t found = 0;
        if (!hb_font_get_nominal_glyph(parent_, c, &found)) {
            found = 0;
        }
        g = found;
        glyphs_[c].store(g, std::memory_order_relaxed);
    }
    return g;
}

inline std::int32_t GlyphLookups::Advance(std::uint32_t glyph) {
    if (glyph >= glyphCount_) [[unlikely]] {
        return hb_font_get_glyph_h_advance(parent_, glyph);
    }
    std::int32_t a = advances_[glyph].load(std::memory_order_relaxed);
    if (a == kUnknownAdvance) [[unlikely]] {
        a = hb_font_get_glyph_h_advance(parent_, glyph);
        advances_[glyph].store(a, std::memory_order_relaxed);
    }
    return a;
}

}  // namespace platform::text
