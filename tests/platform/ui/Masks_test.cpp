// Rectangular masks (clip rectangles, culling) and stencil masks (depths, the states the
// renderer gets), and ray casts through both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "support/UiScene.h"

namespace {

using platform::math::Rect;
using platform::scene::GameObject;
using platform::ui::CanvasDrawItem;
using platform::ui::CanvasDrawList;
using platform::ui::StencilState;

// Each test builds a small tree of rects under one canvas, steps the player so that layout,
// clipping and meshes are brought up to date, then looks at the graphics, the draw list and the
// ray casts.
class MasksTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, so the player exists before the
    // canvas and the event system are created.
    MasksTest()
        : canvas(wltest::MakeCanvas("Canvas", 0)),
          events(GameObject::Create("events")->AddComponent<platform::ui::EventSystem>()) {}
    // A rect without a graphic at (x, y) of parent's lower-left, w by h.
    GameObject* Area(const std::string& name, GameObject* parent, float x, float y, float w,
                     float h) {
        GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
        go->transform()->SetParent(parent->transform(), false);
        auto* rect = go->rectTransform();
        // With both anchors on the parent's lower-left corner, sizeDelta is the plain size and the
        // position is counted from that corner. The position is that of the rect's centre: 200
        // with a width of 200 covers 100..300.
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({0, 0});
        rect->set_anchoredPosition({x, y});
        rect->set_sizeDelta({w, h});
        return go;
    }
    // The first hit is the topmost one, and only its name is compared.
    std::string TopAt(platform::math::Vector2 p) const {
        const auto hits = events->RaycastAll(p);
        return hits.empty() ? "nothing" : hits.front().gameObject->name();
    }
    // Builds a fresh list on each call, so it shows the state at that moment. The suffix tells the
    // item that clears a mask's stencil from the one that draws the same graphic.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        const CanvasDrawList list = CanvasDrawList::Build();
        for (const auto& item : list.items()) {
            names.push_back(item.graphic->gameObject()->name() +
                            (item.kind == CanvasDrawItem::Kind::MaskClear ? "/clear" : ""));
        }
        return names;
    }

    platform::loop::Player player;
    // Plain pointers to scene objects; the fixture does not delete them.
    platform::ui::Canvas* canvas;
    platform::ui::EventSystem* events;
};

TEST_F(MasksTest, ARectMaskClipsCullsAndIntersectsWithTheMasksAbove) {
    // Outer mask over 100..300; inner over 230..330, so both over 230..300.
    GameObject* outer = Area("outer", canvas->gameObject(), 200, 200, 200, 200);
    auto* outerMask = outer->AddComponent<platform::ui::RectMask2D>();
    auto* inside = wltest::MakeGraphic("inside", outer, 100, 100, 50, 50);    // 175..225
    auto* partly = wltest::MakeGraphic("partly", outer, 200, 200, 100, 100);  // 250..350
    auto* outside = wltest::MakeGraphic("outside", outer, 500, 500, 50, 50);  // 575..625
    GameObject* inner = Area("inner", outer, 180, 180, 100, 100);
    inner->AddComponent<platform::ui::RectMask2D>();
    auto* both = wltest::MakeGraphic("both", inner, 20, 20, 20, 20);            // 240..260
    auto* onlyInner = wltest::MakeGraphic("onlyInner", inner, 90, 90, 20, 20);  // 310..330
    player.Step(1.0 / 30);

    // Clip rectangles are in the root canvas's space, from its pivot at the screen's centre.
    auto inCanvas = [](float x, float y, float w, float h) { return Rect{x - 960, y - 540, w, h}; };
    // Children of the inner mask get the overlap of both rectangles, 230..300, which is 70 wide.
    // That is why onlyInner at 310..330 is culled although the inner mask alone would show it.
    const struct {
        platform::ui::Graphic* graphic;
        bool culled;
        Rect clip;
    } cases[] = {
        {inside, false, inCanvas(100, 100, 200, 200)},
        {partly, false, inCanvas(100, 100, 200, 200)},
        {outside, true, inCanvas(100, 100, 200, 200)},
        {both, false, inCanvas(230, 230, 70, 70)},
        {onlyInner, true, inCanvas(230, 230, 70, 70)},
    };
    for (const auto& c : cases) {
        const std::string name = c.graphic->gameObject()->name();
        EXPECT_EQ(c.graphic->culled(), c.culled) << name;
        EXPECT_TRUE(c.graphic->clipEnabled()) << name;
        EXPECT_EQ(c.graphic->clipRect(), c.clip) << name;
        // A culled graphic has no vertices at all, and one that is only partly covered keeps its
        // mesh and is cut by the clip rectangle.
        EXPECT_EQ(c.graphic->mesh().vertices.empty(), c.culled) << name;
    }
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"inside", "partly", "both"}));
    const CanvasDrawList list = CanvasDrawList::Build();
    EXPECT_TRUE(list.items()[1].clipEnabled);
    EXPECT_EQ(list.items()[1].clipRect, inCanvas(100, 100, 200, 200));

    // Ray casts stop at the masks: inside both, outside the outer, outside the inner.
    EXPECT_EQ(TopAt({250, 250}), "both");
    // This point lies within the inner mask and over both partly and onlyInner, but past the outer
    // mask's edge at 300, which rules out everything beneath that mask.
    EXPECT_EQ(TopAt({320, 320}), "nothing");
    // The children of the inner mask do not reach this point: both ends at 260 and onlyInner
    // starts at 310. That leaves partly, which covers 250..350.
    EXPECT_EQ(TopAt({290, 290}), "partly");

    // Padding shrinks the rectangle; graphics that move in or out are uncovered or culled
    // in the next pass.
    outerMask->padding = {10, 20, 30, 40};
    outerMask->softness = {4, 6};
    player.Step(1.0 / 30);
    EXPECT_EQ(inside->clipRect(), inCanvas(110, 120, 160, 140));
    EXPECT_EQ(CanvasDrawList::Build().items()[0].clipSoftness, (platform::math::Vector2{4, 6}));
    // The two swap roles: outside moves to 175..225, within the padded mask, and inside moves to
    // 575..625, beyond it.
    outside->rectTransform()->set_anchoredPosition({100, 100});
    inside->rectTransform()->set_anchoredPosition({500, 500});
    player.Step(1.0 / 30);
    EXPECT_FALSE(outside->culled());
    EXPECT_TRUE(inside->culled());

    // Without the mask nothing is clipped.
    outerMask->set_enabled(false);
    player.Step(1.0 / 30);
    EXPECT_FALSE(inside->culled());
    EXPECT_FALSE(inside->clipEnabled());
    EXPECT_FALSE(inside->mesh().vertices.empty());
}

TEST_F(MasksTest, NestedStencilMasksWriteDeeperBitsAndClearThemAfterTheirChildren) {
    auto* m1 = wltest::MakeGraphic("m1", canvas->gameObject(), 200, 200, 200, 200);  // 100..300
    auto* mask1 = m1->gameObject()->AddComponent<platform::ui::Mask>();
    auto* a = wltest::MakeGraphic("a", m1->gameObject(), 0, 0, 100, 100);  // 50..150
    auto* m2 = wltest::MakeGraphic("m2", m1->gameObject(), 150, 150, 50, 50);
    m2->gameObject()->AddComponent<platform::ui::Mask>();
    auto* b = wltest::MakeGraphic("b", m2->gameObject(), 25, 25, 10, 10);
    wltest::MakeGraphic("after", canvas->gameObject(), 700, 700);
    player.Step(1.0 / 30);

    // The depth is the number of stencil masks above the object.
    EXPECT_EQ(platform::ui::Mask::StencilDepth(a->gameObject()), 1);
    EXPECT_EQ(platform::ui::Mask::StencilDepth(b->gameObject()), 2);
    // Each nesting level has its own bit: m1 writes 1, and m2 writes 3, its own bit 2 along with
    // its parent's 1. While drawing, m2 reads only bit 1, so it marks just the pixels m1 has
    // marked: 3 & 1 equals 1 & 1. Plain graphics such as a and b compare every bit of the masks
    // above them and write none. The clear items write no colour, and after, which is under no
    // mask, has the stencil off.
    const struct {
        const char* name;
        bool enabled;
        int ref, readMask, writeMask;
        StencilState::Compare compare;
        StencilState::Op pass;
        int colorWrite;
    } want[] = {
        {"m1", true, 1, 255, 255, StencilState::Compare::Always, StencilState::Op::Replace, 15},
        {"a", true, 1, 1, 0, StencilState::Compare::Equal, StencilState::Op::Keep, 15},
        {"m2", true, 3, 1, 3, StencilState::Compare::Equal, StencilState::Op::Replace, 15},
        {"b", true, 3, 3, 0, StencilState::Compare::Equal, StencilState::Op::Keep, 15},
        {"m2/clear", true, 1, 3, 3, StencilState::Compare::Equal, StencilState::Op::Replace, 0},
        {"m1/clear", true, 1, 255, 255, StencilState::Compare::Always, StencilState::Op::Zero, 0},
        {"after", false, 0, 255, 255, StencilState::Compare::Always, StencilState::Op::Keep, 15},
    };
    // The draw order is taken from the same table, so its rows must stay in that order: a mask,
    // its children, then its clear item, with inner masks cleared before outer ones.
    std::vector<std::string> order;
    for (const auto& w : want) {
        order.push_back(w.name);
    }
    // Must be fatal, since the loop below pairs items and rows by index.
    ASSERT_EQ(Drawn(), order);
    const CanvasDrawList list = CanvasDrawList::Build();
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const StencilState& s = list.items()[i].stencil;
        const auto& w = want[i];
        EXPECT_EQ(s.enabled, w.enabled) << w.name;
        EXPECT_EQ(s.ref, w.ref) << w.name;
        EXPECT_EQ(s.readMask, w.readMask) << w.name;
        EXPECT_EQ(s.writeMask, w.writeMask) << w.name;
        EXPECT_EQ(s.compare, w.compare) << w.name;
        EXPECT_EQ(s.pass, w.pass) << w.name;
        EXPECT_EQ(s.colorWriteMask, w.colorWrite) << w.name;
    }

    // A mask graphic that is not shown still writes the stencil, and no colour.
    mask1->showMaskGraphic = false;
    // No step is needed between changing the flag and this: the new list already shows it.
    const CanvasDrawList hidden = CanvasDrawList::Build();
    EXPECT_EQ(hidden.items()[0].graphic, m1);
    EXPECT_EQ(hidden.items()[0].stencil.colorWriteMask, 0);
    EXPECT_EQ(hidden.items()[0].stencil.pass, StencilState::Op::Replace);
    EXPECT_EQ(hidden.items()[0].stencil.ref, 1);

    // A point on a but outside m1 hits nothing below m1; inside both it hits a.
    EXPECT_EQ(TopAt({75, 75}), "nothing");
    EXPECT_EQ(TopAt({125, 125}), "a");
    // The batches break at every change of stencil state.
    EXPECT_EQ(list.BuildBatches().size(), list.items().size());
}

}  // namespace
