#include "platform/strings/Trim.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using platform::strings::Trim;
using namespace std::string_literals;

TEST(TrimTest, RemovesAsciiWhiteSpaceAtBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abc", "abc"},
        {" \t\n\v\f\rabc \t\n\v\f\r", "abc"},
        {"\r\n", ""},
        {"  a b\tc  ", "a b\tc"},  // inner white space stays
        {"\r\nline\r\n", "line"},
        {"\0abc\0"s, "\0abc\0"s},                    // NUL is not white space
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // no-break space (U+00A0) stays
        {"\xE3\x80\x80x", "\xE3\x80\x80x"},          // ideographic space (U+3000) stays
        {" \xC3\xA9 ", "\xC3\xA9"},                  // a UTF-8 character is never cut
        {"\x1F"
         "a\x7F",
         "\x1F"
         "a\x7F"},  // other control bytes stay
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_EQ(Trim(input), expected);
    }
}

TEST(TrimTest, GivesAViewIntoTheArgument) {
    const std::string text = "  digest\n";
    const std::string_view trimmed = Trim(text);
    EXPECT_EQ(trimmed.data(), text.data() + 2);
    EXPECT_EQ(trimmed.size(), 6u);
}

}  // namespace
