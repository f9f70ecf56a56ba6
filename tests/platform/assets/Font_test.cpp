/*
 * Checks how UTF-8 text is decoded when characters are requested from a font, with U+FFFD standing
 * in for malformed bytes.
 */
#include "platform/assets/Font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::assets::Font;

TEST(FontTest, MalformedBytesPrepareOnlyTheReplacementCharacter) {
    // The literal "a\xC3" "b" is split because \xC3b would be read as one hex escape.
    const std::pair<std::string, std::set<char32_t>> cases[] = {
        {"h\xC3\xA9llo", {U'h', U'\u00E9', U'l', U'o'}},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", {U'\u4E2D', U'\U0001F600'}},
        {"a\xC3"
         "b",
         {U'a', U'\uFFFD', U'b'}},             // a cut sequence keeps the next character
        {"\xC0\xAF", {U'\uFFFD'}},             // an overlong "/" is not "/"
        {"\xED\xA0\x80", {U'\uFFFD'}},         // a surrogate
        {"x\xF0\x9F\x98", {U'x', U'\uFFFD'}},  // cut at the end
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        Font font("Main", {});
        font.RequestCharactersInTexture(text);
        // With the loop below, an equal count shows that the prepared set is exactly the expected
        // one, with repeats counted once.
        EXPECT_EQ(font.preparedCount(), expected.size());
        for (const char32_t c : expected) {
            EXPECT_TRUE(font.HasCharacter(c)) << static_cast<unsigned long>(c);
        }
    }
}

}  // namespace
