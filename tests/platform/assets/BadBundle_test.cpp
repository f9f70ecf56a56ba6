/*
 * Builds small archives in memory and checks at which of two points a fault is reported. A
 * bundle.json that misdescribes its assets makes LoadFromMemory return null with the reason in its
 * error argument. A well-formed description with bad content behind it opens, and the fault shows
 * when LoadAsset returns null and lastError holds the reason. Both tests are tables whose reason
 * column is a piece of the expected message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/Bundle.h"
#include "support/PublishedTree.h"
#include "support/ZipArchive.h"

namespace {

using platform::assets::AssetType;
using platform::assets::Bundle;

// Describes one asset named "a". The extra text goes in right after the file's closing quote, so
// it has to start with a comma: a rect passed for file "f" gives "file": "f", "rect": [0, 0, 1,
// 1]}]}. Nothing is escaped, so type and file must already be valid inside JSON strings.
std::string Json(const std::string& type, const std::string& file, const std::string& extra = "") {
    return R"({"name": "x.bundle", "assets": [{"name": "a", "type": ")" + type + R"(", "file": ")" +
           file + "\"" + extra + "}]}";
}

TEST(BadBundleTest, BrokenAssetsLoadAsNothingWithTheReason) {
    std::string error;
    std::ifstream png(
        wltest::PublishedTree::FixtureSource("bundles") / "atlas/bigImg/hall/hall.png",
        std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(png)), {});

    // The first rect ends at 8 + 16 = 24 in both directions, so the case depends on hall.png being
    // smaller than that in at least one of them. The short WAV passes its length, 12, because a
    // plain literal would stop at the first zero byte after RIFF. The template contents are valid
    // JSON of the wrong shape, since a template that does not parse already fails the open.
    const struct {
        const char* what;
        AssetType type;
        std::string json;
        std::string content;
        const char* reason;
    } cases[] = {
        {"sprite outside its image", AssetType("sprite"),
         Json("sprite", "f", R"(, "rect": [8, 8, 16, 16])"), image, "rect lies outside"},
        {"sprite of no image", AssetType("sprite"),
         Json("sprite", "f", R"(, "rect": [0, 0, 1, 1])"), "not a png", "not a PNG image"},
        {"texture of no image", AssetType("texture"), Json("texture", "f"), "\x89PNG",
         "not a PNG image"},
        {"audio of no known format", AssetType("audio"), Json("audio", "f"), "ID3 mp3 bytes",
         "neither WAV nor Ogg"},
        {"short wav", AssetType("audio"), Json("audio", "f"), std::string("RIFF\0\0\0\0WAVE", 12),
         "WAV without"},
        {"font that is not one", AssetType("font"), Json("font", "f"), "plain text here",
         "not a TrueType font"},
        {"material without shader", AssetType("material"), Json("material", "f"), "{}",
         "material \"a\""},
        {"variants not a list", AssetType("shadervariants"), Json("shadervariants", "f"),
         R"({"shaders": 3})", "shadervariants \"a\""},
        {"manifest of another shape", AssetType("manifest"), Json("manifest", "f"),
         R"({"bundles": [1]})", "manifest \"a\""},
        {"template with a wrong field", AssetType("template"), Json("template", "f"),
         R"({"name": "a", "active": "yes"})", "\"active\" must be true or false"},
        {"template asset in another bundle", AssetType("template"), Json("template", "f"),
         R"({"components": [{"type": "platform.ui.Image", "sprite": {"asset": "other", "name": "s"}}]})",
         "cannot reach"},
    };
    for (const auto& c : cases) {
        const auto bytes = wltest::ZipArchive({{"bundle.json", c.json}, {"f", c.content}});
        const auto bundle = Bundle::LoadFromMemory(bytes, error);
        ASSERT_NE(bundle, nullptr) << c.what << ": " << error;
        EXPECT_EQ(bundle->LoadAsset("a", c.type), nullptr) << c.what;
        EXPECT_NE(bundle->lastError().find(c.reason), std::string::npos)
            << c.what << ": " << bundle->lastError();
        // Only the image a sprite lies outside of is a good asset in its own right.
        EXPECT_EQ(bundle->loadedCount(),
                  c.type == AssetType("sprite") && c.content == image ? 1u : 0u)
            << c.what;
    }
}

TEST(BadBundleTest, BundleJsonMustDescribeItsAssets) {
    // The last case repeats both name and type; the same name under two different types is
    // allowed.
    const struct {
        const char* what;
        std::string json;
        const char* reason;
    } cases[] = {
        {"no name", R"({"assets": []})", "no \"name\""},
        {"no assets", R"({"name": "x"})", "no \"assets\""},
        {"asset without file", R"({"name": "x", "assets": [{"name": "a", "type": "text"}]})",
         "each asset needs"},
        {"unknown type", Json("sound", "f"), "unknown type"},
        {"sprite without rect", Json("sprite", "f"), "needs \"rect\""},
        {"negative rect", Json("sprite", "f", R"(, "rect": [-1, 0, 1, 1])"), "bad rect"},
        {"border of three", Json("sprite", "f", R"(, "rect": [0, 0, 1, 1], "border": [1, 1, 1])"),
         "bad border"},
        {"negative border",
         Json("sprite", "f", R"(, "rect": [0, 0, 1, 1], "border": [0, -1, 0, 0])"), "bad border"},
        {"pivot of text", Json("sprite", "f", R"(, "rect": [0, 0, 1, 1], "pivot": ["a", 0])"),
         "bad pivot"},
        {"no pixels per unit", Json("sprite", "f", R"(, "rect": [0, 0, 1, 1], "pixelsPerUnit": 0)"),
         "bad pixelsPerUnit"},
        {"listed twice",
         R"({"name": "x", "assets": [{"name": "a", "type": "text", "file": "f"}, {"name": "a", "type": "text", "file": "f"}]})",
         "twice"},
    };
    for (const auto& c : cases) {
        // The archive does hold "f", so a missing file cannot be what fails the open, and error is
        // new for each case so that no earlier message can match.
        const auto bytes = wltest::ZipArchive({{"bundle.json", c.json}, {"f", "x"}});
        std::string error;
        EXPECT_EQ(Bundle::LoadFromMemory(bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
