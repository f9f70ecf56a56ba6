/*
 * Builds a HarfBuzz sub-font whose callbacks for nominal glyphs and horizontal advances answer
 * from per-face tables. The constructor marks the entries unknown and hands the object to the font
 * as callback data; the callbacks cast it back and call Glyph or Advance, which ask the parent on
 * a miss and store the answer.
 */
#include "platform/text/GlyphLookups.h"

namespace platform::text {

namespace {

hb_bool_t NominalGlyph(hb_font_t* font, void* data, hb_codepoint_t c, hb_codepoint_t* glyph,
                       void* /*user*/) {
    // The table ends at 0xFFFF, so a larger code point would index past it; the parent is asked
    // each time and nothing is stored.
    if (c >= 0x10000) {
        return hb_font_get_nominal_glyph(hb_font_get_parent(font), c, glyph);
    }
    *glyph = static_cast<GlyphLookups*>(data)->Glyph(c);
    return *glyph != 0;
}

// As HarfBuzz asks: up to the first character without a glyph, which it then looks at
// on its own.
unsigned NominalGlyphs(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* first,
                       unsigned stride, hb_codepoint_t* glyph, unsigned glyphStride,
                       void* /*user*/) {
    auto* lookups = static_cast<GlyphLookups*>(data);
    for (unsigned k = 0; k < count; ++k) {
        const hb_codepoint_t c = *first;
        hb_codepoint_t g = 0;
        if (c < 0x10000) {
            g = lookups->Glyph(c);
        } else if (!hb_font_get_nominal_glyph(hb_font_get_parent(font), c, &g)) {
            g = 0;
        }
        if (g == 0) {
            // The count of characters mapped so far: if the third of five has no glyph, k is 2 and
            // the third output slot stays unwritten.
            return k;
        }
        *glyph = g;
        // Strides are in bytes, not elements, hence the step through a char pointer.
        first =
            reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(first) + stride);
        glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyph) + glyphStride);
    }
    return count;
}

void Advances(hb_font_t* /*font*/, void* data, unsigned count, const hb_codepoint_t* first,
              unsigned stride, hb_position_t* advance, unsigned advanceStride, void* /*user*/) {
    auto* lookups = static_cast<GlyphLookups*>(data);
    for (unsigned k = 0; k < count; ++k) {
        *advance = lookups->Advance(*first);
        first =
            reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(first) + stride);
        advance =
            reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
    }
}

}  // namespace

GlyphLookups::GlyphLookups(hb_font_t* parent, std::uint32_t glyphCount)
    : parent_(parent),
      glyphCount_(glyphCount),
      glyphs_(std::make_unique<std::atomic<std::uint32_t>[]>(kCodePoints)),
      advances_(std::make_unique<std::atomic<std::int32_t>[]>(glyphCount)) {
    // Zero is a real answer in both tables, so entries need a marker of their own to show they
    // were not asked yet.
    for (std::size_t c = 0; c < kCodePoints; ++c) {
        glyphs_[c].store(kUnknownGlyph, std::memory_order_relaxed);
    }
    for (std::uint32_t g = 0; g < glyphCount; ++g) {
        advances_[g].store(kUnknownAdvance, std::memory_order_relaxed);
    }
    // Functions not set here fall through to the parent.
    hb_font_funcs_t* funcs = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(funcs, NominalGlyph, nullptr, nullptr);
    hb_font_funcs_set_nominal_glyphs_func(funcs, NominalGlyphs, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(funcs, Advances, nullptr, nullptr);
    hb_font_funcs_make_immutable(funcs);
    font_ = hb_font_create_sub_font(parent);
    // The font keeps the bare address of this object, with no destroy callback, so it must not be
    // shaped with once the object is gone.
    hb_font_set_funcs(font_, funcs, this, nullptr);
    hb_font_funcs_destroy(funcs);  // the font holds its own reference
}

GlyphLookups::~GlyphLookups() {
    hb_font_destroy(font_);
}

}  // namespace platform::text
