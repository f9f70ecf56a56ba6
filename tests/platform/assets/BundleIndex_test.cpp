#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/assets/TextAsset.h"
#include "support/ZipArchive.h"

namespace {

using platform::assets::AssetType;
using platform::assets::Bundle;
using platform::assets::TextAsset;

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Asset(const std::string& name, const std::string& type, const std::string& file) {
    return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "file": ")" + file + "\"}";
}

// Many texts, and a template under the name of each tenth, in files of their own.
Entries ManyAssets(int count) {
    Entries files;
    std::string assets;
    for (int i = 0; i < count; ++i) {
        const std::string name = "n" + std::to_string(i);
        assets += (assets.empty() ? "" : ",") + Asset(name, "text", name + ".txt");
        files.emplace_back(name + ".txt", "text of " + name);
        if (i % 10 == 0) {
            assets += "," + Asset(name, "template", name + ".json");
            files.emplace_back(name + ".json", R"({"name": ")" + name + R"("})");
        }
    }
    files.insert(files.begin(),
                 {"bundle.json", R"({"name": "many.bundle", "assets": [)" + assets + "]}"});
    return files;
}

// Every asset of a large bundle is found under its name and type, and nothing else is,
// whether the bundle's index is read afresh or shared with an earlier opening.
TEST(BundleIndexTest, FindsEveryAssetByNameAndTypeAndNothingElse) {
    const auto bytes = wltest::ZipArchive(ManyAssets(700));
    for (const char* opening : {"first", "again"}) {
        SCOPED_TRACE(opening);
        std::string error;
        const auto bundle = Bundle::LoadFromMemory(bytes, error);
        ASSERT_NE(bundle, nullptr) << error;
        EXPECT_EQ(bundle->assets().size(), 770u);
        for (int i = 0; i < 700; ++i) {
            const std::string name = "n" + std::to_string(i);
            const auto* text = bundle->LoadAsset<TextAsset>(name);
            ASSERT_NE(text, nullptr) << name << ": " << bundle->lastError();
            EXPECT_EQ(text->text, "text of " + name);
            EXPECT_EQ(bundle->Contains(name, AssetType("template")), i % 10 == 0) << name;
        }
        for (const char* absent : {"n700", "n", "", "N1", "n1 "}) {
            EXPECT_FALSE(bundle->Contains(absent, AssetType("text"))) << '"' << absent << '"';
            EXPECT_EQ(bundle->LoadAsset(absent, AssetType("text")), nullptr);
        }
    }
}

// An archive whose bundle.json is the same as one opened before, but whose other files
// differ, opens as a fresh read of it would: a listed file gone, or a JSON asset broken,
// still fails the open.
TEST(BundleIndexTest, AnIndexIsSharedOnlyWithArchivesThatGiveTheSameOne) {
    const std::string json = R"({"name": "x.bundle", "assets": [)" + Asset("a", "text", "a.txt") +
                             "," + Asset("t", "template", "t.json") + "]}";
    const Entries good = {{"bundle.json", json}, {"a.txt", "A"}, {"t.json", R"({"name": "t"})"}};
    std::string error;
    ASSERT_NE(Bundle::LoadFromMemory(wltest::ZipArchive(good), error), nullptr) << error;

    const struct {
        const char* what;
        Entries files;
        const char* reason;
    } cases[] = {
        {"a listed file gone",
         {{"bundle.json", json}, {"t.json", R"({"name": "t"})"}},
         "names the missing file \"a.txt\""},
        {"a JSON asset broken",
         {{"bundle.json", json}, {"a.txt", "A"}, {"t.json", R"({"name": )"}},
         "is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        EXPECT_EQ(Bundle::LoadFromMemory(wltest::ZipArchive(c.files), error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Another file's content changed: the index is the same, the content is the new one.
    const auto changed = Bundle::LoadFromMemory(
        wltest::ZipArchive({{"bundle.json", json}, {"a.txt", "B"}, {"t.json", R"({"name": "t"})"}}),
        error);
    ASSERT_NE(changed, nullptr) << error;
    EXPECT_EQ(changed->LoadAsset<TextAsset>("a")->text, "B");
}

}  // namespace
