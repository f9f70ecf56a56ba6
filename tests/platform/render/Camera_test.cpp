/*
 * Checks how a camera maps between world, viewport and screen points, for orthographic and
 * perspective views. Viewport points run from (0, 0) at the lower left to (1, 1) at the upper
 * right, with the depth along the view in z. The fixture fixes the screen at 800 by 400, so
 * expected numbers follow from an aspect of 2 unless a test changes the viewport rect.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::loop::Player;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::render::Camera;
using platform::scene::GameObject;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        player.application().screenWidth = 800;
        player.application().screenHeight = 400;
        camera = GameObject::Create("cam")->AddComponent<Camera>();
    }
    // A member, so the player is already built when the constructor body creates the camera's
    // object.
    Player player;
    Camera* camera;
};

TEST_F(CameraTest, OrthographicViewSpansSizeVerticallyAndAspectHorizontally) {
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->transform()->set_position({10, 0, -10});
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // The view is 20 wide around x 10, so x 15 gives 0.5 + 5 / 20 = 0.75. Each row is also mapped
    // back.
    const Case cases[] = {
        {{10, 0, 0}, {0.5f, 0.5f, 10}},
        {{0, -5, 5}, {0, 0, 15}},
        {{20, 5, -10}, {1, 1, 0}},
        {{15, 0, -12}, {0.75f, 0.5f, -2}},  // behind: the depth says so
    };
    for (const auto& c : cases) {
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world);
    }
}

TEST_F(CameraTest, PerspectiveViewWidensWithDistance) {
    camera->fieldOfView = 90;  // half height = distance
    camera->transform()->set_position({0, 0, 0});
    ExpectNear(camera->WorldToViewportPoint({0, 10, 10}), {0.5f, 1, 10});
    ExpectNear(camera->WorldToViewportPoint({20, 0, 10}), {1, 0.5f, 10});
    ExpectNear(camera->WorldToViewportPoint({-4, -2, 2}), {0, 0, 2});
    // At depth 3 the half height is 3 and the half width 6.
    ExpectNear(camera->ViewportToWorldPoint({1, 1, 3}), {6, 3, 3});
    const Vector3 behind = camera->WorldToViewportPoint({1, 1, -5});
    EXPECT_LT(behind.z, 0);
    // A point at depth 0 would mean a division by zero; x and y must still be finite.
    const Vector3 inPlane = camera->WorldToViewportPoint({1, 1, 0});
    EXPECT_EQ(inPlane.z, 0);
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(CameraTest, RotationTurnsTheViewAndScaleDoesNot) {
    camera->fieldOfView = 90;
    camera->transform()->set_rotation(Quaternion::Euler(0, 90, 0));  // looking along +x
    // The camera's own scale must not enlarge the view or shrink the depth, which stays 10.
    camera->transform()->set_localScale({3, 3, 3});
    ExpectNear(camera->WorldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10});
    const Vector3 v = camera->WorldToViewportPoint({10, 0, -10});  // -z is to the right
    EXPECT_NEAR(v.x, 0.75f, 1e-4f);                                // half the half-width: aspect 2
    EXPECT_NEAR(camera->WorldToViewportPoint({-10, 0, 0}).z, -10, 1e-4f);
}

TEST_F(CameraTest, ScreenPointsFollowTheViewportRect) {
    camera->orthographic = true;
    camera->rect = {0.5f, 0, 0.5f, 1};  // the right half of an 800 × 400 screen
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    EXPECT_EQ(camera->pixelWidth(), 400);
    ExpectNear(camera->ViewportToScreenPoint({0, 0, 1}), {400, 0, 1});
    ExpectNear(camera->ViewportToScreenPoint({1, 0.5f, 1}), {800, 200, 1});
    // The rect starts at pixel 400 and is 400 wide: (600 - 400) / 400 = 0.5, and 100 / 400 = 0.25.
    ExpectNear(camera->ScreenToViewportPoint({600, 100, 2}), {0.5f, 0.25f, 2});
    const Vector3 world{1, 2, 7};
    ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world);
}

}  // namespace
