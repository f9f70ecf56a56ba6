// Rect layout as numbers: anchors, pivot, offsets, edges, corners, and the size message.
#include "platform/scene/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using platform::loop::Player;
using platform::math::Rect;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::scene::Component;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using Edge = platform::scene::RectTransform::Edge;

// Counts the size messages that reach its object, so a test can tell one message from none or from
// several.
struct SizeWatcher : Component {
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

RectTransform* MakeRect(const char* name, RectTransform* parent = nullptr) {
    auto* rt = GameObject::Create(name, GameObject::TransformKind::Rect)->rectTransform();
    if (parent != nullptr) {
        // With false the child keeps its own layout values and is placed anew from them under the
        // parent.
        rt->SetParent(parent, false);
    }
    return rt;
}

void ExpectRect(const Rect& r, const Rect& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-4f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-4f) << what;
}

// Looser than the rect check, because world corners pass through rotation and scale at values of
// several hundred.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

class RectTransformTest : public ::testing::Test {
  protected:
    // Runs after the members below are built. With its pivot in the middle the parent spans x
    // -200..200 and y -100..100, which the expected numbers in the tests use.
    RectTransformTest() { parent->set_sizeDelta({400, 200}); }
    // Must stay first: members are built in the order declared, and the two rects create scene
    // objects, the child needing the parent.
    Player player;
    RectTransform* parent = MakeRect("parent");
    RectTransform* child = MakeRect("child", parent);
};

// The size is the anchor span times the parent's size plus sizeDelta, and the rect starts at minus
// pivot times size. For the margin case, 400 - 20 = 380 wide, starting at -190. The local position
// is the anchor point, taken at the pivot's share between the two anchors, plus anchoredPosition:
// for the lower left case, -200 + 5 = -195.
TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheRectAndThePlacement) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector3 localPosition;
        // Distances of the rect's lower left and upper right corners from their own anchors. In
        // the first case these are 10 - 50 = -40 and 10 + 50 = 60 in x.
        Vector2 offsetMin, offsetMax;
    };
    const Case cases[] = {
        {"point anchors at the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {10, 0, 0},
         {-40, -25},
         {60, 25}},
        {"point anchor at the lower left",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {100, 50},
         {0, 0, 100, 50},
         {-195, -95, 0},
         {5, 5},
         {105, 55}},
        {"stretch both ways with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {-190, -95, 380, 190},
         {0, 0, 0},
         {10, 5},
         {-10, -5}},
        {"stretch, pivot in the corner",
         {0, 0},
         {1, 1},
         {1, 1},
         {0, 0},
         {0, 0},
         {-400, -200, 400, 200},
         {200, 100, 0},
         {0, 0},
         {0, 0}},
        {"stretch across only",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 30},
         {-200, -30, 400, 30},
         {0, 90, 0},
         {0, -40},
         {0, -10}},
    };
    // The same child serves every case, so each one sets all five inputs and nothing carries over.
    for (const auto& c : cases) {
        child->set_anchorMin(c.anchorMin);
        child->set_anchorMax(c.anchorMax);
        child->set_pivot(c.pivot);
        child->set_anchoredPosition(c.anchoredPosition);
        child->set_sizeDelta(c.sizeDelta);
        ExpectRect(child->rect(), c.rect, c.what);
        ExpectNear(child->localPosition(), c.localPosition, c.what);
        ExpectNear(Vector3(child->offsetMin()), Vector3(c.offsetMin), c.what);
        ExpectNear(Vector3(child->offsetMax()), Vector3(c.offsetMax), c.what);
        // Offsets written back give the same values.
        child->set_offsetMin(c.offsetMin + Vector2{1, 1});
        // The call before made the first case's rect 99 by 49, and this one has to bring it back
        // to 100 by 50.
        child->set_offsetMin(c.offsetMin);
        ExpectRect(child->rect(), c.rect, c.what);
    }
}

TEST_F(RectTransformTest, InsetAndSizeFromEachParentEdge) {
    struct Case {
        Edge edge;
        // x holds the expected anchorMin and y the expected anchorMax, not two axes.
        Vector2 anchor;     // on the edge's axis, both ends
        Rect rectInParent;  // the child's rect in the parent's space (pivot 0.5)
    };
    // The parent spans x -200..200, y -100..100; inset 10, size 50.
    const Case cases[] = {
        {Edge::Left, {0, 0}, {-190, -25, 50, 50}},
        {Edge::Right, {1, 1}, {140, -25, 50, 50}},
        {Edge::Top, {1, 1}, {-25, 40, 50, 50}},
        {Edge::Bottom, {0, 0}, {-25, -90, 50, 50}},
    };
    for (const auto& c : cases) {
        // The call under test changes the anchors of one axis, so both are centred again before
        // each edge.
        child->set_anchorMin({0.5f, 0.5f});
        child->set_anchorMax({0.5f, 0.5f});
        child->set_anchoredPosition({});
        child->set_sizeDelta({50, 50});
        child->SetInsetAndSizeFromParentEdge(c.edge, 10, 50);
        const int axis = c.edge == Edge::Left || c.edge == Edge::Right ? 0 : 1;
        EXPECT_EQ(axis == 0 ? child->anchorMin().x : child->anchorMin().y, c.anchor.x);
        EXPECT_EQ(axis == 0 ? child->anchorMax().x : child->anchorMax().y, c.anchor.y);
        // The local position is where the pivot lies in the parent's space. Adding the rect's own
        // origin gives the lower left corner: for Left, -165 - 25 = -190.
        const Vector3 p = child->localPosition();
        const Rect r = child->rect();
        ExpectRect({p.x + r.x, p.y + r.y, r.width, r.height}, c.rectInParent, "edge");
    }
    // The last case changed only the vertical axis, so the horizontal anchors still meet in one
    // point.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120);
    EXPECT_NEAR(child->rect().width, 120, 1e-4f);
}

// A point (x, y) in the parent lands at (100 - 2y, 50 + 2x) in the world. The child's upper right
// corner (-190, -80) therefore comes out at (260, -330). Corners are listed from the lower left by
// way of the upper left.
TEST_F(RectTransformTest, CornersOfARotatedScaledParent) {
    parent->set_position({100, 50, 0});
    parent->set_localEulerAngles({0, 0, 90});
    parent->set_localScale({2, 2, 1});
    child->set_anchorMin({0, 0});
    child->set_anchorMax({0, 0});
    child->set_pivot({0, 0});
    child->set_anchoredPosition({0, 0});
    child->set_sizeDelta({10, 20});
    const auto local = child->GetLocalCorners();
    ExpectNear(local[0], {0, 0, 0}, "local lower left");
    ExpectNear(local[2], {10, 20, 0}, "local upper right");
    // The child's lower left sits at the parent's (-200, -100): turned a quarter and
    // doubled that is (200, -400) from the parent's position.
    const auto world = child->GetWorldCorners();
    ExpectNear(world[0], {300, -350, 0}, "lower left");
    ExpectNear(world[1], {260, -350, 0}, "upper left: +y is the world's -x");
    ExpectNear(world[2], {260, -330, 0}, "upper right");
    ExpectNear(world[3], {300, -330, 0}, "lower right");
    // The corners were read just before, so a cached result that ignored the parent's move would
    // still show 300, -350.
    parent->set_position({0, 0, 0});
    ExpectNear(child->GetWorldCorners()[0], {200, -400, 0}, "the cache follows the parent");
}

TEST_F(RectTransformTest, ResizingTellsTheObjectAndTheChildrenThatStretch) {
    auto* onParent = parent->gameObject()->AddComponent<SizeWatcher>();
    auto* onChild = child->gameObject()->AddComponent<SizeWatcher>();
    // Keeps its point anchors, so its size does not depend on the parent and it expects no message
    // in any case.
    RectTransform* fixed = MakeRect("fixed", parent);
    auto* onFixed = fixed->gameObject()->AddComponent<SizeWatcher>();
    RectTransform* grandchild = MakeRect("grandchild", child);
    auto* onGrandchild = grandchild->gameObject()->AddComponent<SizeWatcher>();
    child->set_anchorMin({0, 0});
    child->set_anchorMax({1, 1});
    grandchild->set_anchorMin({0, 0});
    // The anchors span the full width but no height, so only a change in the child's width reaches
    // the grandchild.
    grandchild->set_anchorMax({1, 0});
    // Setting the anchors above can itself change sizes and send messages, which must not count in
    // the first case.
    onChild->changes = onGrandchild->changes = 0;

    struct Case {
        const char* what;
        void (*change)(RectTransform* parent);
        int parentChanges, childChanges, fixedChanges, grandchildChanges;
    };
    // Each case starts from the parent the one before left behind, so their order matters: "the
    // same size again" expects nothing only because 500 by 200 is already set.
    const Case cases[] = {
        {"a new size",
         [](RectTransform* p) {
             p->set_sizeDelta({500, 200});
         },
         1, 1, 0, 1},
        {"the same size again",
         [](RectTransform* p) {
             p->set_sizeDelta({500, 200});
         },
         0, 0, 0, 0},
        {"taller only: the grandchild stretches across, not up",
         [](RectTransform* p) {
             p->set_sizeDelta({500, 300});
         },
         1, 1, 0, 0},
        {"moved, not resized",
         [](RectTransform* p) {
             p->set_anchoredPosition({30, 30});
         },
         0, 0, 0, 0},
        {"pivot: the rect moves, keeps its size",
         [](RectTransform* p) {
             p->set_pivot({0, 0});
         },
         0, 0, 0, 0},
        {"an offset",
         [](RectTransform* p) {
             // Moving the upper right corner by 5 widens the parent from 500 to 505. The child,
             // 100 wider, ends at 605.
             p->set_offsetMax(p->offsetMax() + Vector2{5, 0});
         },
         1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        onParent->changes = onChild->changes = onFixed->changes = onGrandchild->changes = 0;
        c.change(parent);
        EXPECT_EQ(onParent->changes, c.parentChanges) << c.what;
        EXPECT_EQ(onChild->changes, c.childChanges) << c.what;
        EXPECT_EQ(onFixed->changes, c.fixedChanges) << c.what;
        EXPECT_EQ(onGrandchild->changes, c.grandchildChanges) << c.what;
    }
    // The child stretches with its default 100 more each way.
    ExpectRect(child->rect(), {-302.5f, -200, 605, 400}, "the child follows");
}

TEST_F(RectTransformTest, ReParentingAnchorsToTheNewParentsRect) {
    RectTransform* other = MakeRect("other");
    other->set_sizeDelta({40, 40});
    child->set_anchorMin({0, 0});
    child->set_anchorMax({1, 1});
    // With full stretch and no extra size the child covers exactly its parent's rect, whichever
    // parent that is.
    child->set_sizeDelta({});
    child->SetParent(other, false);
    ExpectRect(child->rect(), {-20, -20, 40, 40}, "stretched over the new parent");
    // A plain transform turning into a rect transform gives its rect children a rect.
    GameObject* plain = GameObject::Create("plain");
    RectTransform* under = MakeRect("under");
    under->set_anchorMin({0, 0});
    under->set_anchorMax({1, 1});
    under->set_sizeDelta({});
    under->SetParent(plain->transform(), false);
    // A plain transform has no rect to stretch over, so the size is zero in both directions.
    ExpectRect(under->rect(), {}, "no rect above");
    const auto* info = platform::scene::TypeRegistry::Instance().Find(typeid(RectTransform));
    ASSERT_NE(info, nullptr);
    // Adding the component by its registry entry turns the existing transform into a rect of the
    // default 100 by 100. The child already below it must then be laid out again without being
    // touched.
    ASSERT_NE(plain->AddComponent(*info), nullptr);
    ExpectRect(under->rect(), {-50, -50, 100, 100}, "the new rect above");
}

}  // namespace
