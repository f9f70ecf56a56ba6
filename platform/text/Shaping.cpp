#include "platform/text/Shaping.h"

#include <algorithm>

namespace platform::text {

namespace {

const hb_feature_t kFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// A run's first room: small, so many short runs clear little of the buffer.
constexpr unsigned kFirstRoom = 32;

}  // namespace

Shaper::Shaper(const FontFace& face, std::size_t capacity)
    : face_(face),
      buffer_(hb_buffer_create()),
      ucd_(hb_unicode_funcs_get_default()),
      capacity_(static_cast<unsigned>(std::min<std::size_t>(capacity, std::size_t{1} << 24))) {
    hb_buffer_pre_allocate(buffer_.get(), capacity_);
    clusters_.reserve(capacity_);
}

hb_script_t Shaper::ScriptOf(char32_t c) const {
    if (c < 0x80) {
        const bool letter = (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
        return letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
    }
    return hb_unicode_script(ucd_, c);
}

bool Shaper::Grow() {
    hb_buffer_t* b = buffer_.get();
    if (room_ == 0) {
        hb_buffer_clear_contents(b);  // the last run's glyphs
    }
    // Doubling, but to the capacity first: the buffer was allocated for that.
    unsigned want = room_ == 0 ? kFirstRoom : room_ * 2;
    if (room_ < capacity_ && want > capacity_) {
        want = capacity_;
    }
    // The new entries come zeroed, as characters added one by one would be.
    if (want < room_ || !hb_buffer_set_length(b, want)) {
        return false;
    }
    info_ = hb_buffer_get_glyph_infos(b, nullptr);
    room_ = want;
    if (clusters_.size() < want) {
        clusters_.resize(want);
    }
    return true;
}

bool Shaper::ShapeRun(const hb_glyph_info_t*& info, const hb_glyph_position_t*& pos) {
    hb_buffer_t* b = buffer_.get();
    hb_buffer_set_length(b, len_);  // only what was written
    hb_buffer_set_content_type(b, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_set_script(b, IsNeutral(script_) ? HB_SCRIPT_LATIN : script_);
    hb_buffer_set_direction(b, hb_script_get_horizontal_direction(hb_buffer_get_script(b)));
    hb_buffer_guess_segment_properties(b);
    hb_shape(face_.shapingFont(), b, kFeatures, 3);
    unsigned glyphs = 0;
    info = hb_buffer_get_glyph_infos(b, &glyphs);
    pos = hb_buffer_get_glyph_positions(b, &glyphs);
    // One glyph per character in order, the common case.
    bool oneToOne = glyphs == len_;
    for (unsigned g = 0; oneToOne && g < glyphs; ++g) {
        oneToOne = info[g].cluster == clusters_[g];
    }
    if (!oneToOne) {
        Distribute(info, pos, glyphs);
    }
    return oneToOne;
}

void Shaper::Distribute(const hb_glyph_info_t* info, const hb_glyph_position_t* pos,
                        unsigned count) {
    const auto* first = clusters_.data();
    const auto* end = first + len_;
    // The run's character a cluster starts at.
    const auto indexOf = [&](std::uint32_t cluster) {
        return static_cast<std::size_t>(std::lower_bound(first, end, cluster) - first);
    };
    spread_.assign(len_, ShapedChar{});
    std::size_t last = 0;
    for (unsigned g = 0; g < count; ++g) {
        std::size_t k = indexOf(info[g].cluster);
        // A further glyph of the same cluster goes to the cluster's next character
        // without one, or else folds its advance into the last.
        const std::size_t clusterEnd = g + 1 < count && info[g + 1].cluster > info[g].cluster
                                           ? indexOf(info[g + 1].cluster)
                                           : len_;
        while (k < clusterEnd && spread_[k].glyph != 0) {
            ++k;
        }
        if (k >= len_ || k >= clusterEnd) {
            if (!spread_.empty()) {
                spread_[last].advance += static_cast<float>(pos[g].x_advance);
            }
            continue;
        }
        ShapedChar& sc = spread_[k];
        sc.glyph = info[g].codepoint;
        sc.advance += static_cast<float>(pos[g].x_advance);
        sc.xOffset = static_cast<float>(pos[g].x_offset);
        sc.yOffset = static_cast<float>(pos[g].y_offset);
        last = k;
    }
}

}  // namespace platform::text
