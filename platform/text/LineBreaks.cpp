#include "platform/text/LineBreaks.h"

#include <linebreak.h>

#include <mutex>

namespace platform::text {

namespace {

// The unified ideographs and their first extension: line-break class ID throughout.
bool IsIdeograph(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Class CL in the line-breaking data, for Chinese as for other languages.
bool IsClosingMark(char32_t c) {
    return c == 0xFF0C || c == 0x3001 || c == 0x3002;
}

// Between two of these no rule looks further than the pair: a break before an ideograph,
// none before a closing mark (no rule before the last one joins CL or ID to ID).
bool Simple(char32_t c) {
    return IsIdeograph(c) || IsClosingMark(c);
}

void InitLineBreaking() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

}  // namespace

std::vector<char> LineBreaks(const std::vector<char32_t>& units) {
    std::vector<char> out(units.size());
    LineBreaks(units.data(), units.size(), out.data());
    return out;
}

void LineBreaks(const char32_t* units, std::size_t n, char* out) {
    if (n == 0) {
        return;
    }
    InitLineBreaking();
    // A character between two simple ones is left out of what the breaker reads: the
    // breaker then sees a simple run as its first and last character, and its answers
    // elsewhere stay the same; answers for simple pairs come from the rule above.
    std::vector<utf32_t> kept;
    std::vector<std::uint32_t> keptAt;
    kept.reserve(n < 64 ? n : n / 4);
    keptAt.reserve(n < 64 ? n : n / 4);
    bool prevSimple = false;
    bool curSimple = Simple(units[0]);
    for (std::size_t k = 0; k < n; ++k) {
        const bool nextSimple = k + 1 < n && Simple(units[k + 1]);
        out[k] = curSimple && nextSimple && IsIdeograph(units[k + 1]) ? LINEBREAK_ALLOWBREAK
                                                                      : LINEBREAK_NOBREAK;
        if (!(prevSimple && curSimple && nextSimple)) {
            kept.push_back(units[k]);
            keptAt.push_back(static_cast<std::uint32_t>(k));
        }
        prevSimple = curSimple;
        curSimple = nextSimple;
    }
    std::vector<char> brks(kept.size());
    set_linebreaks_utf32(kept.data(), kept.size(), "zh", brks.data());
    for (std::size_t j = 0; j < kept.size(); ++j) {
        const std::size_t k = keptAt[j];
        // A simple pair's answer is the rule's; the breaker saw a different neighbour.
        if (!(k + 1 < n && Simple(units[k]) && Simple(units[k + 1]))) {
            out[k] = brks[j];
        }
    }
}

}  // namespace platform::text
