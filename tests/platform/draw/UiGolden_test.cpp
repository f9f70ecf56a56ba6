// Fixture UI scenes drawn headless and compared with golden images: sliced and filled
// images, text alignment and wrapping, a masked scroll view, canvases in sorting order
// and sprites of one atlas page (without their neighbours bleeding in). Each also checks a few
// pixels as numbers, so a golden written from a wrong picture cannot pass unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/Texture.h"
#include "platform/draw/CanvasPass.h"
#include "platform/gpu/Png.h"
#include "platform/loop/Player.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::assets::Sprite;
using platform::assets::Texture;
using platform::gpu::RgbaImage;
using platform::math::Rect;
using platform::math::Vector4;
using platform::scene::GameObject;
using platform::ui::Image;
using platform::ui::Text;

// Builds small UI scenes in code, runs them through a player frame and the canvas batches into an
// offscreen target, and checks the pixels read back. The fixture owns the GPU, the player and the
// generated textures and sprites; each test adds its own canvases and then calls Draw, which
// steps, builds, clears, draws and reads in that order. Numeric checks come before the golden
// comparison in each test and use lower-left coordinates, while the image rows run from the top.
constexpr int kWidth = 128;
// The target, the player's screen and the batches share this size, so canvas units are pixels
// here. The positions in the tests are worked out for it.
constexpr int kHeight = 96;

struct Color8 {
    int r, g, b, a;
};

// A pixel expected at (x, y) from the lower left, as the UI counts.
struct PixelCase {
    // Added to the failure message, since the loop in ExpectPixels would otherwise not tell which
    // case failed.
    const char* what;
    int x, y;
    Color8 rgba;
};

// Flips y to the image's row order: in a 96-row image y 0 reads row 95 and y 95 reads row 0. The
// point must lie inside the image.
Color8 PixelAt(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

// Each channel may be off by 2 to allow for rounding in blending and sampling. The checks don't
// stop the test, so one run reports every wrong pixel.
void ExpectPixels(const RgbaImage& image, const std::vector<PixelCase>& cases) {
    for (const auto& c : cases) {
        const Color8 got = PixelAt(image, c.x, c.y);
        EXPECT_NEAR(got.r, c.rgba.r, 2) << c.what;
        EXPECT_NEAR(got.g, c.rgba.g, 2) << c.what;
        EXPECT_NEAR(got.b, c.rgba.b, 2) << c.what;
        EXPECT_NEAR(got.a, c.rgba.a, 2) << c.what;
    }
}

// Pixels darker than mid grey in [x0, x1) x [y0, y1), lower-left origin.
int DarkPixels(const RgbaImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Red alone is enough for black ink on white paper. The black background counts as
            // dark too, so the area passed in must stay inside a white box.
            if (PixelAt(image, x, y).r < 128) {
                ++count;
            }
        }
    }
    return count;
}

class UiGoldenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests use gpu.device without
        // checking it again.
        if (!gpu.context) {
            GTEST_SKIP() << gpu.error;
        }
        player.application().screenWidth = kWidth;
        player.application().screenHeight = kHeight;
    }

    // A texture of generated pixels; rows of the image top to bottom.
    Texture* MakeTexture(const RgbaImage& image) {
        // The vector holds pointers, so the texture stays where it is when the vector grows, and
        // the raw pointer handed out is good for the life of the fixture.
        textures.push_back(std::make_unique<Texture>("tex", image.width, image.height,
                                                     platform::gpu::EncodePng(image)));
        return textures.back().get();
    }
    // The area is in texture pixels from the lower left. The border gives the widths that slicing
    // keeps unstretched; left out, it is zero on all sides.
    Sprite* MakeSprite(const std::string& name, Texture* texture, Rect area, Vector4 border = {}) {
        sprites.push_back(std::make_unique<Sprite>(name, texture, area,
                                                   Sprite::Shape{{0.5f, 0.5f}, border, 100}));
        return sprites.back().get();
    }
    // White lets the graphic's own colour decide what shows, as the tint multiplies the texture.
    // Each call makes a new texture, so graphics meant to share one must share the returned
    // sprite.
    Sprite* WhiteSprite() {
        RgbaImage white(4, 4);
        std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
        return MakeSprite("white", MakeTexture(white), {0, 0, 4, 4});
    }

    // Runs the canvas stage and draws the UI over black.
    RgbaImage Draw() {
        // The step has to come first: the draw list is built from what the frame laid out. Changes
        // a test makes to its scene after Draw are not in the returned image.
        player.Step(1.0 / 30);
        // Batches refer to their textures by pointer, so the cache is kept alive until the drawing
        // is done.
        platform::draw::TextureCache cache;
        std::vector<platform::gpu::DrawBatch> batches;
        platform::draw::AppendCanvasBatches(platform::ui::CanvasDrawList::Build(), cache, kWidth,
                                            kHeight, batches);
        // Opaque black is what uncovered pixels read back as, and the tests expect {0, 0, 0, 255}
        // there.
        gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
        gpu.device->Draw(batches);
        return gpu.context->ReadPixels();
    }

    wltest::HeadlessGpu gpu{kWidth, kHeight};
    platform::loop::Player player;
    // Declared before the sprites, so destroyed after them: a sprite is made with a raw pointer to
    // its texture.
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

// Checks that slicing keeps the border's width and that the horizontal and radial fills cover the
// right part of their rectangles.
TEST_F(UiGoldenTest, SlicedAndFilledImages) {
    // 12x12: a 4-pixel red frame round a blue middle.
    RgbaImage frame(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Leaves columns and rows 4..7 as the blue middle, which matches the border of 4 given
            // to the sprite below.
            const bool edge = x < 4 || x >= 8 || y < 4 || y >= 8;
            std::uint8_t* p = frame.at(x, y);
            p[0] = edge ? 255 : 0;
            p[2] = edge ? 0 : 255;
            p[3] = 255;
        }
    }
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    auto* sliced = wltest::MakeGraphic("sliced", root, 32, 48, 56, 80);  // 4..60, 8..88
    // Sliced, the red border covers x 4..8, so x 6 is red and x 14 blue. Plain stretching from 12
    // to 56 pixels would widen it to about 18.7, up to x 22.7, and x 14 would turn red.
    sliced->set_sprite(MakeSprite("frame", MakeTexture(frame), {0, 0, 12, 12}, {4, 4, 4, 4}));
    sliced->set_type(Image::Type::Sliced);

    Sprite* white = WhiteSprite();
    auto* bar = wltest::MakeGraphic("bar", root, 96, 72, 48, 32);  // 72..120, 56..88
    bar->set_sprite(white);
    bar->set_color({0, 1, 0, 1});
    bar->set_type(Image::Type::Filled);
    bar->set_fillMethod(Image::FillMethod::Horizontal);
    // Half of 48 is 24, so green covers x 72..96: the check at 80 finds it and the one at 112
    // finds the background.
    bar->set_fillAmount(0.5f);

    auto* dial = wltest::MakeGraphic("dial", root, 96, 24, 40, 40);  // 76..116, 4..44
    dial->set_sprite(white);
    dial->set_color({1, 1, 0, 1});
    dial->set_type(Image::Type::Filled);
    dial->set_fillMethod(Image::FillMethod::Radial360);
    dial->set_fillOrigin(static_cast<int>(Image::Origin360::Top));
    dial->set_fillClockwise(true);
    // 0.3 of a turn is 108 degrees clockwise from the top: the whole upper right quarter and 18
    // degrees of the lower right. A fill running the other way would colour the upper left, which
    // is checked to be black.
    dial->set_fillAmount(0.3f);

    const RgbaImage image = Draw();
    ExpectPixels(image, {
                            {"the sliced middle", 32, 48, {0, 0, 255, 255}},
                            {"the sliced left border stays 4 wide", 6, 48, {255, 0, 0, 255}},
                            {"inside the left border", 14, 48, {0, 0, 255, 255}},
                            {"the sliced top border", 32, 86, {255, 0, 0, 255}},
                            {"the horizontal fill's left half", 80, 72, {0, 255, 0, 255}},
                            {"the horizontal fill's empty half", 112, 72, {0, 0, 0, 255}},
                            {"the dial's upper right", 106, 34, {255, 255, 0, 255}},
                            {"the dial's upper left", 86, 34, {0, 0, 0, 255}},
                            {"the dial's lower left", 86, 14, {0, 0, 0, 255}},
                        });
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_sliced_filled"));
}

// Checks wrapping by line count and alignment by where dark pixels lie, so the numeric checks
// don't depend on exact glyph shapes.
TEST_F(UiGoldenTest, TextWrapsAndAlignsInItsBoxes) {
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    wltest::MakeGraphic("paper", root, 64, 72, 124, 44)->set_color({1, 1, 1, 1});  // 2..126
    auto* wrapped = wltest::MakeGraphic<Text>("wrapped", root, 64, 72, 120, 40);
    wrapped->set_fontSize(14);
    wrapped->set_color({0, 0, 0, 1});
    wrapped->set_text("背包 Bag wraps 中文 here");

    const struct {
        const char* name;
        float x;
        Text::Anchor anchor;
    } boxes[] = {
        {"upper left", 22, Text::Anchor::UpperLeft},
        {"middle centre", 64, Text::Anchor::MiddleCenter},
        {"lower right", 106, Text::Anchor::LowerRight},
    };
    // The boxes cover x 2..42, 44..84 and 86..126, leaving gaps of 2 pixels where the black
    // background shows.
    for (const auto& box : boxes) {
        // 40x40 boxes over y 4..44.
        wltest::MakeGraphic(box.name, root, box.x, 24, 40, 40)->set_color({1, 1, 1, 1});
        // Made after its paper and with the same rectangle, so it draws on top and the anchor
        // alone decides where the ink goes.
        auto* label = wltest::MakeGraphic<Text>(box.name, root, box.x, 24, 40, 40);
        label->set_fontSize(12);
        label->set_color({0, 0, 0, 1});
        label->set_alignment(box.anchor);
        label->set_text("Ab");
    }

    const RgbaImage image = Draw();
    // Valid only after Draw, whose step lays out the text.
    ASSERT_GT(wrapped->cachedTextGenerator().lineCount(), 1);
    ExpectPixels(image,
                 {
                     {"the upper-left box's lower right is empty", 38, 6, {255, 255, 255, 255}},
                     {"the centred box's corner is empty", 46, 42, {255, 255, 255, 255}},
                     {"the lower-right box's upper left is empty", 88, 42, {255, 255, 255, 255}},
                     {"between the boxes", 43, 24, {0, 0, 0, 255}},
                 });
    // Where each box's ink lies: in its aligned corner (or middle) and nowhere else.
    EXPECT_GT(DarkPixels(image, 2, 30, 22, 44), 5) << "upper left ink";
    // The zero counts span the box's full 40-pixel width, so ink that slipped to the wrong side is
    // caught too. The ink counts ask only for more than 5 pixels, which leaves room for smoothed
    // glyph edges.
    EXPECT_EQ(DarkPixels(image, 2, 4, 42, 20), 0) << "upper left box's lower part";
    EXPECT_GT(DarkPixels(image, 54, 17, 74, 31), 5) << "middle centre ink";
    EXPECT_EQ(DarkPixels(image, 44, 36, 84, 44), 0) << "middle centre box's top";
    EXPECT_GT(DarkPixels(image, 106, 4, 126, 18), 5) << "lower right ink";
    EXPECT_EQ(DarkPixels(image, 86, 28, 126, 44), 0) << "lower right box's upper part";
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_text_aligned"));
}

// Scrolls a content twice as tall as its viewport to the middle and checks both the rows that show
// and the ones cut off above and below.
TEST_F(UiGoldenTest, AScrollViewHalfWayShowsOnlyTheRowsInItsViewport) {
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    // The view over x 32..96, y 16..80; its viewport fills it and clips.
    auto* view = wltest::MakeGraphic("view", root, 64, 48, 64, 64);
    view->set_color({0.2f, 0.2f, 0.2f, 1});
    auto* scroll = view->gameObject()->AddComponent<platform::ui::ScrollRect>();
    auto* viewportGo = GameObject::Create("viewport", GameObject::TransformKind::Rect);
    viewportGo->transform()->SetParent(view->gameObject()->transform(), false);
    auto* viewport = viewportGo->rectTransform();
    // Anchors on the parent's corners with no size delta make the viewport exactly as large as the
    // view, 64 by 64, so the mask clips at the view's edges.
    viewport->set_anchorMin({0, 0});
    viewport->set_anchorMax({1, 1});
    viewport->set_sizeDelta({0, 0});
    viewportGo->AddComponent<platform::ui::RectMask2D>();
    // Eight 16-pixel rows, 128 tall, hanging from the viewport's top.
    auto* contentGo = GameObject::Create("content", GameObject::TransformKind::Rect);
    contentGo->transform()->SetParent(viewportGo->transform(), false);
    auto* content = contentGo->rectTransform();
    content->set_anchorMin({0, 1});
    content->set_anchorMax({1, 1});
    // With pivot and anchors both at the top, an anchored y of 0 lines up the tops of content and
    // viewport, and a positive y moves the content up.
    content->set_pivot({0.5f, 1});
    content->set_sizeDelta({0, 128});
    content->set_anchoredPosition({0, 0});
    const platform::math::Color rows[] = {{1, 0, 0, 1}, {0, 1, 0, 1},   {0, 0, 1, 1},
                                          {1, 1, 0, 1}, {0, 1, 1, 1},   {1, 0, 1, 1},
                                          {1, 1, 1, 1}, {1, 0.5f, 0, 1}};
    for (int i = 0; i < 8; ++i) {
        // Row centres go down from 120 in steps of 16, and a height of 14 leaves a 2-pixel gap
        // between rows. Scrolled 32 up, the content's bottom is at y -16, so row 2 has its centre
        // at 88 - 16 = 72 and row 5 at 40 - 16 = 24.
        wltest::MakeGraphic("row", contentGo, 32, 120.0f - 16.0f * i, 64, 14)->set_color(rows[i]);
    }
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->movementType = platform::ui::ScrollRect::MovementType::Clamped;
    // One frame runs before the position is set, and Draw runs another, so the scrolled content is
    // laid out before its batches are built.
    player.Step(1.0 / 30);
    // The content overhangs the viewport by 128 - 64 = 64, and half of that gives the 32 checked
    // below.
    scroll->set_normalizedPosition({0, 0.5f});

    // Half way: the content is 32 up, so rows 2..5 fill the viewport.
    const RgbaImage image = Draw();
    EXPECT_NEAR(content->anchoredPosition().y, 32, 1e-3);
    ExpectPixels(image, {
                            {"row 2 at the viewport's top", 64, 72, {0, 0, 255, 255}},
                            {"row 5 at the viewport's bottom", 64, 24, {255, 0, 255, 255}},
                            {"row 1 clipped above", 64, 88, {0, 0, 0, 255}},
                            {"row 6 clipped below", 64, 8, {0, 0, 0, 255}},
                        });
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_scroll_masked"));
}

// The canvas with the higher order is made first, so drawing in creation order would put green
// over red and fail. The nested canvas overrides its parent's order, which lifts blue above the
// front canvas though its parent lies behind it.
TEST_F(UiGoldenTest, CanvasesDrawInSortingOrderAndANestedOverrideGoesOnTop) {
    auto* front = wltest::MakeCanvas("front", 2)->gameObject();
    wltest::MakeGraphic("red", front, 48, 56, 48, 48)->set_color({1, 0, 0, 1});  // 24..72, 32..80
    auto* back = wltest::MakeCanvas("back", 1)->gameObject();
    wltest::MakeGraphic("green", back, 72, 40, 48, 48)->set_color({0, 1, 0, 1});  // 48..96, 16..64
    auto* nested = wltest::MakeCanvas("nested", 3, back, true)->gameObject();
    // Stretched over its parent, the nested canvas keeps the same lower-left origin, so blue's
    // position reads like the others.
    nested->rectTransform()->set_anchorMin({0, 0});
    nested->rectTransform()->set_anchorMax({1, 1});
    nested->rectTransform()->set_sizeDelta({0, 0});
    wltest::MakeGraphic("blue", nested, 64, 48, 24, 24)->set_color({0, 0, 1, 1});  // 52..76, 36..60

    const RgbaImage image = Draw();
    // The points pick out the overlaps: (50, 34) is in red and green but left of blue, and (74,
    // 38) is in blue and green but right of red's edge at 72.
    ExpectPixels(image, {
                            {"order 2 over order 1", 50, 34, {255, 0, 0, 255}},
                            {"order 1 alone", 90, 20, {0, 255, 0, 255}},
                            {"the nested override over both", 64, 48, {0, 0, 255, 255}},
                            {"the nested override over order 1 alone", 74, 38, {0, 0, 255, 255}},
                        });
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_canvas_sorting"));
}

// Checks that sprites sharing a page need a single batch and that filtering at a cell's edge takes
// nothing from the cell beside it.
TEST_F(UiGoldenTest, SpritesOfOneAtlasPageDrawInOneBatch) {
    // A 16x16 page of four 8x8 cells; sprite rects count from the lower left.
    RgbaImage page(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool right = x >= 8;
            const bool top = y < 8;  // image rows run top to bottom
            std::uint8_t* p = page.at(x, y);
            // Lower left red, lower right green, upper left white, upper right yellow.
            p[0] = (!right || top) ? 255 : 0;
            p[1] = (right || top) ? 255 : 0;
            p[2] = (top && !right) ? 255 : 0;
            p[3] = 255;
        }
    }
    Texture* texture = MakeTexture(page);
    // The yellow cell gets no sprite. It is there as a neighbour whose colour would show if
    // sampling crossed a cell's edge.
    const platform::assets::SpriteAtlas atlas(
        "icons",
        {MakeSprite("red", texture, {0, 0, 8, 8}), MakeSprite("green", texture, {8, 0, 8, 8}),
         MakeSprite("white", texture, {0, 8, 8, 8})});
    auto* root = wltest::MakeCanvas("Canvas", 0)->gameObject();
    const struct {
        const char* sprite;
        float x;
    } icons[] = {{"red", 24}, {"green", 64}, {"white", 104}};
    for (const auto& icon : icons) {
        // Each 8-pixel cell is drawn 32 wide, so the last pixel samples at 7.875 of 8.
        // Unrestricted linear filtering would mix in 37.5% of the next cell there, far beyond the
        // tolerance of 2.
        wltest::MakeGraphic(icon.sprite, root, icon.x, 48, 32, 32)
            ->set_sprite(atlas.GetSprite(icon.sprite));
    }

    const RgbaImage image = Draw();
    // Draw has already stepped the scene, so the list can be built again without another frame.
    // One texture for all three icons is what lets them join.
    EXPECT_EQ(platform::ui::CanvasDrawList::Build().BuildBatches().size(), 1u);
    ExpectPixels(image, {
                            {"the red cell", 24, 48, {255, 0, 0, 255}},
                            {"the green cell", 64, 48, {0, 255, 0, 255}},
                            {"the white cell", 104, 48, {255, 255, 255, 255}},
                            {"between the icons", 44, 48, {0, 0, 0, 255}},
                            // Filtered sampling stays inside each cell: no neighbour
                            // bleeds in at the edges.
                            {"the red cell's edge by the green", 39, 48, {255, 0, 0, 255}},
                            {"the red cell's edge by the white", 24, 63, {255, 0, 0, 255}},
                            {"the green cell's edge by the yellow", 64, 63, {0, 255, 0, 255}},
                            {"the white cell's edge by the yellow", 119, 48, {255, 255, 255, 255}},
                            {"the white cell's edge by the red", 104, 32, {255, 255, 255, 255}},
                        });
    EXPECT_TRUE(wltest::MatchesGolden(image, "ui_atlas_sprites"));
}

}  // namespace
