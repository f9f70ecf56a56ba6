#pragma once

#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/FontFace.h"

namespace platform::text {

// A code unit after shaping, in the face's design units: the glyph drawn for it (0 for
// none: a mark folded into its base) and how far it moves the pen.
struct ShapedChar {
    std::uint32_t glyph = 0;
    float advance = 0;
    float xOffset = 0;
    float yOffset = 0;
};

// Shapes text with HarfBuzz as it is read: each character goes straight into the
// shaping buffer with its code unit as its cluster, in runs of one script (Latin, Han,
// ...), so each run gets its script's shaping; neutral characters (spaces, digits,
// punctuation) join the run they stand in. Ligatures are off: every character keeps a
// glyph of its own, so each has a quad. Glyphs beyond a cluster's characters fold their
// advance into it.
//
// Every character added comes back once, when its run is shaped, as
// out(std::uint32_t unit, const ShapedChar&).
class Shaper {
  public:
    // capacity: about how many characters the text has, so the buffer grows once.
    Shaper(const FontFace& face, std::size_t capacity);

    // The next character; one of another script ends the run before it.
    template <class Out>
    [[gnu::always_inline]] void Add(char32_t code, std::uint32_t unit, Out& out);
    // Add for n characters of one script (not a neutral one) at units first, first + 1, ...
    template <class Out>
    void AddRun(hb_script_t script, const char32_t* codes, std::uint32_t first, std::size_t n,
                Out& out);
    // Shapes the characters added since the last run ended.
    template <class Out>
    void EndRun(Out& out);

  private:
    struct BufferDeleter {
        void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
    };
    static bool IsNeutral(hb_script_t s) {
        return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    }
    hb_script_t ScriptOf(char32_t c) const;
    // Room for more of the run; false when the buffer cannot grow.
    bool Grow();
    // Shapes the run; true when every character got one glyph of its own, in order.
    bool ShapeRun(const hb_glyph_info_t*& info, const hb_glyph_position_t*& pos);
    // The run's glyphs to its characters when they are not one to one.
    void Distribute(const hb_glyph_info_t* info, const hb_glyph_position_t* pos, unsigned count);

    const FontFace& face_;
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer_;
    hb_unicode_funcs_t* ucd_;
    // The run's characters are written straight into the buffer's entries: room_ of
    // them are set up (zeroed), len_ used.
    hb_glyph_info_t* info_ = nullptr;
    unsigned capacity_;
    unsigned room_ = 0;
    unsigned len_ = 0;
    hb_script_t script_ = HB_SCRIPT_COMMON;
    std::vector<std::uint32_t> clusters_;  // the run's units, to match glyphs against
    std::vector<ShapedChar> spread_;       // per character of a run not one to one
};

template <class Out>
inline void Shaper::Add(char32_t code, std::uint32_t unit, Out& out) {
    // Han, the most common, without the Unicode tables.
    const hb_script_t s = code >= 0x4E00 && code <= 0x9FFF ? HB_SCRIPT_HAN : ScriptOf(code);
    if (s != script_ && !IsNeutral(s)) {
        if (!IsNeutral(script_)) {
            EndRun(out);
        }
        script_ = s;
    }
    if (len_ == room_ && !Grow()) {
        out(unit, ShapedChar{});  // out of memory: the character draws nothing
        return;
    }
    const unsigned at = len_;
    hb_glyph_info_t& g = info_[at];
    g.codepoint = code;
    g.cluster = unit;
    clusters_[at] = unit;
    len_ = at + 1;
}

template <class Out>
void Shaper::AddRun(hb_script_t script, const char32_t* codes, std::uint32_t first, std::size_t n,
                    Out& out) {
    if (n == 0) {
        return;
    }
    if (script != script_) {
        if (!IsNeutral(script_)) {
            EndRun(out);
        }
        script_ = script;
    }
    for (std::size_t k = 0; k < n;) {
        if (len_ == room_ && !Grow()) {
            out(first + static_cast<std::uint32_t>(k), ShapedChar{});  // as Add
            ++k;
            continue;
        }
        const std::size_t m = std::min<std::size_t>(n - k, room_ - len_);
        hb_glyph_info_t* info = info_ + len_;
        std::uint32_t* clusters = clusters_.data() + len_;
        for (std::size_t j = 0; j < m; ++j) {
            const auto unit = first + static_cast<std::uint32_t>(k + j);
            info[j].codepoint = codes[k + j];
            info[j].cluster = unit;
            clusters[j] = unit;
        }
        len_ += m;
        k += m;
    }
}

template <class Out>
void Shaper::EndRun(Out& out) {
    if (len_ == 0) {
        script_ = HB_SCRIPT_COMMON;
        return;
    }
    const hb_glyph_info_t* info = nullptr;
    const hb_glyph_position_t* pos = nullptr;
    const unsigned count = len_;
    if (ShapeRun(info, pos)) {
        for (unsigned g = 0; g < count; ++g) {
            out(info[g].cluster, ShapedChar{info[g].codepoint, static_cast<float>(pos[g].x_advance),
                                            static_cast<float>(pos[g].x_offset),
                                            static_cast<float>(pos[g].y_offset)});
        }
    } else {
        for (unsigned k = 0; k < count; ++k) {
            out(clusters_[k], spread_[k]);
        }
    }
    len_ = 0;
    room_ = 0;
    info_ = nullptr;
    script_ = HB_SCRIPT_COMMON;
}

}  // namespace platform::text
