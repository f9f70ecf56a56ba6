/*
 * Checks how Util finds the main and UI cameras, measures the view's half width, and carries a
 * world point from the main camera's view into the UI camera's space. The tests use the first
 * scene's cameras and compare Util's answers with the cameras' own projection functions.
 */
#include <gtest/gtest.h>

#include "core/gameutil/Util.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "support/FirstSceneObjects.h"

namespace {

using core::gameutil::Util;
using platform::math::Vector3;
using platform::render::Camera;
using platform::scene::GameObject;

// Compares by component with a small tolerance, because projecting and unprojecting leaves float
// rounding.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class UtilCameraTest : public ::testing::Test {
  protected:
    UtilCameraTest() { wltest::LoadFirstSceneObjects(); }
    platform::loop::Player player;
};

TEST_F(UtilCameraTest, TheFirstScenesCamerasAreFoundAndFoundAgainWhenReplaced) {
    Camera* ui = Util::GetUiCamera();
    Camera* main = Util::GetMainCamera();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ui->gameObject()->name(), "UiCamera");
    EXPECT_TRUE(ui->orthographic);
    EXPECT_FALSE(main->orthographic);

    // After the object is destroyed the getter must give null, not the old pointer, and then find
    // a new camera under the same object name.
    platform::scene::Object::DestroyImmediate(main->gameObject());
    EXPECT_EQ(Util::GetMainCamera(), nullptr);
    auto* replacement = GameObject::Create("MainCamera")->AddComponent<Camera>();
    EXPECT_EQ(Util::GetMainCamera(), replacement);
    EXPECT_EQ(Util::GetUiCamera(), ui) << "the kept one is kept";
}

TEST_F(UtilCameraTest, CameraHalfWidthScalesTheOrthographicSizeByTheScreen) {
    player.application().screenWidth = 1920;
    player.application().screenHeight = 1080;
    // The scene's main camera is not orthographic, yet its orthographicSize is still what counts:
    // 3 * 1920 / 1080 gives about 5.33.
    Util::GetMainCamera()->orthographicSize = 3;
    EXPECT_FLOAT_EQ(Util::CameraHalfWidth(), 3.0f * 1920 / 1080);
}

TEST_F(UtilCameraTest, WorldToUiSpacePosHidesUnseenPointsOnlyWhenAsked) {
    // Main camera at (0, 0, -10) looking along +z; UI camera orthographic at z = -100.
    Camera* main = Util::GetMainCamera();
    Camera* ui = Util::GetUiCamera();
    const Vector3 offScreen{10000, 10000, 0};
    // inScreen is the argument passed to Util; hidden says whether the parked off-screen point is
    // expected instead of a projection.
    struct Case {
        const char* what;
        Vector3 world;
        bool inScreen;
        bool hidden;
    };
    const Case cases[] = {
        {"in front, in view", {1, 1, 0}, true, false},
        {"in front, in view, not asked", {1, 1, 0}, false, false},
        {"behind", {0, 0, -20}, true, true},
        {"behind, not asked", {0, 0, -20}, false, false},
        {"in the camera's plane", {0, 0, -10}, true, true},
        {"in front, off to the side", {500, 0, 0}, true, true},
        {"in front, off to the side, not asked", {500, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 got = Util::WorldToUiSpacePos(c.world, c.inScreen);
        if (c.hidden) {
            EXPECT_EQ(got, offScreen);
        } else {
            // The expected point goes through the main camera's viewport and back out of the UI
            // camera, keeping its depth. World z -20 is 10 behind the main camera at -10, so it
            // lands 10 behind the UI camera at -100, which is z -110.
            ExpectNear(got, ui->ViewportToWorldPoint(main->WorldToViewportPoint(c.world)));
        }
    }
    // The projected point of something behind keeps its depth behind the UI camera.
    ExpectNear(Util::WorldToUiSpacePos({0, 0, -20}, false), {0, 0, -110});
}

TEST_F(UtilCameraTest, WithoutCamerasThePointIsParkedOffScreenAndLogged) {
    platform::scene::Object::DestroyImmediate(GameObject::Find("MainCamera"));
    platform::log::CaptureSink log;
    // With no main camera the point is parked even though inScreen is false.
    EXPECT_EQ(Util::WorldToUiSpacePos({1, 1, 1}, false), (Vector3{10000, 10000, 0}));
    EXPECT_EQ(Util::CameraHalfWidth(), 0);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "main camera"));
}

}  // namespace
