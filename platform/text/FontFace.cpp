/*
 * Opens a font's bytes twice, as a FreeType face for drawing and a HarfBuzz font for shaping, both
 * reading the one buffer the object keeps. FromBytes either builds everything or returns null with
 * a reason. Render works in the face's single glyph slot: set the size, load, embolden, slant,
 * rasterize, copy out. Each call overwrites that slot and size, so two renders of one face must
 * not overlap, although the method is const.
 */
#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/text/GlyphLookups.h"

namespace platform::text {

struct FontFace::Ft {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library that made it; the null checks cover an object left half
    // built by a failed load.
    ~Ft() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {
std::atomic<std::uint32_t> nextFaceId{1};
}

std::unique_ptr<FontFace> FontFace::FromBytes(std::vector<std::uint8_t> bytes, std::string& why) {
    std::unique_ptr<FontFace> f(new FontFace());
    // Stored before either library sees them: both keep pointers into this buffer, so it must not
    // change or be resized while the face lives.
    f->bytes_ = std::move(bytes);
    f->ft_ = std::make_unique<Ft>();
    if (FT_Init_FreeType(&f->ft_->library) != 0) {
        why = "FreeType did not start";
        return nullptr;
    }
    if (f->bytes_.empty() ||
        FT_New_Memory_Face(f->ft_->library, f->bytes_.data(),
                           static_cast<FT_Long>(f->bytes_.size()), 0, &f->ft_->face) != 0) {
        why = "not a font FreeType can read";
        return nullptr;
    }
    FT_Face face = f->ft_->face;
    // Render needs outlines, and callers divide by the units per em, so zero is refused here.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        why = "not a scalable font";
        return nullptr;
    }
    f->unitsPerEm_ = face->units_per_EM;
    f->ascender_ = face->ascender;
    f->descender_ = face->descender;
    f->glyphCount_ = face->num_glyphs > 0 ? static_cast<std::uint32_t>(face->num_glyphs) : 0;
    // HarfBuzz reads the same bytes with its own tables, at design units, so shaping
    // does not depend on the size FreeType was last set to.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(f->bytes_.data()),
                                     static_cast<unsigned>(f->bytes_.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    // HarfBuzz counts references: the face holds the blob and the font holds the face, so the
    // local references can go at once.
    hb_blob_destroy(blob);
    f->hbFont_ = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_font_set_scale(f->hbFont_, f->unitsPerEm_, f->unitsPerEm_);
    f->lookups_ = std::make_unique<GlyphLookups>(f->hbFont_, f->glyphCount_);
    f->glyphTable_ = std::make_unique<GlyphIndexTable>(std::min(f->glyphCount_, 0x10000u));
    f->id_ = nextFaceId.fetch_add(1);
    return f;
}

FontFace::~FontFace() {
    lookups_.reset();  // a font over hbFont_
    if (hbFont_ != nullptr) {
        hb_font_destroy(hbFont_);
    }
}

hb_font_t* FontFace::shapingFont() const {
    return lookups_->font();
}

bool FontFace::hasGlyph(char32_t c) const {
    return FT_Get_Char_Index(ft_->face, c) != 0;
}

// Never below one pixel: size 12 gives 1, size 48 gives 2.
float FontFace::BoldExtra(int pixelSize) {
    return std::max(1.0f, static_cast<float>(pixelSize) / 24.0f);
}

GlyphBitmap FontFace::Render(std::uint32_t glyphId, int pixelSize, FontStyle style) const {
    GlyphBitmap out;
    FT_Face face = ft_->face;
    // Embedded bitmaps are skipped because the bold and italic steps below can only reshape an
    // outline.
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, glyphId, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return out;
    }
    FT_Outline* outline = &face->glyph->outline;
    if (IsBold(style)) {
        // Outline coordinates are in 64ths of a pixel, so size 48 passes a strength of 128.
        FT_Outline_Embolden(outline, static_cast<FT_Pos>(BoldExtra(pixelSize) * 64));
    }
    if (IsItalic(style)) {
        // x += 0.2 y: the usual oblique slant, about 11 degrees.
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return out;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer lie pitch bytes apart, which can exceed the width; the copy
        // packs them with no gaps.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy_n(row, out.width,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

}  // namespace platform::text
