// The walk hands over runs of ideographs whole: the units are those the walk gives one
// at a time, in order, with their styles.
#include "platform/text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::text;

struct Unit {
    std::uint32_t index;
    char32_t code;
    std::uint16_t style;
    bool markup;
    bool inRun;
    bool operator==(const Unit& o) const {
        return index == o.index && code == o.code && style == o.style && markup == o.markup;
    }
};

TEST(RichTextTest, IdeographRunsAreTheUnitsTheWalkGivesOneAtATime) {
    std::string longRun;
    for (int i = 0; i < 150; ++i) {
        longRun += "\xE4\xB8\x80";  // U+4E00, the first of the range
    }
    const struct {
        std::string text;
        bool rich;
        std::size_t ideographs;  // units expected to come in runs
    } cases[] = {
        {"中文，测试。", false, 4},
        {"ab中文cd", true, 2},
        {"中<b>文字</b>。<color=red>红</color>", true, 4},
        {"<b>中", true, 1},  // a tag that closes nothing stays text
        {"\xE4\xB7\xBF\xE4\xB8\x80\xE9\xBF\xBF\xEA\xB0\x80", false, 2},  // U+4DFF, U+9FFF edges
        {"\xE4\xB8", false, 0},                                          // cut short
        {"\xE4\xB8\x80\xE4\xB8", false, 1},
        {"\xF0\x9F\x98\x80中", false, 1},  // a pair before: the run's index counts both halves
        {longRun, false, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedText oneMeta;
        std::vector<Unit> one;
        ParseRichText(c.text, c.rich, oneMeta, [&](std::uint32_t i, const ParsedChar& pc) {
            one.push_back({i, pc.code, pc.style, pc.markup, false});
        });
        ParsedText runMeta;
        std::vector<Unit> runs;
        std::size_t inRuns = 0;
        ParseRichText(
            c.text, c.rich, runMeta,
            [&](std::uint32_t i, const ParsedChar& pc) {
                runs.push_back({i, pc.code, pc.style, pc.markup, false});
            },
            [&](std::uint32_t first, const char32_t* codes, std::size_t n, std::uint16_t style) {
                EXPECT_GT(n, 0u);
                EXPECT_LE(n, detail::kIdeographRun);
                for (std::size_t k = 0; k < n; ++k) {
                    EXPECT_GE(codes[k], 0x4E00u);
                    EXPECT_LE(codes[k], 0x9FFFu);
                    runs.push_back(
                        {first + static_cast<std::uint32_t>(k), codes[k], style, false, true});
                }
                inRuns += n;
            });
        EXPECT_EQ(inRuns, c.ideographs);
        ASSERT_EQ(runs.size(), one.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k], one[k]) << k;
            EXPECT_EQ(runs[k].index, k) << k;
        }
        EXPECT_EQ(runMeta.unitCount, oneMeta.unitCount);
        EXPECT_EQ(runMeta.styles.size(), oneMeta.styles.size());
    }
}

}  // namespace
