/*
 * Gives the break answer after each character by running the text through a LineBreakFeed. Add
 * answers simple pairs at once and keeps the other characters; Finish runs libunibreak over those
 * kept.
 */
#include "platform/text/LineBreaks.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>

namespace platform::text {

// The header writes these answers as bare 1 and 2, so another numbering must stop the build.
static_assert(LINEBREAK_MUSTBREAK == 0 && LINEBREAK_ALLOWBREAK == 1 && LINEBREAK_NOBREAK == 2);

namespace {

void InitLineBreaking() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

}  // namespace

void LineBreakFeed::Keep(char32_t c, std::uint32_t unit, bool simplePair) {
    kept_.push_back(c);
    // The flag shares the word with the unit, so units must stay below 0x80000000.
    keptAt_.push_back(unit | (simplePair ? kPairBit : 0u));
}

const std::vector<char>& LineBreakFeed::Break() {
    InitLineBreaking();
    answers_.resize(kept_.size());
    static_assert(sizeof(utf32_t) == sizeof(std::uint32_t));
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(kept_.data()), kept_.size(), "zh",
                         answers_.data());
    return answers_;
}

std::vector<char> LineBreaks(const std::vector<char32_t>& units) {
    std::vector<char> out(units.size());
    LineBreaks(units.data(), units.size(), out.data());
    return out;
}

void LineBreaks(const char32_t* units, std::size_t n, char* out) {
    // The feed does not report a no-break answer, so those slots must hold it beforehand.
    std::fill_n(out, n, static_cast<char>(LINEBREAK_NOBREAK));
    LineBreakFeed feed;
    const auto answer = [out](std::uint32_t unit, char a) { out[unit] = a; };
    for (std::size_t k = 0; k < n; ++k) {
        feed.Add(units[k], static_cast<std::uint32_t>(k), answer);
    }
    feed.Finish(answer);
}

}  // namespace platform::text
