// The geometry images emit for each kind, as numbers: corners, texture coordinates and
// colours of the quads and fans.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Image.h"

namespace {

using platform::assets::Sprite;
using platform::assets::Texture;
using platform::math::Rect;
using platform::math::Vector2;
using platform::math::Vector4;
using platform::scene::GameObject;
using platform::ui::Image;
using platform::ui::UIMesh;

// A quad as AddRect lays it out: lower-left corner, upper-right corner, and their UVs.
struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

// Reads a mesh as consecutive groups of four vertices and takes corners 0 and 2 of each group, so
// it suits meshes made of quads and not the radial fans. The indices are not looked at. The bound
// is written i + 3 < size because size - 3 would wrap round for an empty mesh; an empty mesh gives
// an empty list, and a leftover group of fewer than four vertices is dropped.
std::vector<Quad> QuadsOf(const UIMesh& m) {
    std::vector<Quad> out;
    for (std::size_t i = 0; i + 3 < m.vertices.size(); i += 4) {
        const auto& lo = m.vertices[i];
        const auto& hi = m.vertices[i + 2];
        out.push_back({lo.position.x, lo.position.y, hi.position.x, hi.position.y, lo.uv0.x,
                       lo.uv0.y, hi.uv0.x, hi.uv0.y});
    }
    return out;
}

// The checks are EXPECT, not ASSERT, so one wrong quad reports each of its wrong numbers, tagged
// with where. The same tolerance serves positions and UVs.
void ExpectQuad(const Quad& got, const Quad& want, const std::string& where) {
    constexpr float e = 1e-4f;
    EXPECT_NEAR(got.x0, want.x0, e) << where;
    EXPECT_NEAR(got.y0, want.y0, e) << where;
    EXPECT_NEAR(got.x1, want.x1, e) << where;
    EXPECT_NEAR(got.y1, want.y1, e) << where;
    EXPECT_NEAR(got.u0, want.u0, e) << where;
    EXPECT_NEAR(got.v0, want.v0, e) << where;
    EXPECT_NEAR(got.u1, want.u1, e) << where;
    EXPECT_NEAR(got.v1, want.v1, e) << where;
}

// The UV of a 10-pixel border on a 30-pixel sprite, 10 / 30; the far border starts at twice that.
constexpr float kThird = 1.0f / 3;

// Tests make an image, set its properties, and call Built() last to get the mesh. The fixture owns
// the textures and sprites, while the images hold plain pointers to them, so both must live as
// long as the image is being built.
class ImageMeshTest : public ::testing::Test {
  protected:
    // An image of the given size with its pivot at the given point.
    Image* MakeImage(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        // The object has no parent to stretch against, so sizeDelta is its whole size. Positions
        // in the mesh are relative to the pivot: a width of 100 runs from -50 to 50 with a centred
        // pivot and from 0 to 100 with a pivot of 0.
        GameObject* go = GameObject::Create("img", GameObject::TransformKind::Rect);
        go->rectTransform()->set_sizeDelta(size);
        go->rectTransform()->set_pivot(pivot);
        return go->AddComponent<Image>();
    }
    // A sprite filling a texture of its own size.
    Sprite* MakeSprite(float w, float h, Vector4 border = {}) {
        // The pixel data is left empty because only the dimensions matter to the geometry.
        // Fractions of a pixel in w or h are cut off for the texture but kept in the sprite's
        // rect.
        textures.push_back(std::make_unique<Texture>("t", static_cast<int>(w), static_cast<int>(h),
                                                     std::vector<std::uint8_t>{}));
        // Borders are given as left, bottom, right, top. With the 100 passed here, a 10-pixel
        // border comes out 10 units wide in the sliced tests.
        sprites.push_back(std::make_unique<Sprite>("s", textures.back().get(), Rect{0, 0, w, h},
                                                   Sprite::Shape{{0.5f, 0.5f}, border, 100}));
        return sprites.back().get();
    }
    // Runs the registry's pass directly instead of stepping the player, then reads the mesh.
    // Properties set after this call need another Built() before their effect is checked.
    const UIMesh& Built(Image* image) {
        platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
        return image->mesh();
    }

    // No test here calls it. As the first member it is constructed before the other members and
    // destroyed after them.
    platform::loop::Player player;
    // Held by unique_ptr so that the raw pointers handed out stay valid when the vector grows.
    // Declared before sprites, so the sprites that refer to these textures are destroyed first.
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(ImageMeshTest, SimpleCoversTheRectOrFitsTheSpriteByThePivot) {
    struct Case {
        const char* name;
        Vector2 pivot;
        bool preserveAspect;
        bool withSprite;
        Quad want;
    };
    // The square sprite fits the 100 x 40 rect at 40 x 40, which leaves 60 of the width over. The
    // pivot shares that out: at 0.5 the left edge is -50 + 60 * 0.5 = -20; at 1 the rect runs from
    // -100 to 0 and the left edge is -100 + 60 = -40. The UVs stay 0..1 because the quad shrinks
    // and the sprite is not cropped.
    const Case cases[] = {
        {"no sprite", {0.5f, 0.5f}, false, false, {-50, -20, 50, 20, 0, 0, 1, 1}},
        {"stretched", {0.5f, 0.5f}, false, true, {-50, -20, 50, 20, 0, 0, 1, 1}},
        {"aspect, centred", {0.5f, 0.5f}, true, true, {-20, -20, 20, 20, 0, 0, 1, 1}},
        {"aspect, pivot lower left", {0, 0}, true, true, {0, 0, 40, 40, 0, 0, 1, 1}},
        {"aspect, pivot right", {1, 0.5f}, true, true, {-40, -20, 0, 20, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage({100, 40}, c.pivot);
        if (c.withSprite) {
            image->set_sprite(MakeSprite(30, 30));
        }
        image->set_preserveAspect(c.preserveAspect);
        image->set_color({1, 0, 0, 0.5f});
        const UIMesh& m = Built(image);
        ASSERT_EQ(m.vertices.size(), 4u) << c.name;
        // Two triangles that share the diagonal from vertex 0 to vertex 2, the same two corners
        // QuadsOf reads.
        EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0})) << c.name;
        ExpectQuad(QuadsOf(m)[0], c.want, c.name);
        EXPECT_EQ(m.vertices[0].color, (platform::math::Color{1, 0, 0, 0.5f})) << c.name;
    }
}

// The order of the quads is part of what is checked: columns from left to right, and within each
// column from bottom to top.
TEST_F(ImageMeshTest, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    const float t = kThird, tt = 2 * kThird;
    // The 10-unit borders cut the 100 x 40 rect at x = -40 and 40 and at y = -10 and 10, and the
    // 30-pixel sprite at one and two thirds.
    const std::vector<Quad> nine = {
        {-50, -20, -40, -10, 0, 0, t, t}, {-50, -10, -40, 10, 0, t, t, tt},
        {-50, 10, -40, 20, 0, tt, t, 1},  {-40, -20, 40, -10, t, 0, tt, t},
        {-40, -10, 40, 10, t, t, tt, tt}, {-40, 10, 40, 20, t, tt, tt, 1},
        {40, -20, 50, -10, tt, 0, 1, t},  {40, -10, 50, 10, tt, t, 1, tt},
        {40, 10, 50, 20, tt, tt, 1, 1},
    };
    std::vector<Quad> hollow = nine;
    // The index is column * 3 + row, so the middle of the middle column is 1 * 3 + 1 = 4.
    hollow.erase(hollow.begin() + 4);
    struct Case {
        const char* name;
        Vector2 size;
        bool fillCenter;
        std::vector<Quad> want;
    };
    // In the shrinking case only the width is too small: 10 / 20 scales the side borders to 5
    // each, while the height of 40 still holds both borders of 10. The middle column is left with
    // no width at x = 0, yet its quads are still emitted, so the count stays nine. The UVs do not
    // change, so the border art is squeezed and not cropped.
    const Case cases[] = {
        {"nine quads", {100, 40}, true, nine},
        {"no centre", {100, 40}, false, hollow},
        // 10 wide for borders of 20: both halve.
        {"borders shrink",
         {10, 40},
         true,
         {{-5, -20, 0, -10, 0, 0, t, t},
          {-5, -10, 0, 10, 0, t, t, tt},
          {-5, 10, 0, 20, 0, tt, t, 1},
          {0, -20, 0, -10, t, 0, tt, t},
          {0, -10, 0, 10, t, t, tt, tt},
          {0, 10, 0, 20, t, tt, tt, 1},
          {0, -20, 5, -10, tt, 0, 1, t},
          {0, -10, 5, 10, tt, t, 1, tt},
          {0, 10, 5, 20, tt, tt, 1, 1}}},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage(c.size);
        image->set_sprite(MakeSprite(30, 30, {10, 10, 10, 10}));
        image->set_type(Image::Type::Sliced);
        image->set_fillCenter(c.fillCenter);
        const auto quads = QuadsOf(Built(image));
        // Must be fatal, since the loop below indexes c.want by the number of quads built.
        ASSERT_EQ(quads.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            ExpectQuad(quads[i], c.want[i], std::string(c.name) + " quad " + std::to_string(i));
        }
    }
}

TEST_F(ImageMeshTest, SlicedBordersScaleWithThePixelsPerUnitMultiplier) {
    Image* image = MakeImage({100, 40});
    image->set_sprite(MakeSprite(30, 30, {10, 10, 10, 10}));
    image->set_type(Image::Type::Sliced);
    // Doubling the multiplier halves the drawn border, 10 / 2 = 5, so the corner runs from -50 to
    // -45 and from -20 to -15. Its UVs still end at a third, because the same 10 pixels of the
    // sprite are shown.
    image->set_pixelsPerUnitMultiplier(2);
    const auto quads = QuadsOf(Built(image));
    ASSERT_EQ(quads.size(), 9u);
    ExpectQuad(quads[0], {-50, -20, -45, -15, 0, 0, kThird, kThird}, "corner at half size");
}

TEST_F(ImageMeshTest, TiledRepeatsTheMiddleFromTheLowerLeftAndCutsTheLastTile) {
    // 100 x 50 with 30 x 20 tiles: 4 columns (the last 10 wide), 3 rows (the last 10 high).
    Image* image = MakeImage({100, 50}, {0, 0});
    image->set_sprite(MakeSprite(30, 20));
    image->set_type(Image::Type::Tiled);
    const auto quads = QuadsOf(Built(image));
    // Tiles go row by row from the bottom, so the index is row * 4 + column: quad 3 ends the first
    // row and quad 11 = 2 * 4 + 3 is the upper right one.
    ASSERT_EQ(quads.size(), 12u);
    ExpectQuad(quads[0], {0, 0, 30, 20, 0, 0, 1, 1}, "first tile");
    ExpectQuad(quads[3], {90, 0, 100, 20, 0, 0, kThird, 1}, "last of the first row");
    // A cut tile keeps its scale and loses UV range instead: 10 of 30 wide gives u up to a third,
    // 10 of 20 high gives v up to a half.
    ExpectQuad(quads[11], {90, 40, 100, 50, 0, 0, kThird, 0.5f}, "last tile");
}

TEST_F(ImageMeshTest, TiledWithBordersTilesTheStripsAlongTheirEdges) {
    // A 30 x 30 sprite with 10-pixel borders: 10 x 10 tiles between borders of 10.
    Image* image = MakeImage({100, 50}, {0, 0});
    image->set_sprite(MakeSprite(30, 30, {10, 10, 10, 10}));
    image->set_type(Image::Type::Tiled);
    const float t = kThird, tt = 2 * kThird;
    struct Case {
        const char* name;
        bool fillCenter;
        std::size_t quads;
        std::size_t strips;  // where the strips start
    };
    // Between the borders lie 80 x 30 units, so 8 x 3 = 24 middle tiles. The strips follow: left
    // and right for each of 3 rows make 6, bottom and top for each of 8 columns make 16, then the
    // 4 corners. Without the centre the strips move up to index 0.
    for (const Case& c : {Case{"with centre", true, 24u + 6 + 16 + 4, 24},
                          Case{"without centre", false, 6u + 16 + 4, 0}}) {
        // The image is shared by both cases, so the second one also checks that changing
        // fillCenter alone gets the mesh rebuilt.
        image->set_fillCenter(c.fillCenter);
        const auto quads = QuadsOf(Built(image));
        ASSERT_EQ(quads.size(), c.quads) << c.name;
        if (c.fillCenter) {
            ExpectQuad(quads[0], {10, 10, 20, 20, t, t, tt, tt}, "first middle tile");
        }
        // Strips come in pairs, left then right for each row, so the next quad is the right strip
        // of the same row.
        ExpectQuad(quads[c.strips], {0, 10, 10, 20, 0, t, t, tt}, "left strip");
        ExpectQuad(quads[c.strips + 1], {90, 10, 100, 20, tt, t, 1, tt}, "right strip");
        // The 6 side strips come first, so the first bottom and top pair is at offsets 6 and 7.
        ExpectQuad(quads[c.strips + 6], {10, 0, 20, 10, t, 0, tt, t}, "bottom strip");
        ExpectQuad(quads[c.strips + 7], {10, 40, 20, 50, t, tt, tt, 1}, "top strip");
        ExpectQuad(quads[c.quads - 1], {90, 40, 100, 50, tt, tt, 1, 1}, "upper right corner");
    }
}

TEST_F(ImageMeshTest, TiledCapsTheTileCountOfATinyTile) {
    // One quad for each 1 x 1 tile would be 16 million quads. The mesh has to stay near 4000 quads
    // but must not come out empty, hence both bounds.
    Image* image = MakeImage({4000, 4000});
    image->set_sprite(MakeSprite(1, 1));
    image->set_type(Image::Type::Tiled);
    const auto& m = Built(image);
    EXPECT_GT(m.vertices.size(), 0u);
    EXPECT_LE(m.vertices.size(), 4u * 4200);
}

TEST_F(ImageMeshTest, OddRectsGiveSmallFiniteMeshes) {
    const float nan = std::nanf("");
    // Negative, empty, not-a-number and huge sizes, each tried with the four image types. An empty
    // mesh passes too; what matters is that the tile count stays bounded and the indices stay in
    // range.
    const Vector2 sizes[] = {{-30, 20}, {0, 0}, {nan, 10}, {1e30f, 1e30f}, {1e30f, 5}};
    const Image::Type types[] = {Image::Type::Simple, Image::Type::Sliced, Image::Type::Tiled,
                                 Image::Type::Filled};
    for (const Vector2 size : sizes) {
        for (const Image::Type type : types) {
            Image* image = MakeImage(size);
            image->set_sprite(MakeSprite(30, 30, {10, 10, 10, 10}));
            image->set_type(type);
            // Only the Filled type is meant to use this; a partial amount keeps it from being just
            // the full quad.
            image->set_fillAmount(0.3f);
            const UIMesh& m = Built(image);
            const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) +
                                      " type " + std::to_string(static_cast<int>(type));
            // At most about 4000 middle tiles and 1000 along each of the four edges.
            EXPECT_LE(m.vertices.size(), 4u * 8500) << where;
            // An index past the last vertex would make the renderer read outside the vertex data.
            for (const std::uint32_t i : m.indices) {
                EXPECT_LT(i, m.vertices.size()) << where;
            }
            // Only the UVs have to be finite. Positions are not checked, as the rect itself may be
            // NaN.
            for (const auto& v : m.vertices) {
                EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y)) << where;
            }
        }
    }
}

TEST_F(ImageMeshTest, LinearFillsCutTheQuadAndItsUVs) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        float amount;
        Quad want;
    };
    // Origin 0 is the left or bottom edge and 1 the right or top one. Position and UV are cut in
    // the same proportion, so the picture is cropped and not squeezed: a quarter from the right
    // keeps 25 of 100 units, x from 25 to 50, with u from 0.75 to 1. An amount of 3 counts as 1.
    const Case cases[] = {
        {"horizontal from the left",
         Image::FillMethod::Horizontal,
         0,
         0.25f,
         {-50, -20, -25, 20, 0, 0, 0.25f, 1}},
        {"horizontal from the right",
         Image::FillMethod::Horizontal,
         1,
         0.25f,
         {25, -20, 50, 20, 0.75f, 0, 1, 1}},
        {"vertical from the bottom",
         Image::FillMethod::Vertical,
         0,
         0.5f,
         {-50, -20, 50, 0, 0, 0, 1, 0.5f}},
        {"vertical from the top",
         Image::FillMethod::Vertical,
         1,
         0.25f,
         {-50, 10, 50, 20, 0, 0.75f, 1, 1}},
        {"clamped above one", Image::FillMethod::Horizontal, 0, 3, {-50, -20, 50, 20, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage({100, 40});
        image->set_sprite(MakeSprite(30, 30));
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillAmount(c.amount);
        const auto quads = QuadsOf(Built(image));
        ASSERT_EQ(quads.size(), 1u) << c.name;
        ExpectQuad(quads[0], c.want, c.name);
    }
}

TEST_F(ImageMeshTest, RadialFillsAreFansFromTheirCentre) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Positions of the fan: the centre first, then the rim in order.
        std::vector<Vector2> fan;
    };
    // 108 degrees clockwise from the top leaves the right side 50 tan(18) below the middle.
    const float cut = -16.2460f;
    // What an origin number means depends on the method: 2 is the top for Radial360 but the upper
    // right corner for Radial90, and 1 is the left side for Radial180. Half of a Radial90 is 45
    // degrees, which in a square ends exactly in the opposite corner, so that fan is a single
    // triangle. A quarter of a Radial180 is also 45 degrees: from (-50, 0) it meets the top edge
    // at (0, 50).
    const Case cases[] = {
        {"360 from the top, clockwise",
         Image::FillMethod::Radial360,
         2,
         true,
         0.3f,
         {{0, 0}, {0, 50}, {50, 50}, {50, cut}}},
        {"360 from the top, counter-clockwise",
         Image::FillMethod::Radial360,
         2,
         false,
         0.3f,
         {{0, 0}, {0, 50}, {-50, 50}, {-50, cut}}},
        {"360 from the bottom, half",
         Image::FillMethod::Radial360,
         0,
         true,
         0.5f,
         {{0, 0}, {0, -50}, {-50, -50}, {-50, 50}, {0, 50}}},
        {"90 from the lower left, half",
         Image::FillMethod::Radial90,
         0,
         true,
         0.5f,
         {{-50, -50}, {-50, 50}, {50, 50}}},
        {"90 from the upper right, half, counter-clockwise",
         Image::FillMethod::Radial90,
         2,
         false,
         0.5f,
         {{50, 50}, {-50, 50}, {-50, -50}}},
        {"180 from the bottom, counter-clockwise",
         Image::FillMethod::Radial180,
         0,
         false,
         0.5f,
         {{0, -50}, {50, -50}, {50, 50}, {0, 50}}},
        {"180 from the left, clockwise",
         Image::FillMethod::Radial180,
         1,
         true,
         0.25f,
         {{-50, 0}, {-50, 50}, {0, 50}}},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage({100, 100});
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        const UIMesh& m = Built(image);
        // Must be fatal, since the vertices are compared with c.fan by index below.
        ASSERT_EQ(m.vertices.size(), c.fan.size()) << c.name;
        std::vector<std::uint32_t> indices;
        // Each triangle joins the centre to two neighbouring rim points, so n points make n - 2
        // triangles; four points give 0, 1, 2 and 0, 2, 3.
        for (std::uint32_t i = 1; i + 1 < c.fan.size(); ++i) {
            indices.insert(indices.end(), {0, i, i + 1});
        }
        EXPECT_EQ(m.indices, indices) << c.name;
        for (std::size_t i = 0; i < c.fan.size(); ++i) {
            const auto& v = m.vertices[i];
            EXPECT_NEAR(v.position.x, c.fan[i].x, 1e-3) << c.name << " vertex " << i;
            EXPECT_NEAR(v.position.y, c.fan[i].y, 1e-3) << c.name << " vertex " << i;
            // No sprite: the UVs run 0..1 over the rect.
            EXPECT_NEAR(v.uv0.x, (c.fan[i].x + 50) / 100, 1e-4) << c.name << " uv " << i;
            // The cut vertex of the first case, for example, has v = (-16.246 + 50) / 100 =
            // 0.33754.
            EXPECT_NEAR(v.uv0.y, (c.fan[i].y + 50) / 100, 1e-4) << c.name << " uv " << i;
        }
    }
}

TEST_F(ImageMeshTest, EmptyAndFullFills) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        float amount;
        std::size_t vertices;
    };
    // Zero and negative amounts give no vertices at all. A full radial fill falls back to the
    // plain quad: as a fan, Radial180 would need five vertices, its centre and the four corners.
    const Case cases[] = {
        {"radial at 0", Image::FillMethod::Radial360, 0, 0},
        {"horizontal at 0", Image::FillMethod::Horizontal, 0, 0},
        {"below 0 is 0", Image::FillMethod::Radial90, -2, 0},
        {"radial at 1 is the quad", Image::FillMethod::Radial180, 1, 4},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage({100, 100});
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(c.method);
        image->set_fillAmount(c.amount);
        EXPECT_EQ(Built(image).vertices.size(), c.vertices) << c.name;
    }
}

TEST_F(ImageMeshTest, AnAtlasSpriteSamplesItsOwnPartOfTheTexture) {
    // 16 x 8 at 16 across, 8 down from the top of a 64 x 32 page: 16 up from its bottom.
    textures.push_back(std::make_unique<Texture>("page", 64, 32, std::vector<std::uint8_t>{}));
    Sprite sprite("icon", textures.back().get(), Rect{16, 16, 16, 8},
                  Sprite::Shape{{0.5f, 0.5f}, {4, 2, 4, 2}, 100});
    EXPECT_TRUE(sprite.packed());
    // The rect divided by the page size: 16 / 64 and 16 / 32 for the lower left, 32 / 64 and 24 /
    // 32 for the upper right. These fractions are exact in floating point, so plain equality
    // works.
    EXPECT_EQ(sprite.outerUV(), (Vector4{0.25f, 0.5f, 0.5f, 0.75f}));
    // The same corners moved in by the borders, 4 pixels across and 2 up: 20 / 64, 18 / 32, 28 /
    // 64 and 22 / 32.
    EXPECT_EQ(sprite.innerUV(), (Vector4{0.3125f, 0.5625f, 0.4375f, 0.6875f}));
    Image* image = MakeImage({20, 10});
    image->set_sprite(&sprite);
    ExpectQuad(QuadsOf(Built(image))[0], {-10, -5, 10, 5, 0.25f, 0.5f, 0.5f, 0.75f}, "simple");
}

TEST_F(ImageMeshTest, OverrideSpriteWinsAndLayoutAsksForTheSpriteSize) {
    Image* image = MakeImage({100, 40});
    Sprite* plain = MakeSprite(30, 30, {10, 5, 10, 5});
    Sprite* pressed = MakeSprite(64, 32);
    image->set_sprite(plain);
    EXPECT_EQ(image->preferredWidth(), 30);
    EXPECT_EQ(image->minWidth(), 0);
    // Borders count towards the minimum size only once the image is sliced: 10 + 10 across and 5 +
    // 5 up. Before this the same sprite gave a minimum of 0.
    image->set_type(Image::Type::Sliced);
    EXPECT_EQ(image->minWidth(), 20);
    EXPECT_EQ(image->minHeight(), 10);
    EXPECT_EQ(image->flexibleWidth(), -1);
    // From here on the texture, the layout sizes and the native size all have to follow the
    // override, although the sprite set first is still stored.
    image->set_overrideSprite(pressed);
    EXPECT_EQ(image->activeSprite(), pressed);
    EXPECT_EQ(image->mainTexture(), pressed->texture.get());
    EXPECT_EQ(image->preferredWidth(), 64);
    EXPECT_EQ(image->preferredHeight(), 32);
    EXPECT_EQ(image->minWidth(), 0) << "the override has no borders";
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{64, 32}));
    // Clearing the override brings the first sprite back without setting it again.
    image->set_overrideSprite(nullptr);
    EXPECT_EQ(image->activeSprite(), plain);
}

}  // namespace
