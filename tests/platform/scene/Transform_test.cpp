/*
 * Checks the placement rules of transforms: what parenting keeps, how Euler angles survive
 * conversion to a quaternion and back, how paths and sibling order work, and how a rectangle's
 * anchors resolve against its parent. The expected positions come from applying scale, then
 * rotation, then translation from child to parent, and the reverse for the way back. Tests that
 * create objects start with a Player of their own.
 */
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"

namespace {

using platform::loop::Player;
using platform::math::ApproximatelyEqual;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::scene::GameObject;

TEST(TransformTest, ParentingKeepsOrResetsTheWorldPlacement) {
    Player player;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->set_localPosition({10, 0, 0});
    parent->transform()->set_localEulerAngles({0, 0, 90});
    parent->transform()->set_localScale({2, 2, 2});

    GameObject* kept = GameObject::Create("kept");
    kept->transform()->set_position({10, 4, 0});
    // Passing true keeps the world placement, so the local values are worked out backwards. The
    // offset from the parent is (0,4,0); undoing the 90 degree turn gives (4,0,0), and undoing the
    // scale of 2 gives (2,0,0). The local scale becomes 1 / 2.
    kept->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(ApproximatelyEqual(kept->transform()->position(), {10, 4, 0}));
    EXPECT_TRUE(ApproximatelyEqual(kept->transform()->localPosition(), {2, 0, 0}));
    EXPECT_TRUE(ApproximatelyEqual(kept->transform()->localScale(), {0.5f, 0.5f, 0.5f}));

    GameObject* local = GameObject::Create("local");
    local->transform()->set_localPosition({1, 0, 0});
    // Passing false keeps the local values instead: (1,0,0) scales to (2,0,0), turns to (0,2,0)
    // and moves to (10,2,0).
    local->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(ApproximatelyEqual(local->transform()->localPosition(), {1, 0, 0}));
    EXPECT_TRUE(ApproximatelyEqual(local->transform()->position(), {10, 2, 0}));
    EXPECT_TRUE(ApproximatelyEqual(local->transform()->InverseTransformPoint({10, 2, 0}), {}));
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {10, 350, 5}};
    for (const Vector3& e : cases) {
        // The angles are compared as rotations, not number by number, because different triples
        // can describe the same turn, such as 270 and -90 degrees about y.
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.01f)
            << e.x << "," << e.y << "," << e.z;
    }
}

TEST(TransformTest, PathsSiblingsAndCycles) {
    Player player;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panelRoot = GameObject::Create("panelRoot");
    panelRoot->transform()->SetParent(canvas->transform());
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(panelRoot->transform());
    b->transform()->SetParent(panelRoot->transform());
    a->SetActive(false);

    EXPECT_EQ(GameObject::Find("Canvas/panelRoot"), panelRoot);
    EXPECT_EQ(canvas->transform()->Find("panelRoot/a"), a->transform())
        << "Transform::Find sees inactive children";
    EXPECT_EQ(GameObject::Find("Canvas/panelRoot/a"), nullptr)
        << "GameObject::Find sees active objects only";
    EXPECT_EQ(canvas->transform()->Find("panelRoot/missing"), nullptr);

    // Moving b to the front pushes a from index 0 to 1.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(panelRoot->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);

    // a lies below the canvas through panelRoot, so accepting this parent would close a loop. The
    // canvas must stay a root.
    canvas->transform()->SetParent(a->transform());
    EXPECT_EQ(canvas->transform()->parent(), nullptr) << "a parent cycle is refused";
}

TEST(TransformTest, RectTransformFollowsAnchorsAndGivesWorldCorners) {
    Player player;
    GameObject* parent = GameObject::Create("parent", GameObject::TransformKind::Rect);
    parent->rectTransform()->set_sizeDelta({200, 100});
    GameObject* child = GameObject::Create("child", GameObject::TransformKind::Rect);
    child->transform()->SetParent(parent->transform(), false);
    auto* rect = child->rectTransform();
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({-20, -20});
    rect->set_anchoredPosition({0, 0});

    // With anchors at 0 and 1 the size is the parent's plus sizeDelta: 200 - 20 = 180 and 100 - 20
    // = 80. The corners then lie half of that on either side of the centre.
    EXPECT_FLOAT_EQ(rect->rect().width, 180);
    EXPECT_FLOAT_EQ(rect->rect().height, 80);
    const auto corners = rect->GetWorldCorners();
    EXPECT_TRUE(ApproximatelyEqual(corners[0], {-90, -40, 0}));
    EXPECT_TRUE(ApproximatelyEqual(corners[2], {90, 40, 0}));

    // Anchored to the parent's right edge: resizing the parent moves the child.
    rect->set_anchorMin({1, 0.5f});
    rect->set_anchorMax({1, 0.5f});
    // Both anchors now sit at one point, so the parent's size adds nothing and sizeDelta alone is
    // the size.
    rect->set_sizeDelta({10, 10});
    rect->set_anchoredPosition({-5, 0});
    // The right edge lies half the parent's width from its centre: 100 - 5 = 95, and after the
    // resize to 400, 200 - 5 = 195.
    EXPECT_TRUE(ApproximatelyEqual(rect->localPosition(), {95, 0, 0}));
    parent->rectTransform()->set_sizeDelta({400, 100});
    EXPECT_TRUE(ApproximatelyEqual(rect->localPosition(), {195, 0, 0}));
}

}  // namespace
