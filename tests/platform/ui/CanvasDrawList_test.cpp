// The UI as the renderer gets it: items with their matrix, alpha and keys, and batches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Material.h"
#include "platform/assets/Texture.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Mask.h"
#include "support/UiScene.h"

namespace {

using platform::scene::GameObject;
using platform::ui::CanvasDrawList;
using platform::ui::CanvasGroup;

// A graphic that samples a texture given by the test (an atlas page, a font page).
class Textured : public platform::ui::Graphic {
  public:
    // Not owned: the test's textures must outlive the graphic. Null stands for a plain colour.
    platform::assets::Texture* texture = nullptr;
    platform::assets::Texture* mainTexture() const override { return texture; }
};

// The player is declared before the canvas, and members are initialised in that order, so the
// player exists by the time the canvas is made.
class CanvasDrawListTest : public ::testing::Test {
  protected:
    CanvasDrawListTest() : canvas(wltest::MakeCanvas("Canvas", 0)) {}
    platform::loop::Player player;
    platform::ui::Canvas* canvas;
};

// Each case lists elements in hierarchy order and the item count of each batch expected from them.
// A single differing part of the key, be it texture, material or clip, is enough to split a run.
TEST_F(CanvasDrawListTest, ConsecutiveItemsOfOneTextureMaterialClipAndStencilShareABatch) {
    platform::assets::Texture atlas("atlas", 4, 4, {});
    platform::assets::Texture font("font", 4, 4, {});
    auto material = std::make_unique<platform::assets::Material>();
    struct Element {
        char texture;  // 'A' atlas, 'F' font
        bool material = false;
        bool clipped = false;
    };
    // In the first case the last atlas item may not rejoin the first three, as it would have to
    // pass the text it overlaps. In the last case both clipped items have the same clip rectangle,
    // so they share a batch, but not with the unclipped one before them.
    const struct {
        const char* name;
        std::vector<Element> elements;
        std::vector<int> batchSizes;
    } cases[] = {
        {"three of an atlas, a text, one of the atlas",
         {{'A'}, {'A'}, {'A'}, {'F'}, {'A'}},
         {3, 1, 1}},
        {"a material of its own", {{'A'}, {'A', true}, {'A'}}, {1, 1, 1}},
        {"clipped ones", {{'A'}, {'A', false, true}, {'A', false, true}}, {1, 2}},
    };
    for (const auto& c : cases) {
        GameObject* panel = GameObject::Create("panel", GameObject::TransformKind::Rect);
        panel->transform()->SetParent(canvas->transform(), false);
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            const Element& e = c.elements[i];
            // The offset of 10 per element must stay smaller than the helper's default size. If
            // neighbours stood apart, the last atlas item could move back past the text and the
            // first case would give 4, 1.
            auto* g = wltest::MakeGraphic<Textured>("g" + std::to_string(i), panel, 50.0f + 10 * i);
            g->texture = e.texture == 'A' ? &atlas : &font;
            if (e.material) {
                g->material = material.get();
            }
            if (e.clipped) {
                g->SetClipRect({0, 0, 500, 500}, true);
            }
        }
        // A frame has to run between changing the scene and building the list, so that the list is
        // built from what was just set up. The other tests here that build a list do the same.
        player.Step(1.0 / 30);
        const CanvasDrawList list = CanvasDrawList::Build();
        ASSERT_EQ(list.items().size(), c.elements.size()) << c.name;
        std::vector<int> sizes;
        // Running total of the items seen so far. Comparing it with each firstItem proves that the
        // batches follow one another without a gap or an overlap.
        int first = 0;
        for (const auto& b : list.BuildBatches()) {
            EXPECT_EQ(b.firstItem, first) << c.name;
            // Each graphic is a quad of 4 vertices and 6 indices, so the first case's batch of
            // three has 12 and 18.
            EXPECT_EQ(b.vertexCount, 4 * b.itemCount) << c.name;
            EXPECT_EQ(b.indexCount, 6 * b.itemCount) << c.name;
            first += b.itemCount;
            sizes.push_back(b.itemCount);
        }
        EXPECT_EQ(sizes, c.batchSizes) << c.name;
        // Removes this case's graphics at once, so that the next list holds only its own.
        GameObject::DestroyImmediate(panel);
    }
}

// An item joins an earlier batch of its key only past items it does not overlap, and
// never past a stencil mask: what is on top stays on top.
TEST_F(CanvasDrawListTest, ItemsMoveBackToAnEarlierBatchOfTheirKeyOnlyPastWhatTheyDoNotOverlap) {
    platform::assets::Texture atlas("atlas", 4, 4, {});
    platform::assets::Texture font("font", 4, 4, {});
    struct Element {
        char kind;  // 'A' atlas, 'F' font, 'P' plain colour, 'M' plain colour masking
        float x, y, w, h;
    };
    // Two cells: the second frame, at x 30, is clear of the first count at x 10, so it joins the
    // first frame, and the two counts then follow each other as one batch. In the case of touching
    // edges the items are 8 wide and 8 apart, so they share a border but no area, and the move is
    // allowed. The overlapping third key blocks the way even though it is neither the item's own
    // key nor that of the batch it would join.
    const struct {
        const char* name;
        std::vector<Element> elements;
        std::vector<int> order;  // the elements' indices as drawn (a mask twice)
        std::vector<int> batchSizes;
    } cases[] = {
        {"two cells, each a frame under its count",
         {{'A', 10, 10, 8, 8}, {'F', 10, 10, 8, 8}, {'A', 30, 10, 8, 8}, {'F', 30, 10, 8, 8}},
         {0, 2, 1, 3},
         {2, 2}},
        {"a count reaching over the next cell stays over it",
         {{'A', 10, 10, 8, 8}, {'F', 20, 10, 16, 8}, {'A', 30, 10, 8, 8}},
         {0, 1, 2},
         {1, 1, 1}},
        {"past several batches it does not overlap",
         {{'A', 10, 10, 8, 8}, {'F', 30, 10, 8, 8}, {'P', 50, 10, 8, 8}, {'A', 70, 10, 8, 8}},
         {0, 3, 1, 2},
         {2, 1, 1}},
        {"stopped by an overlapping item of a third key",
         {{'A', 10, 10, 8, 8}, {'F', 30, 10, 8, 8}, {'P', 70, 10, 8, 8}, {'A', 72, 12, 8, 8}},
         {0, 1, 2, 3},
         {1, 1, 1, 1}},
        {"edges that only touch do not overlap",
         {{'A', 10, 10, 8, 8}, {'F', 18, 10, 8, 8}, {'A', 26, 10, 8, 8}},
         {0, 2, 1},
         {2, 1}},
        {"never past a stencil mask, however far",
         {{'A', 10, 10, 8, 8}, {'M', 50, 50, 8, 8}, {'A', 90, 90, 8, 8}},
         {0, 1, 1, 2},
         {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        GameObject* panel = GameObject::Create("panel", GameObject::TransformKind::Rect);
        panel->transform()->SetParent(canvas->transform(), false);
        std::vector<platform::ui::Graphic*> graphics;
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            const Element& e = c.elements[i];
            auto* g =
                wltest::MakeGraphic<Textured>("g" + std::to_string(i), panel, e.x, e.y, e.w, e.h);
            // The plain and the masking kinds both get no texture; what sets them apart is the
            // Mask component added below.
            g->texture = e.kind == 'A' ? &atlas : e.kind == 'F' ? &font : nullptr;
            if (e.kind == 'M') {
                g->gameObject()->AddComponent<platform::ui::Mask>();
            }
            graphics.push_back(g);
        }
        player.Step(1.0 / 30);
        const CanvasDrawList list = CanvasDrawList::Build();
        std::vector<int> order;
        for (const auto& item : list.items()) {
            // Turns the drawn items back into element indices by their graphic. A mask's writing
            // and clearing items both carry the same graphic, so its index comes up twice, as in
            // 0, 1, 1, 2.
            for (std::size_t i = 0; i < graphics.size(); ++i) {
                if (item.graphic == graphics[i]) {
                    order.push_back(static_cast<int>(i));
                }
            }
        }
        EXPECT_EQ(order, c.order) << c.name;
        std::vector<int> sizes;
        for (const auto& b : list.BuildBatches()) {
            sizes.push_back(b.itemCount);
        }
        EXPECT_EQ(sizes, c.batchSizes) << c.name;
        GameObject::DestroyImmediate(panel);
    }
}

// Under a camera, an item that leaves the canvas's plane (turned about y) has no known
// place on screen from its plane bounds: it stays where the hierarchy put it.
TEST_F(CanvasDrawListTest, UnderACameraAnItemOutOfTheCanvasPlaneNeverMoves) {
    platform::assets::Texture atlas("atlas", 4, 4, {});
    platform::assets::Texture font("font", 4, 4, {});
    auto* eye = GameObject::Create("eye")->AddComponent<platform::render::Camera>();
    eye->transform()->set_position({0, 0, -10});
    // The canvas starts as an overlay. It is put under a camera because there a turned item is
    // seen in perspective, and its bounds in the canvas's plane no longer tell what it covers on
    // screen.
    canvas->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = eye;
    // Both cases use the same places and textures, so the turn alone decides whether the last item
    // joins the first one's batch.
    const struct {
        const char* name;
        float turn;  // degrees about y of the last item
        std::vector<int> order;
    } cases[] = {
        {"flat: moves back", 0, {0, 2, 1}},
        {"turned: stays", 40, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        GameObject* panel = GameObject::Create("panel", GameObject::TransformKind::Rect);
        panel->transform()->SetParent(canvas->transform(), false);
        std::vector<platform::ui::Graphic*> graphics;
        // The items are 40 apart and 16 wide, so no two overlap in the plane. Overlap can
        // therefore not be what keeps the turned item in its place.
        const float xs[] = {20, 60, 100};
        for (int i = 0; i < 3; ++i) {
            auto* g = wltest::MakeGraphic<Textured>("g", panel, xs[i], 20, 16, 16);
            // The outer two share the atlas and the middle one has the font, so moving the last
            // item back means passing the middle one.
            g->texture = i == 1 ? &font : &atlas;
            graphics.push_back(g);
        }
        graphics[2]->transform()->set_localEulerAngles({0, c.turn, 0});
        player.Step(1.0 / 30);
        const CanvasDrawList list = CanvasDrawList::Build();
        std::vector<int> order;
        for (const auto& item : list.items()) {
            for (std::size_t i = 0; i < graphics.size(); ++i) {
                if (item.graphic == graphics[i]) {
                    order.push_back(static_cast<int>(i));
                }
            }
        }
        EXPECT_EQ(order, c.order) << c.name;
        GameObject::DestroyImmediate(panel);
    }
}

TEST_F(CanvasDrawListTest, CanvasGroupAlphaMultipliesIntoTheItemWithoutRebuildingTheMesh) {
    // Both enabled gives 0.5 * 0.5 = 0.25. An inner group that ignores its parents leaves just its
    // own 0.8, and a disabled one counts for nothing, so its 0.1 is dropped and the outer 0.5
    // remains.
    const struct {
        const char* name;
        float outer, inner;
        bool innerIgnoresParents;
        bool innerEnabled;
        float alpha;
    } cases[] = {
        {"both", 0.5f, 0.5f, false, true, 0.25f},
        {"inner ignores the outer", 0.5f, 0.8f, true, true, 0.8f},
        {"inner disabled", 0.5f, 0.1f, false, false, 0.5f},
        {"opaque", 1, 1, false, true, 1},
    };
    GameObject* outer = wltest::MakeGraphic("outer", canvas->gameObject())->gameObject();
    // The group sits on the same node as the outer graphic and applies to that graphic too, not
    // only to the children below it.
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* graphic = wltest::MakeGraphic("inner", outer);
    auto* innerGroup = graphic->gameObject()->AddComponent<CanvasGroup>();
    // The first frame builds the mesh, and the count taken after it is the baseline. No alpha
    // change in the loop may raise it.
    player.Step(1.0 / 30);
    const auto builds = graphic->meshBuildCount();
    for (const auto& c : cases) {
        outerGroup->alpha = c.outer;
        innerGroup->alpha = c.inner;
        innerGroup->ignoreParentGroups = c.innerIgnoresParents;
        innerGroup->set_enabled(c.innerEnabled);
        player.Step(1.0 / 30);
        const CanvasDrawList list = CanvasDrawList::Build();
        // Asserted rather than expected, because the lines below index the two items.
        ASSERT_EQ(list.items().size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(list.items()[0].colorMultiplier.a, c.outer) << c.name;
        EXPECT_FLOAT_EQ(list.items()[1].colorMultiplier.a, c.alpha) << c.name;
        // The list and the static query must agree on the alpha for the same node.
        EXPECT_FLOAT_EQ(list.items()[1].colorMultiplier.a,
                        CanvasGroup::EffectiveAlpha(graphic->gameObject()))
            << c.name;
        // The vertex colour stays opaque: group alpha travels in the item's multiplier, which is
        // why the mesh can be kept.
        EXPECT_FLOAT_EQ(graphic->mesh().vertices[0].color.a, 1) << c.name;
    }
    EXPECT_EQ(graphic->meshBuildCount(), builds);
}

// The parent is turned and scaled unevenly, and the child is turned again, partly out of the
// plane. Together these shear the child, so a matrix put together from one position, rotation and
// scale would fail; the item needs the full product up the hierarchy.
TEST_F(CanvasDrawListTest, AnItemCarriesItsRectsWorldMatrixAndItsCanvas) {
    GameObject* panel =
        wltest::MakeGraphic("panel", canvas->gameObject(), 300, 200, 200, 100)->gameObject();
    panel->transform()->set_localEulerAngles({0, 0, 30});
    panel->transform()->set_localScale({2, 0.5f, 1});
    auto* inner = wltest::MakeGraphic("inner", panel, 20, 10, 40, 20);
    inner->transform()->set_localEulerAngles({10, 0, -45});
    player.Step(1.0 / 30);
    const CanvasDrawList list = CanvasDrawList::Build();
    ASSERT_EQ(list.items().size(), 2u);
    // A child is drawn after its parent, so the inner graphic is the second item.
    const auto& item = list.items()[1];
    EXPECT_EQ(item.graphic, inner);
    EXPECT_EQ(item.mesh, &inner->mesh());
    EXPECT_EQ(item.canvas, canvas);
    EXPECT_EQ(item.rootCanvas, canvas);
    EXPECT_TRUE(item.overlay);
    EXPECT_EQ(item.camera, nullptr);
    EXPECT_FALSE(item.stencil.enabled);
    // Mesh vertices are in the graphic's local space, so the item's matrix and the transform must
    // take each of them to the same world point.
    for (const auto& v : inner->mesh().vertices) {
        const auto want = inner->transform()->TransformPoint(v.position);
        const auto got = item.localToWorld.MultiplyPoint(v.position);
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        EXPECT_NEAR(got.z, want.z, 1e-3);
    }
}

TEST_F(CanvasDrawListTest, GroupsDecideRaycastsAndInteractionDownTheirTree) {
    // Blocking rays and allowing interaction are separate settings: in the second case the ray
    // passes through while interaction is still allowed, and in the third it is the other way
    // round. The last case turns both off above, and the inner group shuts that out.
    const struct {
        const char* name;
        bool outerBlocks, outerInteractable;
        bool innerIgnoresParents;
        bool hit, interactable;
    } cases[] = {
        {"open", true, true, false, true, true},
        {"outer lets rays through", false, true, false, false, true},
        {"outer not interactable", true, false, false, true, false},
        {"inner ignores the outer", false, false, true, true, true},
    };
    auto* events = GameObject::Create("events")->AddComponent<platform::ui::EventSystem>();
    GameObject* outer = wltest::MakeGraphic("outer", canvas->gameObject(), 500, 500)->gameObject();
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    GameObject* inner = wltest::MakeGraphic("inner", outer, 50, 50)->gameObject();
    // The inner group's own two flags keep their defaults, so any refusal seen on the inner node
    // comes from the outer group.
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    for (const auto& c : cases) {
        outerGroup->blocksRaycasts = c.outerBlocks;
        outerGroup->interactable = c.outerInteractable;
        innerGroup->ignoreParentGroups = c.innerIgnoresParents;
        player.Step(1.0 / 30);
        // The inner graphic covers the outer and draws after it.
        const auto hits = events->RaycastAll({460, 460});
        // Only the front hit counts, as it is the topmost one. The list may be empty when the
        // groups let the ray through, so that is tested before front() is called.
        const bool innerHit = !hits.empty() && hits.front().gameObject == inner;
        EXPECT_EQ(innerHit, c.hit) << c.name;
        // The static queries must give the same answer as the ray cast, as they follow the same
        // groups up from the inner node.
        EXPECT_EQ(CanvasGroup::AllowsInteraction(inner), c.interactable) << c.name;
        EXPECT_EQ(CanvasGroup::AllowsRaycasts(inner), c.hit) << c.name;
    }
}

// However a node's components are ordered, its graphic, mask and group are all found.
TEST_F(CanvasDrawListTest, AMaskedGroupDrawsTheSameWhateverItsComponentOrder) {
    using Kind = platform::ui::CanvasDrawItem::Kind;
    // Four of the six possible orders; each of the three components comes first at least once.
    const char* orders[] = {"GMA", "MGA", "AMG", "MAG"};  // Graphic, Mask, Alpha group
    for (const char* order : orders) {
        GameObject* node = GameObject::Create("node", GameObject::TransformKind::Rect);
        node->transform()->SetParent(canvas->transform(), false);
        node->rectTransform()->set_sizeDelta({40, 40});
        // Adds one component per letter, in the order given, until the string's terminating null.
        for (const char* k = order; *k != 0; ++k) {
            if (*k == 'G') {
                node->AddComponent<platform::ui::Image>();
            } else if (*k == 'M') {
                node->AddComponent<platform::ui::Mask>();
            } else {
                node->AddComponent<CanvasGroup>()->alpha = 0.5f;
            }
        }
        wltest::MakeGraphic("inside", node, 10, 10, 20, 20);
        player.Step(1.0 / 30);
        const auto list = CanvasDrawList::Build();
        ASSERT_EQ(list.items().size(), 3u) << order;
        // The expected sequence for one mask: its own graphic writes the stencil, the child inside
        // is drawn where the stencil matches, and a final item clears it again.
        const Kind kinds[] = {Kind::Graphic, Kind::Graphic, Kind::MaskClear};
        const platform::ui::StencilState stencils[] = {
            platform::ui::StencilState::WriteMask(1, true),
            platform::ui::StencilState::TestMasks(1), platform::ui::StencilState::ClearMask(1)};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& item = list.items()[i];
            EXPECT_EQ(item.kind, kinds[i]) << order << " item " << i;
            EXPECT_EQ(item.stencil, stencils[i]) << order << " item " << i;
            // The group's alpha applies to all three items, including the one that clears the
            // mask.
            EXPECT_FLOAT_EQ(item.colorMultiplier.a, 0.5f) << order << " item " << i;
        }
        GameObject::DestroyImmediate(node);
    }
}

}  // namespace
