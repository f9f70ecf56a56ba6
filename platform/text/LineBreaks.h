#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::text {

// The break opportunity after each character (LINEBREAK_MUSTBREAK, _ALLOWBREAK,
// _NOBREAK of libunibreak), as libunibreak answers for Chinese text, taken one
// character at a time. Runs of ideographs and the closing punctuation between them are
// answered here as they come: those pairs break by one rule (before an ideograph, never
// before a closing mark), so the breaker only reads the rest, which keeps long Chinese
// texts cheap.
//
// Answers other than no break go to out(std::uint32_t unit, char answer): the rule's
// while characters are added, the breaker's at Finish.
class LineBreakFeed {
  public:
    // The next character; its answer goes to unit.
    template <class Out>
    [[gnu::always_inline]] void Add(char32_t c, std::uint32_t unit, Out& out);
    // Add for n ideographs (U+4E00..U+9FFF) at units first, first + 1, ...
    template <class Out>
    void AddIdeographs(const char32_t* codes, std::uint32_t first, std::size_t n, Out& out);
    // After the last character.
    template <class Out>
    void Finish(Out& out);
    // The last character added and where its answer goes (until Finish).
    bool empty() const { return !has_; }
    char32_t lastCode() const { return prevCode_; }
    std::uint32_t lastUnit() const { return prevUnit_; }

  private:
    static bool IsIdeograph(char32_t c) {
        // The unified ideographs and their first extension: line-break class ID throughout.
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
    }
    // Between two of these no rule looks further than the pair: a break before an
    // ideograph, none before a closing mark (class CL: no rule before the last one joins
    // CL or ID to ID).
    static bool Simple(char32_t c) {
        return IsIdeograph(c) || c == 0xFF0C || c == 0x3001 || c == 0x3002;
    }
    // What the breaker reads: a character between two simple ones is left out, so the
    // breaker sees a simple run as its first and last character and its answers
    // elsewhere stay the same.
    void Keep(char32_t c, std::uint32_t unit, bool simplePair);
    // Runs the breaker; answers[j] for kept_[j].
    const std::vector<char>& Break();

    static constexpr std::uint32_t kPairBit = 0x80000000u;  // the rule answers this one
    std::vector<std::uint32_t> kept_;                       // utf32_t, as the breaker reads
    std::vector<std::uint32_t> keptAt_;                     // unit, and kPairBit
    std::vector<char> answers_;
    char32_t prevCode_ = 0;
    std::uint32_t prevUnit_ = 0;
    bool has_ = false;
    bool prevSimple_ = false;
    bool prevPrevSimple_ = false;
};

template <class Out>
inline void LineBreakFeed::Add(char32_t c, std::uint32_t unit, Out& out) {
    const bool simple = Simple(c);
    if (has_) {
        const bool pair = prevSimple_ && simple;
        if (pair && IsIdeograph(c)) {
            out(prevUnit_, char{1});  // LINEBREAK_ALLOWBREAK
        }
        if (!(prevPrevSimple_ && pair)) {
            Keep(prevCode_, prevUnit_, pair);
        }
    }
    prevPrevSimple_ = has_ && prevSimple_;
    prevSimple_ = simple;
    prevCode_ = c;
    prevUnit_ = unit;
    has_ = true;
}

template <class Out>
void LineBreakFeed::AddIdeographs(const char32_t* codes, std::uint32_t first, std::size_t n,
                                  Out& out) {
    std::size_t k = 0;
    for (; k < n && k < 2; ++k) {
        Add(codes[k], first + static_cast<std::uint32_t>(k), out);
    }
    if (k == n) {
        return;
    }
    // From the third on, each follows two simple characters: the rule answers the one
    // before it, and the breaker reads neither.
    for (; k < n; ++k) {
        out(first + static_cast<std::uint32_t>(k - 1), char{1});  // LINEBREAK_ALLOWBREAK
    }
    prevCode_ = codes[n - 1];
    prevUnit_ = first + static_cast<std::uint32_t>(n - 1);
    prevPrevSimple_ = true;
    prevSimple_ = true;
}

template <class Out>
void LineBreakFeed::Finish(Out& out) {
    if (!has_) {
        return;
    }
    Keep(prevCode_, prevUnit_, false);
    const std::vector<char>& answers = Break();
    for (std::size_t j = 0; j < keptAt_.size(); ++j) {
        if ((keptAt_[j] & kPairBit) == 0 && answers[j] != 2) {  // LINEBREAK_NOBREAK
            out(keptAt_[j], answers[j]);
        }
    }
    kept_.clear();
    keptAt_.clear();
    has_ = false;
    prevSimple_ = false;
    prevPrevSimple_ = false;
}

// The answers for a whole text at once.
std::vector<char> LineBreaks(const std::vector<char32_t>& units);
// The same into out[0..n).
void LineBreaks(const char32_t* units, std::size_t n, char* out);

}  // namespace platform::text
