// The shortcut over ideograph runs answers as the breaker does over the whole text.
#include "platform/text/LineBreaks.h"

#include <gtest/gtest.h>
#include <linebreak.h>

#include <string>
#include <vector>

#include "platform/strings/Utf8.h"

namespace {

using platform::text::LineBreaks;

std::vector<char32_t> Units(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < utf8.size();) {
        out.push_back(platform::strings::NextCodePoint(utf8, at).value);
    }
    return out;
}

std::vector<char> Breaker(const std::vector<char32_t>& units) {
    init_linebreak();
    std::vector<utf32_t> in(units.begin(), units.end());
    std::vector<char> out(units.size());
    set_linebreaks_utf32(in.data(), in.size(), "zh", out.data());
    return out;
}

TEST(LineBreaksTest, AnswersAsTheBreakerOverTheWholeText) {
    const std::string cases[] = {
        "一二三四五六七八九十",
        "一二三，四五六。七八、九十",
        "，，一二。。三",
        "一二三）四五（六七",
        "一二三 四五 六七",
        "你好hello世界，再见world。",
        "一二三\n四五六\r\n七八",
        "一二三4,5六七",
        "「一二三」四五《六》七",
        "一二三……四五——六",
        "a一b二c，d。",
        "一",
        "，",
        "一二",
        "一，",
        "12，34。五六",
        "一二三\xE2\x80\x9C四五\xE2\x80\x9D六",  // curly quotes read by the language
        "一二\xCC\x81三四",                      // a combining mark in a run
    };
    for (const std::string& text : cases) {
        const std::vector<char32_t> units = Units(text);
        EXPECT_EQ(LineBreaks(units), Breaker(units)) << text;
    }
    EXPECT_TRUE(LineBreaks({}).empty());
}

}  // namespace
