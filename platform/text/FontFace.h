#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/text/GlyphIndexTable.h"

struct hb_font_t;

namespace platform::text {

class GlyphLookups;

// Synthetic styles: the face is drawn heavier or slanted when the font has no such face.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr bool IsBold(FontStyle s) {
    return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}
constexpr bool IsItalic(FontStyle s) {
    return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}

// A glyph drawn at a pixel size: a single-channel coverage bitmap (rows top to bottom)
// and where it sits against the pen on the baseline (left and top bearings, y up).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> pixels;
};

// One font's bytes as a FreeType face (drawing) and a HarfBuzz font (shaping). Shaping
// runs at the font's design units, so one shaped run serves every pixel size; the
// caller scales by pixelSize / unitsPerEm().
class FontFace {
  public:
    // Nothing (and a reason) when the bytes are not a font FreeType reads.
    static std::unique_ptr<FontFace> FromBytes(std::vector<std::uint8_t> bytes, std::string& why);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Distinct for every face made in the process, so atlas keys never alias.
    std::uint32_t id() const { return id_; }
    int unitsPerEm() const { return unitsPerEm_; }
    // In design units, y up (descender negative).
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    // Glyph ids run from 0 to one below this.
    std::uint32_t glyphCount() const { return glyphCount_; }
    bool hasGlyph(char32_t c) const;
    // The font layout shapes with: HarfBuzz's own answers, with the character-to-glyph
    // and advance lookups kept per face after their first use.
    hb_font_t* shapingFont() const;
    // HarfBuzz over the font's tables alone, nothing kept: the reference the kept
    // lookups are compared against.
    hb_font_t* plainShapingFont() const { return hbFont_; }

    // The face's glyph table for one layout (glyph ids below min(glyphCount, 65536)),
    // held until the lease goes.
    GlyphIndexTable::Lease LeaseGlyphTable() const { return {*glyphTable_, glyphTableBusy_}; }

    // Draws a glyph; bold thickens the outline, italic slants it. An empty bitmap for a
    // glyph without ink (a space) or one FreeType cannot load.
    GlyphBitmap Render(std::uint32_t glyphId, int pixelSize, FontStyle style) const;
    // How much wider synthetic bold makes each glyph, in pixels.
    static float BoldExtra(int pixelSize);

  private:
    FontFace() = default;
    struct Ft;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<Ft> ft_;
    hb_font_t* hbFont_ = nullptr;
    std::unique_ptr<GlyphLookups> lookups_;  // over hbFont_
    // Scratch for layouts, kept so none clears a table as large as the font.
    std::unique_ptr<GlyphIndexTable> glyphTable_;
    mutable std::atomic<bool> glyphTableBusy_{false};
    std::uint32_t id_ = 0;
    int unitsPerEm_ = 1000;
    int ascender_ = 800;
    int descender_ = -200;
    std::uint32_t glyphCount_ = 0;
};

}  // namespace platform::text
