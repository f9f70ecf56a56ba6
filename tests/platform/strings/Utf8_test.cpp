/*
 * Checks a UTF-8 decoder that reads one code point at a time and reports malformed bytes as
 * replacement characters. A table of byte strings is read through the CodePoints range and
 * compared read by read, and the same table checks that IsValidUtf8 accepts a string exactly when
 * every expected read is valid. A separate test drives NextCodePoint directly to check how it
 * moves the caller's position, at the end of the text and beyond it.
 */
#include "platform/strings/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::strings::CodePoint;
using platform::strings::CodePoints;
using platform::strings::IsValidUtf8;
using platform::strings::NextCodePoint;
using namespace std::string_literals;

// Malformed reads carry this value, but the valid flag is what marks them, since the same
// character can also occur correctly encoded in a text.
constexpr char32_t kBad = platform::strings::kReplacementCharacter;

struct Read {
    char32_t value;
    std::size_t length;
    bool valid;
    bool operator==(const Read&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The stream goes back
// to decimal after the value, or the length would print in hex.
void PrintTo(const Read& r, std::ostream* os) {
    *os << "{U+" << std::hex << static_cast<unsigned long>(r.value) << std::dec << ", " << r.length
        << (r.valid ? ", valid}" : ", malformed}");
}

std::vector<Read> ReadAll(std::string_view text) {
    std::vector<Read> out;
    for (const CodePoint& cp : CodePoints(text)) {
        out.push_back({cp.value, cp.length, cp.valid});
    }
    return out;
}

struct Utf8Case {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    // A std::string can hold a NUL, but a case containing one needs the s suffix, as in "a\0"s; a
    // plain literal would be cut at the first NUL.
    std::string bytes;
    std::vector<Read> expected;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

// A broken sequence counts as one bad read for as long as its bytes could still begin a character.
// E4 B8 before "a" is one read of length 2, but E0 80 is two reads, because E0 must be followed by
// A0 to BF.
TEST_P(Utf8Decoding, GivesTheCharactersAndOneReplacementPerMaximalSubpart) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(ReadAll(c.bytes), c.expected);
    bool allValid = true;
    std::size_t total = 0;
    for (const Read& r : c.expected) {
        allValid = allValid && r.valid;
        // The sum also guards the table, since expected lengths that do not add up to the input
        // size fail.
        total += r.length;
    }
    EXPECT_EQ(total, c.bytes.size()) << "every byte is read exactly once";
    EXPECT_EQ(IsValidUtf8(c.bytes), allValid);
}

// Some literals are split because a hex escape takes in every hex digit that follows: "\x80a"
// would be read as one escape, not as a byte and the letter a.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    testing::Values(
        Utf8Case{"empty", "", {}},
        Utf8Case{"ascii_and_nul", "a\0"s, {{U'a', 1, true}, {0, 1, true}}},
        Utf8Case{"each_length",
                 "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                 {{0x7F, 1, true},
                  {0x80, 2, true},
                  {0x7FF, 2, true},
                  {0x800, 3, true},
                  {0xFFFF, 3, true},
                  {0x10000, 4, true},
                  {0x10FFFF, 4, true}}},
        Utf8Case{"around_the_surrogates",
                 "\xED\x9F\xBF\xEE\x80\x80",
                 {{0xD7FF, 3, true}, {0xE000, 3, true}}},
        Utf8Case{
            "text", "h\xC3\xA9\xE4\xB8\xAD", {{U'h', 1, true}, {0xE9, 2, true}, {0x4E2D, 3, true}}},
        Utf8Case{"stray_continuation",
                 "\x80"
                 "a\xBF",
                 {{kBad, 1, false}, {U'a', 1, true}, {kBad, 1, false}}},
        Utf8Case{"overlong_two_byte",
                 "\xC0\xAF\xC1\xBF",
                 {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{"overlong_three_byte",
                 "\xE0\x80\xAF",
                 {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{"overlong_four_byte",
                 "\xF0\x8F\xBF\xBF",
                 {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{
            "surrogate", "\xED\xA0\x80", {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{"above_u10ffff",
                 "\xF4\x90\x80\x80",
                 {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{
            "never_a_lead", "\xF5\xFE\xFF", {{kBad, 1, false}, {kBad, 1, false}, {kBad, 1, false}}},
        Utf8Case{"cut_at_the_end", "a\xF0\x9F\x98", {{U'a', 1, true}, {kBad, 3, false}}},
        Utf8Case{"cut_before_a_character",
                 "\xE4\xB8"
                 "a\xC3"
                 "\xC3\xA9",
                 {{kBad, 2, false}, {U'a', 1, true}, {kBad, 1, false}, {0xE9, 2, true}}},
        Utf8Case{"lead_after_lead", "\xE2\xE2\x82\xAC", {{kBad, 1, false}, {0x20AC, 3, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, NextCodePointMovesPastTheCharacterAndStaysAtTheEnd) {
    const std::string text = "\xC3\xA9\xFF";
    std::size_t at = 0;
    EXPECT_EQ(NextCodePoint(text, at).value, 0xE9u);
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(NextCodePoint(text, at).valid);
    EXPECT_EQ(at, 3u);
    // 3 is exactly the end of the text and 10 lies beyond it. A length of 0 sets the end apart
    // from a malformed byte, which is also not valid but has a length of at least 1.
    for (std::size_t past : {std::size_t{3}, std::size_t{10}}) {
        at = past;
        const CodePoint end = NextCodePoint(text, at);
        EXPECT_EQ(end.length, 0u);
        EXPECT_FALSE(end.valid);
        EXPECT_EQ(at, past);
    }
}

}  // namespace
