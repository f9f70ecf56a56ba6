// When layouts run: only dirty roots, once, in the canvas stage, asking again only what
// changed; children that come, go, switch or resize; objects gone while a pass waits.
#include <array>
#include <functional>
#include <vector>

#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/LayoutFixture.h"

namespace {

using platform::ui::LayoutRebuilder;
using platform::ui::VerticalLayoutGroup;
using wltest::Probe;

using LayoutRebuilderTest = wltest::LayoutTest;

// A wrapped text's stand-in: the narrower it is, the taller it wants to be.
class Wrap : public platform::scene::Behaviour, public platform::ui::ILayoutElement {
  public:
    // Answers from the width the rect has at the moment of the question: 100 gives 20, 200 gives
    // 10. The group must therefore set widths before it asks for heights. A width of 0 or less
    // gives 0, which avoids dividing by zero.
    float preferredHeight() const override {
        const float w = gameObject()->rectTransform()->rect().width;
        return w > 0 ? 2000 / w : 0;
    }
};

struct Column {
    platform::scene::GameObject* root;
    std::array<Probe*, 3> probes;
};

// Two equal columns, so that one can change while the other proves it was left alone. The probes
// count how often they are asked for each axis, which shows work that the boxes cannot show.
TEST_F(LayoutRebuilderTest, OnlyDirtyRootsAreLaidOutOnceAskingOnlyTheChangedElement) {
    std::array<Column, 2> columns{};
    for (Column& col : columns) {
        col.root = Root(200, 300);
        auto* g = col.root->AddComponent<VerticalLayoutGroup>();
        g->set_childForceExpandHeight(false);
        for (Probe*& p : col.probes) {
            p = Child(col.root, "probe")->AddComponent<Probe>();
            p->Resize(50, 20);
        }
    }
    Layout();
    // Reads the counters afresh on every call. They are never reset, so each expectation below is
    // a running total since the probe was created.
    const auto calls = [&](int c, int i) {
        return std::array<int, 2>{columns[c].probes[i]->horizontalCalls,
                                  columns[c].probes[i]->verticalCalls};
    };
    using Calls = std::array<int, 2>;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(calls(c, i), (Calls{1, 1})) << c << " " << i;
        }
    }

    // Two changes before the stage: one pass, one question to the changed element.
    columns[0].probes[1]->Resize(50, 60);
    // Replaces the height of 60 before any pass has used it. Only the last value counts: the third
    // probe ends at 20 + 45 = 65.
    columns[0].probes[1]->Resize(50, 45);
    Layout();
    EXPECT_EQ(calls(0, 1), (Calls{2, 2}));
    // The neighbours in the same column stay at one question: the group adds up their remembered
    // answers with the new one.
    EXPECT_EQ(calls(0, 0), (Calls{1, 1}));
    EXPECT_EQ(calls(0, 2), (Calls{1, 1}));
    EXPECT_EQ(calls(1, 1), (Calls{1, 1}));
    // The sums are new all the same: the child after it moved down.
    EXPECT_EQ(Box(columns[0].probes[2]->gameObject()), "0 65 200 20");

    Layout();  // nothing dirty
    EXPECT_EQ(calls(0, 1), (Calls{2, 2}));

    // A forced rebuild asks every element.
    LayoutRebuilder::ForceRebuildLayoutImmediate(columns[1].root->rectTransform());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls(1, i), (Calls{2, 2})) << i;
    }
}

// No case marks anything by hand. If a setter failed to queue the pass, Layout would leave b where
// it was.
TEST_F(LayoutRebuilderTest, ChangingAGroupOrAnElementQueuesThePass) {
    struct Case {
        const char* name;
        std::function<void(VerticalLayoutGroup&, platform::ui::LayoutElement&)> change;
        const char* boxOfB;
    };
    using E = platform::ui::LayoutElement;
    // b starts at 30 and is 40 tall. Aligned low, the content of 70 moves down by 300 - 70 = 230,
    // so b lands at 260. Expanded, the 230 are halved: a becomes 30 + 115 = 145 and b 40 + 115 =
    // 155. With its element off, a asks for no height, so b moves to 0.
    const Case cases[] = {
        {"spacing", [](VerticalLayoutGroup& g, E&) { g.set_spacing(10); }, "0 40 100 40"},
        {"padding",
         [](VerticalLayoutGroup& g, E&) {
             g.set_padding({0, 0, 7, 0});
         },
         "0 37 100 40"},
        {"alignment",
         [](VerticalLayoutGroup& g, E&) {
             g.set_childAlignment(platform::ui::TextAnchor::LowerLeft);
         },
         "0 260 100 40"},
        {"reverse", [](VerticalLayoutGroup& g, E&) { g.set_reverseArrangement(true); },
         "0 0 100 40"},
        {"expand", [](VerticalLayoutGroup& g, E&) { g.set_childForceExpandHeight(true); },
         "0 145 100 155"},
        {"element", [](VerticalLayoutGroup&, E& a) { a.set_preferredHeight(50); }, "0 50 100 40"},
        {"element off", [](VerticalLayoutGroup&, E& a) { a.set_enabled(false); }, "0 0 100 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = Root(100, 300);
        auto* column = root->AddComponent<VerticalLayoutGroup>();
        column->set_childForceExpandHeight(false);
        GameObject* a = Item(root, "a", 10, 30);
        GameObject* b = Item(root, "b", 10, 40);
        Layout();
        // Fixes the starting place first, since the expected boxes mean a change only if b really
        // began at 30.
        ASSERT_EQ(Box(b), "0 30 100 40");
        c.change(*column, *a->GetComponent<E>());
        Layout();
        EXPECT_EQ(Box(b), c.boxOfB);
        GameObject::DestroyImmediate(root);
    }
}

// Guards the order inside a pass: widths are settled before heights are asked for. The other order
// would size the text by its old width.
TEST_F(LayoutRebuilderTest, AHeightFollowsTheWidthSetInTheSamePass) {
    GameObject* root = Root(100, 300);
    root->AddComponent<VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    GameObject* text = Child(root, "text");
    text->AddComponent<Wrap>();
    GameObject* below = Item(root, "below", 10, 10);
    Layout();
    EXPECT_EQ(Box(text), "0 0 100 20");
    EXPECT_EQ(Box(below), "0 20 100 10");

    root->rectTransform()->set_sizeDelta({200, 300});
    // The single pass that follows must do both steps: give the text the width of 200, then ask it
    // again, so its height drops to 2000 / 200 = 10 and the item below moves up.
    LayoutRebuilder::MarkLayoutForRebuild(root->rectTransform());
    Layout();
    EXPECT_EQ(Box(text), "0 0 200 10");
    EXPECT_EQ(Box(below), "0 10 200 10");
}

// Steps whole frames of the player instead of calling Layout, because the changes here are made to
// objects and rects and the test never marks a layout itself. Each step builds on the state left
// by the one before.
TEST_F(LayoutRebuilderTest, ChildrenThatComeGoSwitchOrResizeAreLaidOutInTheNextFrame) {
    GameObject* root = Root(100, 300);
    auto* column = root->AddComponent<VerticalLayoutGroup>();
    column->set_childForceExpandHeight(false);
    // With height control off, the sizes set on the rects decide the places, not the preferred 10
    // of the items.
    column->set_childControlHeight(false);
    GameObject* a = Item(root, "a", 10, 10);
    GameObject* b = Item(root, "b", 10, 10);
    a->rectTransform()->set_sizeDelta({10, 30});
    b->rectTransform()->set_sizeDelta({10, 40});
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 30 100 40");

    // Has no layout element at all, yet it takes part with the height of its rect and lands below
    // 30 + 40 = 70.
    GameObject* c = Child(root, "c");
    c->rectTransform()->set_sizeDelta({10, 5});
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(c), "0 70 100 5");

    // An inactive child gives up its space, so b and c move up by 30.
    a->SetActive(false);
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 0 100 40");
    EXPECT_EQ(Box(c), "0 40 100 5");

    c->transform()->SetAsFirstSibling();
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 5 100 40");

    // The group does not control heights: a script's new height moves the next child.
    c->rectTransform()->set_sizeDelta({10, 25});
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 25 100 40");

    c->transform()->SetParent(nullptr, false);
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 0 100 40");

    // The group's own width follows its parent's through stretched anchors.
    GameObject* panel = Root(100, 300, "panel");
    root->transform()->SetParent(panel->transform(), false);
    root->rectTransform()->set_anchorMin({0, 0});
    root->rectTransform()->set_anchorMax({1, 1});
    // With the anchors spread over the whole parent, a size delta of zero makes the group exactly
    // as large as the panel.
    root->rectTransform()->set_sizeDelta({0, 0});
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 0 100 40");
    // Only the panel changes. The group has to notice that its own rect grew with it and widen b
    // to 150.
    panel->rectTransform()->set_sizeDelta({150, 300});
    player.Step(1.0 / 30);
    EXPECT_EQ(Box(b), "0 0 150 40");
}

TEST_F(LayoutRebuilderTest, ObjectsDestroyedWhileAPassWaitsAreSkipped) {
    GameObject* root = Root(100, 300);
    root->AddComponent<VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    GameObject* a = Item(root, "a", 10, 30);
    GameObject* b = Item(root, "b", 10, 40);
    GameObject* c = Item(root, "c", 10, 50);
    Layout();

    // Queues a pass on behalf of b, which is then destroyed before the pass runs. The pass must
    // still happen, without b: c moves up from 70 to 30.
    b->GetComponent<platform::ui::LayoutElement>()->set_preferredHeight(45);
    GameObject::DestroyImmediate(b);
    Layout();
    EXPECT_EQ(Box(a), "0 0 100 30");
    EXPECT_EQ(Box(c), "0 30 100 50");

    // A child of a nested group goes without a word; the column above is laid out
    // before the nested group notices: it finds its children again instead of
    // reaching the one that is gone.
    GameObject* outer = Root(100, 300, "outer");
    outer->AddComponent<VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    GameObject* nested = Child(outer, "nested");
    auto* nestedGroup = nested->AddComponent<VerticalLayoutGroup>();
    nestedGroup->set_childForceExpandHeight(false);
    nestedGroup->set_spacing(5);
    std::array<Probe*, 3> probes{};
    for (Probe*& p : probes) {
        p = Child(nested, "probe")->AddComponent<Probe>();
    }
    // The heights 10, 20 and 30 with a spacing of 5 put the last probe at 10 + 5 + 20 + 5 = 40.
    // Without the middle one it belongs at 15, and the nested group shrinks to 10 + 5 + 30 = 45.
    probes[0]->Resize(10, 10);
    probes[1]->Resize(10, 20);
    probes[2]->Resize(10, 30);
    Layout();
    EXPECT_EQ(Box(probes[2]->gameObject()), "0 40 100 30");
    GameObject::DestroyImmediate(probes[1]->gameObject());
    outer->rectTransform()->set_sizeDelta({200, 300});
    // Queues the outer column explicitly, so that the pass starts there and reaches the nested
    // group from above.
    LayoutRebuilder::MarkLayoutForRebuild(outer->rectTransform());
    Layout();
    EXPECT_EQ(Box(probes[2]->gameObject()), "0 15 200 30");
    EXPECT_EQ(Box(nested), "0 0 200 45");

    // The root itself goes while queued.
    c->GetComponent<platform::ui::LayoutElement>()->set_preferredHeight(5);
    GameObject::DestroyImmediate(root);
    Layout();
    // Nothing is left to measure: getting here means the pass skipped the destroyed root without
    // touching it.
    SUCCEED();
}

}  // namespace
