#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace platform::strings {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One character read from UTF-8 text.
struct CodePoint {
    char32_t value = kReplacementCharacter;  // U+FFFD when the bytes are malformed
    std::size_t length = 0;                  // bytes taken from the text
    bool valid = false;
};

// Reads the character that starts at text[at] and moves at past it.
//
// Only the shortest form of a scalar value is valid: overlong forms, surrogates
// (U+D800..U+DFFF), values above U+10FFFF, stray continuation bytes and cut sequences
// are malformed. A malformed stretch gives one U+FFFD per maximal subpart (the longest
// start of a valid sequence, at least one byte), so the byte after it is read afresh
// and a bad byte never swallows the good character that follows.
//
// At or past the end of the text: an invalid code point of length 0, at unchanged.
CodePoint NextCodePoint(std::string_view text, std::size_t& at);

// True when the whole text is well-formed UTF-8 (the empty text included).
bool IsValidUtf8(std::string_view text);

// The characters of UTF-8 text for a range-based for, malformed ones as NextCodePoint
// gives them.
class CodePoints {
  public:
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CodePoint;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(std::string_view text, std::size_t at) : text_(text), at_(at) { Read(); }
        const CodePoint& operator*() const { return current_; }
        const CodePoint* operator->() const { return &current_; }
        Iterator& operator++() {
            Read();
            return *this;
        }
        void operator++(int) { Read(); }
        bool operator==(std::default_sentinel_t) const { return current_.length == 0; }

      private:
        void Read() { current_ = NextCodePoint(text_, at_); }

        std::string_view text_;
        std::size_t at_ = 0;
        CodePoint current_;
    };

    explicit CodePoints(std::string_view text) : text_(text) {}
    Iterator begin() const { return Iterator(text_, 0); }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::string_view text_;
};

}  // namespace platform::strings
