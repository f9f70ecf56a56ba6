// The world matrices a transform keeps, and what makes them stale.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"

namespace {

using platform::loop::Player;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::scene::Component;
using platform::scene::GameObject;
using platform::scene::Transform;

// Compares each axis with a tolerance, because a 90 degree turn in floats leaves tiny remainders
// where the exact answer is 0. The label tells which case failed.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Counts the parent-change messages its object receives, so a test can tell one message from none
// or several.
struct ParentWatcher : Component {
    int moves = 0;
    void OnTransformParentChanged() override { ++moves; }
};

// A chain root -> middle -> leaf, each read once so every cache is filled before the
// change under test.
class TransformCacheTest : public ::testing::Test {
  protected:
    // Passing false keeps the local values on parenting. The leaf ends at (1,0,0) + (1,0,0) =
    // (2,0,0), which is the result the "nothing" case expects.
    TransformCacheTest() {
        middle->SetParent(root, false);
        leaf->SetParent(middle, false);
        middle->set_localPosition({1, 0, 0});
        leaf->set_localPosition({1, 0, 0});
        (void)leaf->position();
    }

  public:
    // Members are built in declaration order, so the player must stay first: it exists before the
    // objects are created and is destroyed after the pointers below. These members are public
    // because the case lambdas reach them through a TransformCacheTest&, which protected access
    // from a derived test class would not allow.
    Player player;
    Transform* root = GameObject::Create("root")->transform();
    Transform* middle = GameObject::Create("middle")->transform();
    Transform* leaf = GameObject::Create("leaf")->transform();
};

TEST_F(TransformCacheTest, EveryChangeAboveReachesTheReadsBelow) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get the fixture as an
        // argument.
        void (*change)(TransformCacheTest&);
        Vector3 leafPosition;
    };
    // Each result starts from a leaf at (2,0,0). Turning the root 90 degrees about z gives
    // (0,2,0), and scaling it by 3 gives 3 * (1 + 1) = 6 along x.
    const Case cases[] = {
        {"nothing", [](TransformCacheTest&) {}, {2, 0, 0}},
        {"the root moves",
         [](TransformCacheTest& t) {
             t.root->set_position({0, 5, 0});
         },
         {2, 5, 0}},
        {"the root turns",
         [](TransformCacheTest& t) { t.root->set_localRotation(Quaternion::Euler(0, 0, 90)); },
         {0, 2, 0}},
        {"the root scales",
         [](TransformCacheTest& t) {
             t.root->set_localScale({3, 3, 3});
         },
         {6, 0, 0}},
        {"the middle moves",
         [](TransformCacheTest& t) {
             t.middle->Translate({0, 0, 4});
         },
         {2, 0, 4}},
        {"the middle is re-parented as a root, in place",
         [](TransformCacheTest& t) {
             // The root's move puts the leaf at x = 12, and the read stores that. Detaching with
             // false keeps the middle's local x of 1, so the leaf must return to 2; a stale matrix
             // would still say 12.
             t.root->set_localPosition({10, 0, 0});
             (void)t.leaf->position();
             t.middle->SetParent(nullptr, false);
         },
         {2, 0, 0}},
        {"the leaf turns about a point",
         [](TransformCacheTest& t) {
             // The leaf's offset from the point is (1,0,0), which turns into (0,1,0), giving
             // (1,1,0).
             t.leaf->RotateAround({1, 0, 0}, {0, 0, 1}, 90);
         },
         {1, 1, 0}},
    };
    for (const auto& c : cases) {
        TransformCacheTest& t = *this;
        // All cases share one fixture, so every value a case may change is put back first,
        // including the parent that the re-parenting case removes.
        t.root->set_localPosition({});
        t.root->set_localRotation(Quaternion::identity());
        t.root->set_localScale(Vector3::one());
        t.middle->SetParent(t.root, false);
        t.middle->set_localPosition({1, 0, 0});
        t.leaf->set_localPosition({1, 0, 0});
        t.leaf->set_localRotation(Quaternion::identity());
        (void)t.leaf->position();
        c.change(t);
        ExpectNear(t.leaf->position(), c.leafPosition, c.what);
        ExpectNear(t.leaf->TransformPoint({}), c.leafPosition, c.what);
        ExpectNear(t.leaf->InverseTransformPoint(c.leafPosition), {}, c.what);
        // Going to world space and back must give the same point, which fails if only one of the
        // two matrices was refreshed.
        ExpectNear(t.leaf->worldToLocalMatrix().MultiplyPoint3x4(
                       t.leaf->localToWorldMatrix().MultiplyPoint3x4({1, 2, 3})),
                   {1, 2, 3}, c.what);
    }
}

TEST_F(TransformCacheTest, RotationAndScaleFollowTheParentsToo) {
    (void)leaf->rotation();
    (void)leaf->lossyScale();
    root->set_localRotation(Quaternion::Euler(0, 90, 0));
    middle->set_localScale({2, 1, 1});
    EXPECT_NEAR(Quaternion::Angle(leaf->rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.01f);
    ExpectNear(leaf->lossyScale(), {2, 1, 1}, "scale");
    // The middle's scale makes (1,0,0) into (2,0,0), then the root's 90 degrees about y turn x
    // towards -z, giving (0,0,-2). A direction skips the scale and keeps length 1.
    ExpectNear(leaf->TransformVector({1, 0, 0}), {0, 0, -2}, "vector: turned and scaled");
    ExpectNear(leaf->TransformDirection({1, 0, 0}), {0, 0, -1}, "direction: turned only");
    // Rotate in own space turns about the object's own axis.
    leaf->Rotate({0, 0, 90}, platform::scene::Space::Self);
    // The leaf's own z turn takes its right axis onto its y axis, which the root's turn about y
    // leaves in place.
    ExpectNear(leaf->right(), {0, 1, 0}, "own z after the parent's y");
}

TEST_F(TransformCacheTest, ReParentingTellsTheMovedSubtreeOnly) {
    auto* onMiddle = middle->gameObject()->AddComponent<ParentWatcher>();
    auto* onLeaf = leaf->gameObject()->AddComponent<ParentWatcher>();
    auto* onRoot = root->gameObject()->AddComponent<ParentWatcher>();
    // The root loses a child here, but its own chain of parents stays the same, so its watcher
    // must count nothing.
    middle->SetParent(nullptr);
    EXPECT_EQ(onMiddle->moves, 1);
    EXPECT_EQ(onLeaf->moves, 1) << "a child's chain of parents changed as well";
    EXPECT_EQ(onRoot->moves, 0);
    middle->SetParent(nullptr);
    EXPECT_EQ(onMiddle->moves, 1) << "no change, no message";
}

TEST_F(TransformCacheTest, DestroyChildrenEmptiesAtOnceAndDestroysAtTheEndOfTheFrame) {
    GameObject* second = GameObject::Create("second");
    second->transform()->SetParent(middle);
    // Held as Ref rather than raw pointers, because they are tested again after the objects have
    // been destroyed.
    const platform::scene::Ref<GameObject> first(leaf->gameObject());
    const platform::scene::Ref<GameObject> secondRef(second);
    middle->DestroyChildren();
    EXPECT_EQ(middle->childCount(), 0);
    EXPECT_TRUE(first && secondRef) << "the objects live until the frame ends";
    EXPECT_FALSE(first->activeInHierarchy());
    // One step completes a frame, which is when the pending destruction takes effect.
    player.Step(0.1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(middle->childCount(), 0);
}

}  // namespace
