// Screen points and UI rectangles through an overlay canvas (pixels) and through cameras.
#include "platform/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "support/LuaCases.h"

namespace {

namespace rtu = platform::ui::RectTransformUtility;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::render::Camera;
using platform::scene::GameObject;
using platform::scene::RectTransform;

// A null camera stands for the overlay canvas throughout, where world units are pixels. The
// members are initialised in the order they are declared, so the player exists before the rect and
// the two cameras are created.
class RectTransformUtilityTest : public ::testing::Test {
  protected:
    RectTransformUtilityTest() {
        player.application().screenWidth = 800;
        player.application().screenHeight = 400;
        rect->set_sizeDelta({200, 100});
        ortho->orthographic = true;
        ortho->orthographicSize = 5;
        ortho->transform()->set_position({0, 0, -10});
        perspective->fieldOfView = 90;
        perspective->transform()->set_position({0, 0, -10});
    }
    // Puts the rect where a canvas of each kind would: pixels for the overlay, a small
    // scale in front of a camera.
    void Place(const Camera* camera, float degreesAboutZ) {
        // For the orthographic camera the point (1, 0.5) lands at pixel (440, 220): 40 pixels a
        // unit from the screen's centre at (400, 200).
        rect->set_position(camera == nullptr ? Vector3{400, 300, 0} : Vector3{1, 0.5f, 0});
        rect->set_localEulerAngles({0, 0, degreesAboutZ});
        // At 0.01 the 200 x 100 rect measures 2 x 1 world units, which is 80 x 40 pixels through
        // the orthographic camera.
        const float scale = camera == nullptr ? 1.0f : 0.01f;
        rect->set_localScale({scale, scale, scale});
    }
    platform::loop::Player player;
    RectTransform* rect =
        GameObject::Create("rect", GameObject::TransformKind::Rect)->rectTransform();
    Camera* ortho = GameObject::Create("ortho")->AddComponent<Camera>();
    Camera* perspective = GameObject::Create("perspective")->AddComponent<Camera>();
};

TEST_F(RectTransformUtilityTest, LocalPointsRoundTripThroughTheScreen) {
    const Camera* cameras[] = {nullptr, ortho, perspective};
    const float turns[] = {0, 90, 30};
    // The second pair of points lies half a unit to one unit inside the corners and the last lies
    // outside. None is on an edge, where rounding on the way through the screen could tip the
    // containment check either way.
    const Vector2 points[] = {{0, 0}, {50, 20}, {-99, 49}, {99.5f, -49.5f}, {150, 0}};
    for (const Camera* camera : cameras) {
        for (const float turn : turns) {
            Place(camera, turn);
            for (const Vector2 local : points) {
                // The way out uses the rect's own transform and then the camera; the way back
                // casts the screen point onto the rect's plane. An error in only one of the two
                // shows up as a difference in local units.
                const Vector2 screen =
                    rtu::WorldToScreenPoint(camera, rect->TransformPoint(Vector3(local)));
                const auto back = rtu::ScreenPointToLocalPointInRectangle(*rect, screen, camera);
                ASSERT_TRUE(back.has_value());
                EXPECT_NEAR(back->x, local.x, 0.05f) << turn << " " << (camera != nullptr);
                EXPECT_NEAR(back->y, local.y, 0.05f) << turn << " " << (camera != nullptr);
                // The local origin is the rect's centre, so half of 200 x 100 bounds it, whatever
                // the turn. The point (150, 0) still has to give a local position, because the
                // plane goes on beyond the rect; only the containment is false.
                const bool inside = std::abs(local.x) <= 100 && std::abs(local.y) <= 50;
                EXPECT_EQ(rtu::RectangleContainsScreenPoint(*rect, screen, camera), inside)
                    << local.x << "," << local.y << " turned " << turn;
            }
        }
    }
}

TEST_F(RectTransformUtilityTest, FixedPointsAndTheMisses) {
    struct Case {
        const char* what;
        const Camera* camera;
        float turn;
        Vector2 screen;
        Vector2 local;
    };
    // For the overlay, (450, 320) less the rect's position (400, 300) is (50, 20). A quarter turn
    // takes (50, 20) to (-20, 50), which puts the same local point at (380, 350).
    const Case cases[] = {
        {"overlay", nullptr, 0, {450, 320}, {50, 20}},
        {"overlay, a quarter turn", nullptr, 90, {380, 350}, {50, 20}},
        // Half the view is 10 x 5 world units across 400 x 200 pixels: 40 pixels a unit.
        {"orthographic camera", ortho, 0, {460, 220}, {50, 0}},
    };
    for (const auto& c : cases) {
        // The rect must be placed before the queries and before the expected world point is worked
        // out, since all of them read its current transform.
        Place(c.camera, c.turn);
        const auto local = rtu::ScreenPointToLocalPointInRectangle(*rect, c.screen, c.camera);
        ASSERT_TRUE(local.has_value()) << c.what;
        EXPECT_NEAR(local->x, c.local.x, 1e-3f) << c.what;
        EXPECT_NEAR(local->y, c.local.y, 1e-3f) << c.what;
        const auto world = rtu::ScreenPointToWorldPointInRectangle(*rect, c.screen, c.camera);
        ASSERT_TRUE(world.has_value()) << c.what;
        // The expected world point comes from the hand-written local point, not from the local
        // point just returned, so the two queries are checked independently.
        const Vector3 expected = rect->TransformPoint(Vector3(c.local));
        EXPECT_NEAR(world->x, expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(world->y, expected.y, 1e-3f) << c.what;
    }
    // Seen edge on, the ray runs along the rect and meets it nowhere.
    Place(nullptr, 0);
    // Turned 90 degrees about y, the rect's plane contains the z direction in which the overlay's
    // rays run.
    rect->set_localEulerAngles({0, 90, 0});
    // The screen point is the rect's own position, so the miss comes from the angle alone. The
    // optional stays empty, and the containment query reports false for it.
    EXPECT_FALSE(rtu::ScreenPointToLocalPointInRectangle(*rect, {400, 300}, nullptr));
    EXPECT_FALSE(rtu::RectangleContainsScreenPoint(*rect, {400, 300}, nullptr));
}

TEST_F(RectTransformUtilityTest, FromLua) {
    Place(nullptr, 0);
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    // In Lua the two point queries return a success flag and then the point. The camera may be
    // left out or passed as nil, and both mean the overlay. For the containment case, 510 - 400 =
    // 110 lies beyond the half width of 100. The world origin seen through the orthographic camera
    // is the middle of the 800 x 400 screen.
    wltest::ExpectLuaCases(
        lua, R"(
        U = platform.ui.RectTransformUtility
        V2 = platform.math.Vector2
        V3 = platform.math.Vector3
        rect = platform.scene.GameObject.Find("rect").transform
        ortho = platform.scene.GameObject.Find("ortho"):GetComponent(platform.render.Camera)
        ok, localPoint = U.ScreenPointToLocalPointInRectangle(rect, V2(450, 320), nil)
        okWorld, worldPoint = U.ScreenPointToWorldPointInRectangle(rect, V2(450, 320), nil)
    )",
        {
            {"local", "tostring(ok) .. ' ' .. vec(localPoint)", "true 50 20"},
            {"world", "tostring(okWorld) .. ' ' .. vec(worldPoint)", "true 450 320 0"},
            {"contains",
             "tostring(U.RectangleContainsScreenPoint(rect, V2(450, 320))) "
             ".. ' ' .. tostring(U.RectangleContainsScreenPoint(rect, "
             "V2(510, 300), nil))",
             "true false"},
            {"worldToScreen",
             "vec(U.WorldToScreenPoint(nil, V3(3, 4, 5))) .. ' / ' .. "
             "vec(U.WorldToScreenPoint(ortho, V3(0, 0, 0)))",
             "3 4 / 400 200"},
            {"ray", "vec(U.ScreenPointToRay(nil, V2(1, 2)).origin)", "1 2 -100"},
            {"nilRect", "err(function() U.RectangleContainsScreenPoint(nil, V2(0, 0)) end)",
             "rect is nil"},
        });
}

}  // namespace
