// Text for Java crosses as UTF-16: characters outside the BMP as one surrogate pair,
// malformed UTF-8 and unpaired surrogates as U+FFFD, never as bytes JNI would reject.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/JavaText.h"

namespace {
using platform::device::FromUtf16;
using platform::device::ToUtf16;

TEST(JavaTextTest, Utf8ToUtf16AndBack) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"é相", u"\u00E9\u76F8"},
        {"😀", {0xD83D, 0xDE00}},
        {"a\U0010FFFFz", {u'a', 0xDBFF, 0xDFFF, u'z'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(JavaTextTest, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(ToUtf16("a\xff"
                      "b"),
              (std::u16string{u'a', 0xFFFD, u'b'}));
    // Modified UTF-8's two halves of an emoji are surrogates in UTF-8: malformed here.
    EXPECT_EQ(ToUtf16("\xED\xA0\xBD\xED\xB8\x80"),
              (std::u16string{0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {{0xD83D}, "\xEF\xBF\xBD"},
        {{0xDE00, u'x'}, "\xEF\xBF\xBDx"},
        {{0xD83D, u'x', 0xDE00}, "\xEF\xBF\xBDx\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf16(c.utf16), c.utf8);
    }
}

}  // namespace
