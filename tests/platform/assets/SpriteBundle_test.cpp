// Sprites and sprite atlases as the publishing tool writes them and bundles load them:
// rects stored from the image's top-left arrive from its bottom-left, with their
// borders, pivots and texture coordinates, and an atlas finds its page's sprites by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Bundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::Bundle;
using platform::assets::Sprite;
using platform::assets::SpriteAtlas;
using platform::math::Rect;
using platform::math::Vector2;
using platform::math::Vector4;
using wltest::PublishedTree;

// A 64 x 32 page with a plain sprite, a nine-slice frame and a pivoted marker.
constexpr const char* kSidecar = R"({"sprites": {
    "star": [0, 0, 32, 32],
    "frame": {"rect": [32, 16, 16, 16], "border": [4, 3, 2, 1]},
    "marker": {"rect": [32, 0, 8, 16], "pivot": [0.5, 0], "pixelsPerUnit": 50}
}})";

// Publishes one page with its sidecar before each test and opens the result, so the expected
// numbers can be traced back to kSidecar. bundle is declared after dir and is therefore destroyed
// first, while the folder it was loaded from still exists.
class SpriteBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder under src gives the bundle name atlas/icons/ui that is hashed below, and the
        // image and its sidecar share the stem ui.
        const fs::path folder = dir.path() / "src" / "atlas" / "icons" / "ui";
        fs::create_directories(folder);
        fs::copy_file(PublishedTree::FixtureSource("bundles") / "atlas/icons/common/common.png",
                      folder / "ui.png");
        std::ofstream(folder / "ui.atlas") << kSidecar;
        ASSERT_EQ(PublishedTree::Publish(dir.path() / "src", dir.path() / "out"), 0);
        std::string error;
        bundle = Bundle::LoadFromFile(
            (dir.path() / "out" / (wltest::Md5Hex("atlas/icons/ui") + ".bundle")).string(), error);
        ASSERT_NE(bundle, nullptr) << error;
    }
    wltest::TempDir dir;
    std::unique_ptr<Bundle> bundle;
};

TEST_F(SpriteBundleTest, SpritesKeepTheirShape) {
    // Expected values as the loaded sprite reports them. Borders run left, bottom, right, top, and
    // both UV vectors hold the lower left corner followed by the upper right, as fractions of the
    // page.
    struct Case {
        const char* name;
        Rect rect;  // from the page's bottom-left
        Vector4 border;
        Vector2 pivot;  // pixels from the rect's lower left
        float pixelsPerUnit;
        Vector4 outerUV;
        Vector4 innerUV;
    };
    // Stored y becomes page height minus y minus height: 32 - 16 - 16 = 0 for frame and 32 - 0 -
    // 16 = 16 for marker. The inner UV of frame moves its edges in by the border, to (32 + 4) / 64
    // and 3 / 32, then (48 - 2) / 64 and (16 - 1) / 32; without a border, inner and outer are
    // equal. The pivot fraction is scaled by the size, so [0.5, 0] of 8 x 16 is (4, 0), and a
    // sprite without one gets its centre.
    const Case cases[] = {
        {"star", {0, 0, 32, 32}, {}, {16, 16}, 100, {0, 0, 0.5f, 1}, {0, 0, 0.5f, 1}},
        // 16 down from the top of 32: the lower half.
        {"frame",
         {32, 0, 16, 16},
         {4, 3, 2, 1},
         {8, 8},
         100,
         {0.5f, 0, 0.75f, 0.5f},
         {36.0f / 64, 3.0f / 32, 46.0f / 64, 15.0f / 32}},
        {"marker",
         {32, 16, 8, 16},
         {},
         {4, 0},
         50,
         {0.5f, 0.5f, 0.625f, 1},
         {0.5f, 0.5f, 0.625f, 1}},
    };
    for (const Case& c : cases) {
        const Sprite* s = bundle->LoadAsset<Sprite>(c.name);
        ASSERT_NE(s, nullptr) << c.name << ": " << bundle->lastError();
        EXPECT_EQ(s->rect, c.rect) << c.name;
        EXPECT_EQ(s->textureRect(), c.rect) << c.name;
        EXPECT_EQ(s->border(), c.border) << c.name;
        EXPECT_EQ(s->pivot(), c.pivot) << c.name;
        EXPECT_EQ(s->pixelsPerUnit(), c.pixelsPerUnit) << c.name;
        // Exact comparison works here because the page sides are powers of two, so these fractions
        // have no rounding.
        EXPECT_EQ(s->outerUV(), c.outerUV) << c.name;
        EXPECT_EQ(s->innerUV(), c.innerUV) << c.name;
        EXPECT_TRUE(s->packed()) << c.name;
        EXPECT_EQ(s->texture->width, 64) << c.name;
    }
}

TEST_F(SpriteBundleTest, TheAtlasFindsThePageSpritesByName) {
    auto* atlas = bundle->LoadAsset<SpriteAtlas>("ui");
    ASSERT_NE(atlas, nullptr) << bundle->lastError();
    EXPECT_EQ(atlas->spriteCount(), 3);
    for (const char* name : {"star", "frame", "marker"}) {
        // Both ways lead to the same object, not to two equal sprites.
        EXPECT_EQ(atlas->GetSprite(name), bundle->LoadAsset<Sprite>(name)) << name;
        EXPECT_TRUE(atlas->CanBindTo(atlas->GetSprite(name))) << name;
    }
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
    EXPECT_EQ(atlas->GetSprites().size(), 3u);
    // The atlas keeps its sprites when unused assets are dropped, and only refers to them.
    bundle->DropUnused([atlas](const platform::scene::Object* o) { return o == atlas; });
    // The predicate names the atlas alone, so frame survives through the atlas's reference to it.
    EXPECT_NE(atlas->GetSprite("frame"), nullptr);
    bundle->Unload();
}

TEST_F(SpriteBundleTest, ABareImageIsOneUnpackedSprite) {
    const fs::path folder = dir.path() / "src2" / "atlas" / "bigImg" / "hall";
    fs::create_directories(folder);
    fs::copy_file(PublishedTree::FixtureSource("bundles") / "atlas/bigImg/hall/hall.png",
                  folder / "hall.png");
    ASSERT_EQ(PublishedTree::Publish(dir.path() / "src2", dir.path() / "out2"), 0);
    std::string error;
    // The bundle name is in lower case although the folder is bigImg.
    const auto hall = Bundle::LoadFromFile(
        (dir.path() / "out2" / (wltest::Md5Hex("atlas/bigimg/hall") + ".bundle")).string(), error);
    ASSERT_NE(hall, nullptr) << error;
    const Sprite* s = hall->LoadAsset<Sprite>("hall");
    ASSERT_NE(s, nullptr) << hall->lastError();
    EXPECT_FALSE(s->packed());
    EXPECT_EQ(s->outerUV(), (Vector4{0, 0, 1, 1}));
    EXPECT_EQ(hall->LoadAsset<SpriteAtlas>("hall"), nullptr) << "no sidecar, no atlas";
}

TEST_F(SpriteBundleTest, BadSpriteShapesAreRefusedWhenPublishing) {
    // A border of 5 left and 5 right needs 10 pixels of a sprite 8 wide.
    const struct {
        const char* what;
        const char* sprite;
    } cases[] = {
        {"border wider than the sprite", R"({"rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]})"},
        {"border of two", R"({"rect": [0, 0, 8, 8], "border": [1, 1]})"},
        {"pivot of one", R"({"rect": [0, 0, 8, 8], "pivot": [1]})"},
        {"object without rect", R"({"border": [1, 1, 1, 1]})"},
    };
    for (const auto& c : cases) {
        const wltest::TempDir bad;
        const fs::path folder = bad.path() / "src" / "atlas" / "icons" / "bad";
        fs::create_directories(folder);
        // SetUp publishes this same image successfully, so the refusal must come from the sidecar.
        fs::copy_file(PublishedTree::FixtureSource("bundles") / "atlas/icons/common/common.png",
                      folder / "bad.png");
        std::ofstream(folder / "bad.atlas") << R"({"sprites": {"s": )" << c.sprite << "}}";
        EXPECT_EQ(PublishedTree::Publish(bad.path() / "src", bad.path() / "out"), 1) << c.what;
    }
}

}  // namespace
