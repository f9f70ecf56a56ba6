/*
 * Checks a text label from its setters to the mesh it draws. The fixture puts one 200 x 50 label
 * on a canvas; a test changes it, steps a frame so the dirty label is laid out and rebuilt, then
 * reads the mesh, the cached characters or the link lookups. Preferred sizes are also read without
 * a frame in between. Glyphs come from one font library and atlas shared by the whole process, so
 * a test that changes the default font has to put it back.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Bundle.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::scene::GameObject;
using platform::text::FontLibrary;
using platform::ui::Text;

// The pointers do not own their objects. The player is a member and so exists before the
// constructor body creates the first game object.
class TextTest : public ::testing::Test {
  protected:
    TextTest() {
        canvas = GameObject::Create("Canvas", GameObject::TransformKind::Rect);
        canvas->AddComponent<platform::ui::Canvas>();
        GameObject* go = GameObject::Create("label", GameObject::TransformKind::Rect);
        go->transform()->SetParent(canvas->transform(), false);
        go->rectTransform()->set_sizeDelta({200, 50});
        label = go->AddComponent<Text>();
        // This frame runs before any test body, so the label has already been through one update
        // when a test starts to change it.
        player.Step(1.0 / 30);
    }
    void Frame() { player.Step(1.0 / 30); }

    platform::loop::Player player;
    GameObject* canvas = nullptr;
    Text* label = nullptr;
};

// The string has 10 characters with its tags: 1 + 3 + 1 + 4 + 1. Tag characters keep their
// vertices as well, which lets a character index lead straight to its quad at vertex 4 * i.
TEST_F(TextTest, TheMeshHasFourVerticesAndSixIndicesPerCharacterInTheRect) {
    label->set_text("一<b>二</b>x");
    label->set_color({1, 0, 0, 1});
    Frame();
    const auto& mesh = label->mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u * 10);
    ASSERT_EQ(mesh.indices.size(), 6u * 10);
    EXPECT_EQ(label->mainTexture(), &FontLibrary::Shared().atlas().texture());
    // Character i's triangles use its own four vertices.
    for (std::size_t i = 0; i < 10; ++i) {
        // Integer division maps a vertex to its quad: character 2 owns vertices 8 to 11, and each
        // of those divided by 4 gives 2.
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(mesh.indices[6 * i + k] / 4, i);
        }
    }
    // Upper left of a 200 x 50 rect about its centre pivot: the first glyph starts at
    // x = -100 and reaches up to y = 25 at most.
    const auto& first = mesh.vertices[0];
    // The limits on position allow half a pixel beyond the rect's edges at x = -100 and y = 25.
    EXPECT_GE(first.position.x, -100.5f);
    EXPECT_LT(first.position.x, -95);
    EXPECT_LE(mesh.vertices[1].position.y, 25.5f);
    EXPECT_EQ(first.color.r, 1);
    EXPECT_EQ(first.color.g, 0);
    // Its texture coordinates point into the atlas where its ink is.
    const auto& tex = FontLibrary::Shared().atlas().texture();
    const auto uv = mesh.vertices[1].uv0;  // upper left
    // The coordinate is scaled to texels, so it may lie up to half a texel left of the atlas edge
    // but no further.
    EXPECT_GT(uv.x * static_cast<float>(tex.width) + 0.5f, 0);
    EXPECT_LE(mesh.vertices[2].uv0.x, 1);
}

TEST_F(TextTest, SettersMarkDirtyOnlyOnChange) {
    label->set_text("abc");
    Frame();
    // The build counter is compared rather than the mesh, since a needless rebuild would give
    // identical vertices and go unnoticed.
    const auto builds = label->meshBuildCount();
    label->set_text("abc");
    label->set_fontSize(label->fontSize());
    Frame();
    EXPECT_EQ(label->meshBuildCount(), builds);
    // The cases run on one label and their changes add up, so each value must differ from what the
    // label holds when its turn comes. A value equal to the current one would leave the label
    // clean and fail the case.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"text", [&] { label->set_text("abcd"); }},
        {"fontSize", [&] { label->set_fontSize(30); }},
        {"fontStyle", [&] { label->set_fontStyle(Text::FontStyle::Bold); }},
        {"lineSpacing", [&] { label->set_lineSpacing(2); }},
        {"alignment", [&] { label->set_alignment(Text::Anchor::LowerRight); }},
        {"horizontalOverflow",
         [&] { label->set_horizontalOverflow(Text::HorizontalWrapMode::Overflow); }},
        {"verticalOverflow",
         [&] { label->set_verticalOverflow(Text::VerticalWrapMode::Overflow); }},
        {"resizeTextForBestFit", [&] { label->set_resizeTextForBestFit(true); }},
        {"resizeTextMinSize", [&] { label->set_resizeTextMinSize(12); }},
        {"resizeTextMaxSize", [&] { label->set_resizeTextMaxSize(30); }},
        {"supportRichText", [&] { label->set_supportRichText(false); }},
        {"alignByGeometry", [&] { label->set_alignByGeometry(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = label->meshBuildCount();
        c.change();
        // The setter just marks the label; the mesh is built in the next frame. The count must
        // then rise by exactly one, so a change that causes two builds fails as well.
        EXPECT_TRUE(label->verticesDirty());
        Frame();
        EXPECT_EQ(label->meshBuildCount(), before + 1);
    }
}

// The width is that of the text on one line, 12 x 20 = 240, even though the rect is 200 wide. The
// height does follow the rect: 10 characters fit in 200 px and the other 2 go to a second line.
TEST_F(TextTest, PreferredSizesComeThroughTheLayoutElement) {
    label->set_text("一二三四五六七八九十一二");  // 12 characters of 20 px
    label->set_fontSize(20);
    const platform::ui::ILayoutElement& element = *label;
    EXPECT_FLOAT_EQ(element.preferredWidth(), 240);
    const auto* face = FontLibrary::Shared().defaultFace();
    // One line's height in pixels, scaled from font units. The descender is subtracted because
    // fonts store it as a negative distance below the baseline.
    const float line = static_cast<float>(face->ascender() - face->descender()) * 20 /
                       static_cast<float>(face->unitsPerEm());
    EXPECT_NEAR(element.preferredHeight(), 2 * line, 1e-3) << "wrapped at 200: two lines";
}

TEST_F(TextTest, ALinkIsFoundAtAScreenPoint) {
    label->set_text("一二<a href=shop>三四</a>");
    label->set_fontSize(20);
    Frame();
    const auto [lo, hi] =
        platform::ui::RectTransformUtility::ScreenBounds(*label->rectTransform(), nullptr);
    ASSERT_GT(hi.x, lo.x);
    const platform::math::Rect r = label->rectTransform()->rect();
    // Maps a point of the label's rect to the screen by its share of the width and height. A local
    // x 50 px from the left of the 200 px rect lands a quarter of the way from lo.x to hi.x.
    auto screen = [&](platform::math::Vector2 local) {
        return platform::math::Vector2{lo.x + (local.x - r.xMin()) / r.width * (hi.x - lo.x),
                                       lo.y + (local.y - r.yMin()) / r.height * (hi.y - lo.y)};
    };
    // At 20 px per glyph the link covers x from 40 to 80. So 50 and 70 hit its two characters, 10
    // hits the first character and 90 lies past the end. The last point has a good x but sits 49
    // px below the top, under the single line.
    const struct {
        platform::math::Vector2 local;
        const char* link;
    } cases[] = {
        {{r.xMin() + 50, r.yMax() - 5}, "shop"}, {{r.xMin() + 70, r.yMax() - 5}, "shop"},
        {{r.xMin() + 10, r.yMax() - 5}, ""},     {{r.xMin() + 90, r.yMax() - 5}, ""},
        {{r.xMin() + 50, r.yMin() + 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.x);
        EXPECT_EQ(label->FindLinkAtScreenPoint(screen(c.local), nullptr), c.link);
        EXPECT_EQ(label->GetLinkAt(c.local), c.link);
    }
}

class Bracketed : public Text {
  public:
    // The base call is qualified because a plain set_text here would call this override again
    // without end.
    void set_text(std::string value) override { Text::set_text("[" + value + "]"); }
};

TEST_F(TextTest, ASubclassRewritesWhatIsSet) {
    GameObject* go = GameObject::Create("rich", GameObject::TransformKind::Rect);
    Text* t = go->AddComponent<Bracketed>();
    // Called through a Text pointer, so the brackets appear only if set_text is dispatched
    // virtually.
    t->set_text("x");
    EXPECT_EQ(t->text(), "[x]");
}

TEST_F(TextTest, AFontFromABundleDrawsByName) {
    wltest::TempDir dir;
    const fs::path src = dir.path() / "src" / "fonts" / "ui";
    fs::create_directories(src);
    // The test needs this system font: copy_file throws when it is absent. The folder's path under
    // src, fonts/ui, becomes the hashed bundle file name, and the file name without its extension
    // becomes the asset name.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", src / "Latin.ttf");
    ASSERT_EQ(wltest::PublishedTree::Publish(dir.path() / "src", dir.path() / "out"), 0);
    std::string error;
    auto bundle = platform::assets::Bundle::LoadFromFile(
        (dir.path() / "out" / (wltest::Md5Hex("fonts/ui") + ".bundle")).string(), error);
    ASSERT_NE(bundle, nullptr) << error;
    auto* font = bundle->LoadAsset<platform::assets::Font>("Latin");
    ASSERT_NE(font, nullptr);

    label->set_text("hh");
    label->set_fontSize(20);
    Frame();
    // Taken before the font changes, so the later comparison shows that the layout really switched
    // faces.
    const float defaultAdvance = label->cachedTextGenerator().characters()[0].advance;
    label->set_font(font);
    Frame();
    const auto* face = FontLibrary::Shared().FaceFor(font);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face, FontLibrary::Shared().defaultFace());
    const float advance = label->cachedTextGenerator().characters()[0].advance;
    EXPECT_NE(advance, defaultAdvance);
    // DejaVu's "h" advances 1298 of 2048 units.
    EXPECT_NEAR(advance, 1298.0f * 20 / 2048, 0.01);
    EXPECT_EQ(label->mesh().vertices.size(), 8u);
}

// The font library outlives this test, so the path found first is kept and loaded again at the
// end. The checks between the failed load and that reload are EXPECTs, which lets a failure there
// still reach the restoring call.
TEST_F(TextTest, TheDefaultFontIsFoundAndItsAbsenceIsLoggedAndDrawsNothing) {
    const std::string found = FontLibrary::Shared().LoadDefaultFont();
    ASSERT_FALSE(found.empty());
    const auto& candidates = FontLibrary::DefaultFontCandidates();
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), found), candidates.end());

    // The sink has to exist before the failing load, or the error would be logged with nothing to
    // capture it.
    platform::log::CaptureSink log;
    EXPECT_EQ(FontLibrary::Shared().LoadDefaultFont("/nonexistent/font.ttf"), "");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "/nonexistent/font.ttf"));
    label->set_text("abc");
    Frame();
    EXPECT_TRUE(label->mesh().vertices.empty());
    EXPECT_EQ(label->preferredWidth(), 0);

    EXPECT_EQ(FontLibrary::Shared().LoadDefaultFont(), found);
    // A different text marks the label dirty again, so the frame lays it out with the restored
    // font: 4 characters x 4 vertices = 16.
    label->set_text("abcd");
    Frame();
    EXPECT_EQ(label->mesh().vertices.size(), 16u);
}

}  // namespace
