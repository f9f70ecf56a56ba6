// The shortcut over ideograph runs answers as the breaker does over the whole text.
#include "platform/text/LineBreaks.h"

#include <gtest/gtest.h>
#include <linebreak.h>

#include <string>
#include <vector>

#include "platform/strings/Utf8.h"

namespace {

using platform::text::LineBreaks;

// NextCodePoint moves at past what it read, so the loop has no step of its own. There is one entry
// per code point, so indices here are not UTF-16 units.
std::vector<char32_t> Units(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < utf8.size();) {
        out.push_back(platform::strings::NextCodePoint(utf8, at).value);
    }
    return out;
}

// The reference answer, from the library directly. It writes one break value per code point, so
// out must already have the size of the input.
std::vector<char> Breaker(const std::vector<char32_t>& units) {
    init_linebreak();
    std::vector<utf32_t> in(units.begin(), units.end());
    std::vector<char> out(units.size());
    set_linebreaks_utf32(in.data(), in.size(), "zh", out.data());
    return out;
}

// The answers when runs of ideographs (at most maxRun at a time) come in whole.
std::vector<char> ByRuns(const std::vector<char32_t>& units, std::size_t maxRun) {
    // A unit the feed never answers for keeps NOBREAK.
    std::vector<char> out(units.size(), static_cast<char>(LINEBREAK_NOBREAK));
    platform::text::LineBreakFeed feed;
    const auto answer = [&out](std::uint32_t unit, char a) { out[unit] = a; };
    const auto ideograph = [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
    for (std::size_t k = 0; k < units.size();) {
        std::size_t end = k;
        while (end < units.size() && end - k < maxRun && ideograph(units[end])) {
            ++end;
        }
        // With maxRun 2, 一二三， goes in as a run of two at 0, a run of one at 2, then the comma
        // through Add at 3.
        if (end > k) {
            feed.AddIdeographs(units.data() + k, static_cast<std::uint32_t>(k), end - k, answer);
            k = end;
        } else {
            feed.Add(units[k], static_cast<std::uint32_t>(k), answer);
            ++k;
        }
    }
    // The feed is never told the length, so only Finish lets it settle what waits on the end of
    // the text.
    feed.Finish(answer);
    return out;
}

const std::string kCases[] = {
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

TEST(LineBreaksTest, AnswersAsTheBreakerOverTheWholeText) {
    for (const std::string& text : kCases) {
        const std::vector<char32_t> units = Units(text);
        EXPECT_EQ(LineBreaks(units), Breaker(units)) << text;
    }
    EXPECT_TRUE(LineBreaks({}).empty());
}

TEST(LineBreaksTest, IdeographRunsTakenWholeAnswerAsOneAtATime) {
    for (const std::string& text : kCases) {
        const std::vector<char32_t> units = Units(text);
        // 1 sends even single ideographs through the run call; 64 is longer than any run in the
        // cases, so each goes in whole.
        for (const std::size_t maxRun : {1u, 2u, 3u, 64u}) {
            EXPECT_EQ(ByRuns(units, maxRun), Breaker(units)) << text << " runs of " << maxRun;
        }
    }
}

}  // namespace
