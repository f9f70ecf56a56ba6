/*
 * Checks which spheres a camera sees and how a culling group reports changes in that. The fixture
 * builds a player with a 200 by 100 screen and a camera 10 units behind the origin. One test asks
 * SphereVisible directly, without a group. The other steps the player, whose Render stage makes
 * the group compare its spheres with the previous result and pass the differences to
 * onStateChanged.
 */
#include "platform/render/CullingGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {

using platform::render::BoundingSphere;
using platform::render::Camera;
using platform::render::CullingGroup;
using platform::render::CullingGroupEvent;
using platform::scene::GameObject;

class CullingGroupTest : public ::testing::Test {
  protected:
    CullingGroupTest() {
        // The screen gives the aspect of 2 that the expected widths in the tests rest on.
        player.application().screenWidth = 200;
        player.application().screenHeight = 100;
        camera = GameObject::Create("eye")->AddComponent<Camera>();
        camera->transform()->set_position({0, 0, -10});
    }
    platform::loop::Player player;
    Camera* camera;
};

TEST_F(CullingGroupTest, SpheresAreSeenWhenTheyTouchTheViewVolume) {
    struct Case {
        const char* what;
        bool orthographic;
        BoundingSphere sphere;
        bool visible;
    };
    // Orthographic size 5, aspect 2: x within 10, y within 5. Perspective 90 degrees:
    // at 10 in front, y within 10 and x within 20.
    const Case cases[] = {
        {"ortho: centre", true, {{0, 0, 0}, 1}, true},
        {"ortho: past the right edge", true, {{11.5f, 0, 0}, 1}, false},
        {"ortho: its radius reaches in", true, {{10.5f, 0, 0}, 1}, true},
        {"ortho: above", true, {{0, 6.5f, 0}, 1}, false},
        {"ortho: behind the camera", true, {{0, 0, -20}, 1}, false},
        {"ortho: past the far plane", true, {{0, 0, 1000}, 1}, false},
        {"persp: centre", false, {{0, 0, 0}, 1}, true},
        {"persp: wide at the distance", false, {{19, 0, 0}, 0.5f}, true},
        {"persp: beyond the side", false, {{22, 0, 0}, 0.5f}, false},
        {"persp: beyond the top", false, {{0, 12, 0}, 1}, false},
        {"persp: close to the eye, off-axis", false, {{4, 0, -9}, 0.5f}, false},
        {"persp: close to the eye, touching", false, {{2.5f, 0, -9}, 0.5f}, true},
    };
    // With 90 degrees and aspect 2 the half width is twice the depth. A sphere is measured by its
    // distance to the slanted side plane: at depth 1, x = 2.5 lies 0.5 / sqrt(5), about 0.22,
    // outside, so radius 0.5 touches, while x = 4 lies about 0.89 outside and misses.
    camera->orthographicSize = 5;
    camera->fieldOfView = 90;
    for (const auto& c : cases) {
        camera->orthographic = c.orthographic;
        EXPECT_EQ(CullingGroup::SphereVisible(*camera, c.sphere), c.visible) << c.what;
    }
}

TEST_F(CullingGroupTest, ReportsEachChangeOnceAndReadsTheSpheresByReference) {
    camera->orthographic = true;
    std::vector<BoundingSphere> spheres = {{{0, 0, 0}, 1}, {{100, 0, 0}, 1}, {{2, 2, 0}, 1}};
    CullingGroup group;
    group.targetCamera = camera;
    std::vector<std::string> events;
    group.onStateChanged = [&](const CullingGroupEvent& e) {
        events.push_back(std::to_string(e.index) + (e.hasBecomeVisible() ? " in" : "") +
                         (e.hasBecomeInvisible() ? " out" : ""));
    };
    group.SetBoundingSpheres(spheres);
    player.Step(0.02);  // the group updates in the Render stage
    // Sphere 1 starts out of view and yields no event: a sphere counts as unseen until the first
    // update.
    EXPECT_EQ(events, (std::vector<std::string>{"0 in", "2 in"}));
    events.clear();
    player.Step(0.02);
    EXPECT_TRUE(events.empty());  // nothing changed

    spheres[0].position = {100, 0, 0};  // moved through the array
    spheres[1].position = {0, 0, 0};
    player.Step(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"0 out", "1 in"}));
    EXPECT_TRUE(group.IsVisible(1));
    EXPECT_FALSE(group.IsVisible(0));

    events.clear();
    group.SetBoundingSphereCount(1);  // only the first takes part
    // Sphere 2 was last reported in view and now leaves it, so an event for it would show that the
    // count was ignored.
    spheres[2].position = {100, 0, 0};
    player.Step(0.02);
    EXPECT_TRUE(events.empty());

    group.Dispose();
    // Back in view, this sphere would give "0 in" if the group were still updating.
    spheres[0].position = {0, 0, 0};
    player.Step(0.02);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(group.boundingSphereCount(), 0);
}

}  // namespace
