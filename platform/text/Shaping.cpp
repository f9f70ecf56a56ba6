#include "platform/text/Shaping.h"

#include <hb.h>

#include <memory>

namespace platform::text {

namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

bool IsNeutral(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// The script of a character; the common ranges answered without the Unicode tables.
hb_script_t ScriptOf(hb_unicode_funcs_t* ucd, char32_t c) {
    if (c >= 0x4E00 && c <= 0x9FFF) {
        return HB_SCRIPT_HAN;
    }
    if (c < 0x80) {
        const bool letter = (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
        return letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
    }
    return hb_unicode_script(ucd, c);
}

bool Shapeable(const ParsedChar& c) {
    return !c.markup && c.code != 0 && c.code != U'\n' && c.code != U'\r';
}

}  // namespace

std::vector<ShapedChar> Shape(const FontFace& face, const ParsedText& text) {
    const std::size_t n = text.chars.size();
    std::vector<ShapedChar> out(n);
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_unicode_funcs_t* ucd = hb_unicode_funcs_get_default();
    static const hb_feature_t kFeatures[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    // Written by index, at most one entry per code unit: no growth checks per character.
    std::vector<hb_codepoint_t> run(n);
    std::vector<std::uint32_t> unitOf(n);  // run index -> code unit
    const ParsedChar* chars = text.chars.data();
    std::size_t i = 0;
    while (i < n) {
        if (!Shapeable(chars[i])) {
            ++i;
            continue;
        }
        // One run: shapeable characters of one script; markup inside is skipped over.
        std::size_t count = 0;
        hb_script_t script = HB_SCRIPT_COMMON;
        std::size_t j = i;
        for (; j < n; ++j) {
            const ParsedChar& c = chars[j];
            hb_script_t s = HB_SCRIPT_HAN;
            if (c.markup || c.code < 0x4E00 || c.code > 0x9FFF) {  // else Han, the most common
                if (c.markup || c.code == 0) {
                    if (c.quad) {
                        break;
                    }
                    continue;
                }
                if (!Shapeable(c)) {
                    break;
                }
                s = ScriptOf(ucd, c.code);
            }
            if (s != script && !IsNeutral(s)) {
                if (IsNeutral(script)) {
                    script = s;
                } else {
                    break;
                }
            }
            run[count] = c.code;
            unitOf[count] = static_cast<std::uint32_t>(j);
            ++count;
        }
        if (count == 0) {
            i = j + 1;
            continue;
        }
        hb_buffer_t* b = buffer.get();
        hb_buffer_clear_contents(b);
        hb_buffer_pre_allocate(b, static_cast<unsigned>(count));
        hb_buffer_add_codepoints(b, run.data(), static_cast<int>(count), 0,
                                 static_cast<int>(count));
        hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_set_script(b, IsNeutral(script) ? HB_SCRIPT_LATIN : script);
        hb_buffer_set_direction(b, hb_script_get_horizontal_direction(hb_buffer_get_script(b)));
        hb_buffer_guess_segment_properties(b);
        hb_shape(face.shapingFont(), b, kFeatures, 3);
        unsigned glyphs = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &glyphs);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &glyphs);
        // One glyph per character in order, the common case: each goes to its own,
        // copied while checking, and undone when a glyph turns out otherwise.
        bool oneToOne = glyphs == count;
        for (unsigned g = 0; oneToOne && g < glyphs; ++g) {
            oneToOne = info[g].cluster == g;
            ShapedChar& sc = out[unitOf[g]];
            sc.glyph = info[g].codepoint;
            sc.advance = static_cast<float>(pos[g].x_advance);
            sc.xOffset = static_cast<float>(pos[g].x_offset);
            sc.yOffset = static_cast<float>(pos[g].y_offset);
        }
        if (oneToOne) {
            i = j;
            continue;
        }
        for (std::size_t k = 0; k < count; ++k) {
            out[unitOf[k]] = ShapedChar{};
        }
        std::size_t last = 0;
        for (unsigned g = 0; g < glyphs; ++g) {
            std::size_t k = info[g].cluster;
            // A further glyph of the same cluster goes to the cluster's next character
            // without one, or else folds its advance into the last.
            const std::size_t clusterEnd = g + 1 < glyphs && info[g + 1].cluster > info[g].cluster
                                               ? info[g + 1].cluster
                                               : count;
            while (k < clusterEnd && out[unitOf[k]].glyph != 0) {
                ++k;
            }
            if (k >= count || k >= clusterEnd) {
                out[unitOf[last]].advance += static_cast<float>(pos[g].x_advance);
                continue;
            }
            ShapedChar& sc = out[unitOf[k]];
            sc.glyph = info[g].codepoint == 0 ? 0 : info[g].codepoint;
            sc.advance += static_cast<float>(pos[g].x_advance);
            sc.xOffset = static_cast<float>(pos[g].x_offset);
            sc.yOffset = static_cast<float>(pos[g].y_offset);
            last = k;
        }
        i = j;
    }
    return out;
}

}  // namespace platform::text
