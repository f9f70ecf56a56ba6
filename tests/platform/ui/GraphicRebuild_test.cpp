// A graphic builds its mesh in the canvas stage only after something that shapes it
// changed, once however many changes came in the frame; a subclass's own geometry and
// the mesh effects on its object go into that build.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace {

using platform::math::Color;
using platform::math::Vector2;
using platform::scene::GameObject;
using platform::ui::Image;

// Custom mesh population: one triangle over the rect's lower edge and its top middle.
class Triangle : public platform::ui::Graphic {
  protected:
    // The corners come from the rect, so a 40 by 20 rect centred on the origin gives (-20, -10),
    // (0, 10) and (20, -10). The indices 0, 1, 2 name vertices by the order they were added, which
    // counts on vh being empty at entry.
    void OnPopulateMesh(platform::ui::VertexHelper& vh) override {
        const auto r = rectTransform()->rect();
        vh.AddVert({r.xMin(), r.yMin(), 0}, color(), {0, 0});
        vh.AddVert({r.center().x, r.yMax(), 0}, color(), {0.5f, 1});
        vh.AddVert({r.xMax(), r.yMin(), 0}, color(), {1, 0});
        vh.AddTriangle(0, 1, 2);
    }
};

// Gives the tests a 10 by 10 image that has already been through one frame. Its first build is
// done by then, so a test that takes meshBuildCount at its start counts only what its own changes
// cause.
class GraphicRebuildTest : public ::testing::Test {
  protected:
    GraphicRebuildTest() {
        go = GameObject::Create("img", GameObject::TransformKind::Rect);
        go->rectTransform()->set_sizeDelta({10, 10});
        image = go->AddComponent<Image>();
        player.Step(1.0 / 30);
    }
    platform::loop::Player player;
    platform::assets::Texture texture{"t", 8, 8, {}};
    // Holds the address of texture, so texture is declared first.
    platform::assets::Sprite sprite{"s", &texture, {0, 0, 8, 8}};
    GameObject* go = nullptr;
    Image* image = nullptr;
};

// The cases share one image and run in order, so a row can depend on those above it: the same
// colour repeats what colour set, and the later shadow rows need the shadow that was added.
// Override sprite builds although the same sprite is already set, because the override itself
// changed.
TEST_F(GraphicRebuildTest, OnlyAChangeBuildsAgainAndOnceAFrame) {
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
        std::uint64_t builds;  // added by the next frame
    };
    const Case cases[] = {
        {"nothing", [](Image&) {}, 0},
        {"colour",
         [](Image& i) {
             i.set_color({1, 0, 0, 1});
         },
         1},
        {"the same colour",
         [](Image& i) {
             i.set_color({1, 0, 0, 1});
         },
         0},
        {"three changes in one frame",
         [](Image& i) {
             // Three setters change the graphic, yet one build is expected. The amount of 0.5
             // stays set for the row after this one.
             i.set_type(Image::Type::Filled);
             i.set_fillAmount(0.5f);
             i.set_fillClockwise(false);
         },
         1},
        {"the same fill", [](Image& i) { i.set_fillAmount(0.5f); }, 0},
        {"sprite", [this](Image& i) { i.set_sprite(&sprite); }, 1},
        {"the same sprite", [this](Image& i) { i.set_sprite(&sprite); }, 0},
        {"override sprite", [this](Image& i) { i.set_overrideSprite(&sprite); }, 1},
        {"fill method", [](Image& i) { i.set_fillMethod(Image::FillMethod::Horizontal); }, 1},
        {"fill origin", [](Image& i) { i.set_fillOrigin(1); }, 1},
        {"preserve aspect", [](Image& i) { i.set_preserveAspect(true); }, 1},
        {"fill centre", [](Image& i) { i.set_fillCenter(false); }, 1},
        {"everything dirty", [](Image& i) { i.SetAllDirty(); }, 1},
        {"a shadow added", [](Image& i) { i.gameObject()->AddComponent<platform::ui::Shadow>(); },
         1},
        {"the shadow off",
         [](Image& i) { i.gameObject()->GetComponent<platform::ui::Shadow>()->set_enabled(false); },
         1},
        {"its colour while off",
         [](Image& i) {
             // The shadow was switched off in the row above, so its colour has no part in the mesh
             // and changing it must not cost a build.
             i.gameObject()->GetComponent<platform::ui::Shadow>()->set_effectColor({1, 1, 1, 1});
         },
         0},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = image->meshBuildCount();
        c.change(*image);
        player.Step(1.0 / 30);
        // The second frame brings no change of its own; if the first left the graphic marked for
        // rebuilding, the difference would be 2 where 1 is expected.
        player.Step(1.0 / 30);
        EXPECT_EQ(image->meshBuildCount() - before, c.builds) << c.name;
    }
}

TEST_F(GraphicRebuildTest, ADisabledGraphicWaitsAndBuildsWhenEnabledAgain) {
    const std::uint64_t before = image->meshBuildCount();
    // The colour is set while the image is off, so the next frame must not build. The change has
    // to be kept until the image is enabled, when one build covers both.
    image->set_enabled(false);
    image->set_color({0, 1, 0, 1});
    player.Step(1.0 / 30);
    EXPECT_EQ(image->meshBuildCount(), before);
    image->set_enabled(true);
    player.Step(1.0 / 30);
    EXPECT_EQ(image->meshBuildCount(), before + 1);
    EXPECT_EQ(image->mesh().vertices.at(0).color, (Color{0, 1, 0, 1}));
}

TEST_F(GraphicRebuildTest, ASubclassDrawsItsOwnGeometry) {
    GameObject* tri = GameObject::Create("tri", GameObject::TransformKind::Rect);
    tri->rectTransform()->set_sizeDelta({40, 20});
    auto* graphic = tri->AddComponent<Triangle>();
    graphic->set_color({0, 0, 1, 1});
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    const auto& m = graphic->mesh();
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.vertices[1].position, (platform::math::Vector3{0, 10, 0}));
    EXPECT_EQ(m.vertices[2].position, (platform::math::Vector3{20, -10, 0}));
    EXPECT_EQ(m.vertices[0].color, (Color{0, 0, 1, 1}));
}

TEST_F(GraphicRebuildTest, RawImageShowsItsWindowOfTheTexture) {
    GameObject* raw = GameObject::Create("raw", GameObject::TransformKind::Rect);
    raw->rectTransform()->set_sizeDelta({40, 20});
    auto* graphic = raw->AddComponent<platform::ui::RawImage>();
    graphic->set_texture(&texture);
    graphic->set_uvRect({0.5f, 0.25f, 2, 0.5f});
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    const auto& v = graphic->mesh().vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].position, (platform::math::Vector3{-20, -10, 0}));
    EXPECT_EQ(v[0].uv0, (Vector2{0.5f, 0.25f}));
    // The window's far corner is its origin plus its size: 0.5 + 2 = 2.5 and 0.25 + 0.5 = 0.75. A
    // coordinate above 1 is kept as it is.
    EXPECT_EQ(v[2].uv0, (Vector2{2.5f, 0.75f}));
    EXPECT_EQ(graphic->mainTexture(), &texture);
    graphic->SetNativeSize();
    // Native size is the 8 by 8 texture scaled by the window: 8 * 2 = 16 and 8 * 0.5 = 4.
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), (Vector2{16, 4}));
}

TEST_F(GraphicRebuildTest, ShadowsAreCopiesDrawnUnderTheGraphic) {
    image->set_color({1, 1, 1, 0.8f});
    struct Case {
        const char* name;
        bool outline;
        bool useGraphicAlpha;
        // Listed in the order the copies lie in the mesh; an outline makes four, one for each
        // pairing of signs.
        std::vector<Vector2> offsets;
        // With useGraphicAlpha a copy's alpha is the effect's times the graphic's, 0.5 * 0.8 =
        // 0.4; without it the effect's 0.5 stands alone.
        float alpha;
    };
    const Case cases[] = {
        {"shadow", false, true, {{2, -3}}, 0.4f},
        {"shadow, own alpha", false, false, {{2, -3}}, 0.5f},
        {"outline", true, true, {{2, -3}, {2, 3}, {-2, -3}, {-2, 3}}, 0.4f},
    };
    for (const Case& c : cases) {
        GameObject* g = GameObject::Create(c.name, GameObject::TransformKind::Rect);
        g->rectTransform()->set_sizeDelta({10, 10});
        auto* img = g->AddComponent<Image>();
        img->set_color({1, 1, 1, 0.8f});
        platform::ui::Shadow* effect = c.outline ? g->AddComponent<platform::ui::Outline>()
                                                 : g->AddComponent<platform::ui::Shadow>();
        effect->set_effectColor({0, 0, 0, 0.5f});
        effect->set_effectDistance({2, -3});
        effect->set_useGraphicAlpha(c.useGraphicAlpha);
        platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
        const auto& m = img->mesh();
        const std::size_t copies = c.offsets.size();
        // An image here is one quad of 4 vertices and 6 indices, so a shadow gives 8 and 12, and
        // an outline 20 and 30. The sizes are asserted because the checks below index by them.
        ASSERT_EQ(m.vertices.size(), 4 * (copies + 1)) << c.name;
        ASSERT_EQ(m.indices.size(), 6 * (copies + 1)) << c.name;
        for (std::size_t k = 0; k < copies; ++k) {
            const auto& v = m.vertices[4 * k];
            // The first vertex of a quad is its lower left corner, (-5, -5) for a 10 by 10 rect;
            // an offset of (2, -3) moves it to (-3, -8).
            EXPECT_NEAR(v.position.x, -5 + c.offsets[k].x, 1e-5) << c.name << " copy " << k;
            EXPECT_NEAR(v.position.y, -5 + c.offsets[k].y, 1e-5) << c.name << " copy " << k;
            EXPECT_NEAR(v.color.a, c.alpha, 1e-5) << c.name << " copy " << k;
            EXPECT_EQ(v.color.r, 0) << c.name;
            // Copy k starts at index 6k and must refer to vertex 4k, so the copies are drawn in
            // the order their vertices lie.
            EXPECT_EQ(m.indices[6 * k], 4 * k) << c.name << " copy " << k;
        }
        // The graphic itself last, so it draws on top, unchanged.
        const auto& own = m.vertices[4 * copies];
        EXPECT_EQ(own.position, (platform::math::Vector3{-5, -5, 0})) << c.name;
        EXPECT_EQ(own.color, (Color{1, 1, 1, 0.8f})) << c.name;
        EXPECT_EQ(m.indices[6 * copies], 4 * copies) << c.name;
    }
}

// Each component is limited to 600 either way with its sign kept, and a NaN becomes 0 without
// touching the other component.
TEST_F(GraphicRebuildTest, ShadowDistanceStaysWithinBounds) {
    auto* shadow = go->AddComponent<platform::ui::Shadow>();
    shadow->set_effectDistance({1000, -1000});
    EXPECT_EQ(shadow->effectDistance(), (Vector2{600, -600}));
    shadow->set_effectDistance({std::nanf(""), 3});
    EXPECT_EQ(shadow->effectDistance(), (Vector2{0, 3}));
}

}  // namespace
