/*
 * Feeds JSON texts to NameIndex::Parse and checks either the name-to-group map and the list of
 * repeated names, or the exact reason a text is refused. One table row makes one Parse call, and
 * the row's why decides which half of the checks applies.
 */
#include "core/manager/NameIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using core::manager::NameIndex;

TEST(NameIndexTest, ReadsGroupsKeepsTheFirstOfARepeatedNameAndRefusesAnythingElse) {
    // Names already known count as repeats too. In the row with groups b and a, old is reported
    // and left out of groups, then the second x is reported. The groups are read in text order, so
    // x stays with b although a sorts first.
    const std::unordered_map<std::string, std::string> known = {{"old", "earlier"}};
    const struct {
        const char* text;
        std::map<std::string, std::string> groups;  // when readable
        std::vector<std::string> duplicates;
        const char* why;  // when not
    } cases[] = {
        {R"({"common": ["star", "moon"], "extra": ["sun"]})",
         {{"star", "common"}, {"moon", "common"}, {"sun", "extra"}},
         {},
         nullptr},
        {R"({"b": ["x", "old"], "a": ["x", "y"]})",
         {{"x", "b"}, {"y", "a"}},
         {"old", "x"},
         nullptr},
        {"{}", {}, {}, nullptr},
        {"", {}, {}, " is missing or not a JSON object of name lists"},
        {R"(["star"])", {}, {}, " is missing or not a JSON object of name lists"},
        {R"({"common": ["star")", {}, {}, " is missing or not a JSON object of name lists"},
        {R"({"common": "star"})", {}, {}, ": group \"common\" is not a list of names"},
        {R"({"ok": ["a"], "bad": ["b", 3]})",
         {},
         {},
         ": group \"bad\" lists a value that is not a name"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto index = NameIndex::Parse(c.text, known, why);
        if (c.why != nullptr) {
            EXPECT_FALSE(index) << c.text;
            EXPECT_EQ(why, c.why) << c.text;
            continue;
        }
        ASSERT_TRUE(index) << c.text << ": " << why;
        const std::map<std::string, std::string> groups(index->groups.begin(), index->groups.end());
        EXPECT_EQ(groups, c.groups) << c.text;
        EXPECT_EQ(index->duplicates, c.duplicates) << c.text;
    }
}

}  // namespace
