// XML documents read into element trees: a real file from the fixtures, the errors of
// missing and malformed files (with path and line), and the tree as scripts get it.
#include "core/configutil/XmlHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"
#include "support/TempDir.h"

namespace {

using core::configutil::XmlElement;
using core::configutil::XmlError;
using core::configutil::XmlHelper;

// Adjacent literals are joined at compile time, so WL_SOURCE_DIR has to be a string literal.
const std::string kQuests = WL_SOURCE_DIR "/tests/fixtures/xml/quests.xml";

TEST(XmlHelperTest, LoadXmlGivesTheRootAsATreeOfElements) {
    const XmlElement root = XmlHelper::LoadXml(kQuests);
    EXPECT_EQ(root.name, "quests");
    // Lines count from 1 and give where the element starts, so whatever stands above the root is
    // counted as well.
    EXPECT_EQ(root.line, 3);
    // Attribute returns a pointer, null when the name is absent, so it is checked before the next
    // line reads through it.
    ASSERT_NE(root.Attribute("region"), nullptr);
    EXPECT_EQ(*root.Attribute("region"), "north");
    EXPECT_EQ(root.Attribute("missing"), nullptr);
    ASSERT_EQ(root.children.size(), 2u);

    const XmlElement& first = root.children[0];
    EXPECT_EQ(first.name, "quest");
    // Stops the test here if the count is wrong, as the lines below index into the list.
    ASSERT_EQ(first.attributes.size(), 3u);
    // Attributes are a list of pairs and not a map, which is what keeps them in the order they
    // were written.
    EXPECT_EQ(first.attributes[0], (std::pair<std::string, std::string>{"id", "101"}))
        << "document order";
    EXPECT_EQ(first.attributes[2].first, "level");
    EXPECT_EQ(*first.Child("reward")->Attribute("item"), "lantern");
    // A bare ampersand is not allowed in XML text, so the tree holds the decoded character, not
    // its escape. The angle brackets around "bridge" further down show the same.
    EXPECT_EQ(first.Child("text")->text, "Find the lantern & bring it back.");
    EXPECT_EQ(first.Child("nothing"), nullptr);

    const XmlElement& second = root.children[1];
    EXPECT_EQ(*second.Attribute("name"), "霧の橋");
    EXPECT_EQ(second.Child("text")->text, "Cross the <bridge> at dawn.");
    EXPECT_EQ(second.line, 8);
}

TEST(XmlHelperTest, UnreadableDocumentsRaiseWithPathAndLine) {
    const wltest::TempDir dir;
    const struct {
        const char* file;
        const char* content;  // null: the file is not written
        int line;
        const char* says;  // part of the message
    } cases[] = {
        {"missing.xml", nullptr, 0, "FILE_NOT_FOUND"},
        {"unclosed.xml", "<a>\n  <b>\n  </a>\n", 2, "MISMATCHED_ELEMENT"},
        {"empty.xml", "", 0, "EMPTY"},
        {"garbage.xml", "<a x=1/>", 1, "ATTRIBUTE"},
        {"comment_only.xml", "<!-- nothing -->", 0, "no root element"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.str() + "/" + c.file;
        // Null and "" are different cases: null leaves the file missing, while "" creates one with
        // nothing in it.
        if (c.content != nullptr) {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the file is loaded.
            std::ofstream(path) << c.content;
        }
        try {
            XmlHelper::LoadXml(path);
            // Reached just when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.file << ": no error";
        } catch (const XmlError& e) {
            EXPECT_EQ(e.path(), path) << c.file;
            EXPECT_EQ(e.line(), c.line) << c.file << ": " << e.what();
            const std::string what = e.what();
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test: the message must begin like "<path>:2: ".
            EXPECT_EQ(what.rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(XmlHelperTest, ScriptsGetTheTreeAsTables) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    const wltest::TempDir dir;
    const std::string broken = dir.str() + "/broken.xml";
    // Neither element is closed, so parsing fails at the end of the input.
    std::ofstream(broken) << "<a>\n<b>\n";
    // Scripts see the same tree with Lua's numbering: children[2] here is children[1] in C++. A
    // leaf still has an empty children table, so its length can be taken without a nil check. The
    // path is searched with find's plain flag, because dots and dashes would otherwise act as
    // pattern characters.
    wltest::ExpectLuaCases(
        lua,
        std::string(wltest::kResultHelpers) + "root = core.configutil.XmlHelper.LoadXml('" +
            kQuests + "')\nbroken = '" + broken + "'",
        {
            {"name", "root.name", "quests"},
            {"attr", "root.attributes.region .. root.attributes.version", "north3"},
            {"count", "#root.children", "2"},
            {"child", "root.children[2].attributes.name", "霧の橋"},
            {"text", "root.children[1].children[2].text", "Find the lantern & bring it back."},
            {"line", "root.children[2].line", "8"},
            {"leaf", "#root.children[1].children[1].children", "0"},
            {"error",
             "err(core.configutil.XmlHelper.LoadXml, broken):find(broken .. ':', 1, true) ~= nil",
             "true"},
            {"missing",
             "err(core.configutil.XmlHelper.LoadXml, broken .. '.none'):match('FILE_NOT_FOUND')",
             "FILE_NOT_FOUND"},
        });
}

}  // namespace
