// platform.render.Camera and Animator as scripts use them.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"

namespace {

// Holds a player with a fixed screen size and a Lua state with the helpers and short class names
// loaded.
class RenderFromLuaTest : public ::testing::Test {
  protected:
    RenderFromLuaTest() {
        // 800 by 400 gives an aspect of 2, which the expected widths below rely on.
        player.application().screenWidth = 800;
        player.application().screenHeight = 400;
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(wltest::kNumHelper);
        // These names are globals because the tests use them from other chunks, where a local
        // would not be visible.
        lua.DoString(R"(
            GO = platform.scene.GameObject
            Camera = platform.render.Camera
            Animator = platform.render.Animator
            V3 = platform.math.Vector3
        )");
    }
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

// Camera.main needs a camera that is both enabled and tagged: off is tagged but disabled, untagged
// is enabled without the tag, so cam is found. Before any camera exists it is nil. The view of cam
// is 5 up and 10 across from the centre, so world x 5 is at three quarters of the width, pixel
// 600, at depth 10. Rays start 0.3 ahead of the camera, at z -9.7. The perspective direction has
// length 1, and multiplying by the square root of 6 brings back (2, 1, 1).
TEST_F(RenderFromLuaTest, Camera) {
    wltest::ExpectLuaCases(
        lua, R"(
        noMain = tostring(Camera.main)
        off = GO("off"):AddComponent(Camera)
        off.gameObject.tag = "MainCamera"
        off.enabled = false
        untagged = GO("untagged"):AddComponent(Camera)
        cam = GO("cam"):AddComponent(Camera)
        cam.gameObject.tag = "MainCamera"
        cam.orthographic = true
        cam.orthographicSize = 5
        cam.transform.position = V3(0, 0, -10)
        persp = GO("persp"):AddComponent(Camera)
        persp.fieldOfView = 90
    )",
        {
            {"noMain", "noMain", "nil"},
            {"main", "Camera.main.name", "cam"},
            {"size", "cam.pixelWidth .. ' ' .. cam.pixelHeight .. ' ' .. cam.aspect", "800 400 2"},
            {"worldToScreen", "vec(cam:WorldToScreenPoint(V3(5, 0, 0)))", "600 200 10"},
            {"screenToWorld", "vec(cam:ScreenToWorldPoint(V3(600, 200, 10)))", "5 0 0"},
            {"viewport", "vec(cam:WorldToViewportPoint(V3(-10, 5, 0)))", "0 1 10"},
            {"viewportToWorld", "vec(cam:ViewportToWorldPoint(V3(1, 0, 3)))", "10 -5 -7"},
            {"screenViewport",
             "vec(cam:ScreenToViewportPoint(V3(200, 100, 0))) .. ' / ' .. "
             "vec(cam:ViewportToScreenPoint(V3(0.25, 0.25, 0)))",
             "0.25 0.25 0 / 200 100 0"},
            {"orthoRay",
             "vec(cam:ScreenPointToRay(V3(400, 200, 0)).direction) .. ' / ' .. "
             "vec(cam:ScreenPointToRay(V3(400, 200, 0)).origin)",
             "0 0 1 / 0 0 -9.7"},
            // Through the upper right corner at 90 degrees: one up, two across.
            {"perspectiveRay", "vec(persp:ViewportPointToRay(V3(1, 1, 0)).direction * 2.449490)",
             "2 1 1"},
        });
}

// Parameters never set read as 0 or false instead of raising. The last argument of Play is a
// fraction of the state, not seconds: run is 2 long, and 0.5 comes back as normalizedTime 0.5,
// where seconds would give 0.25. Resetting land must leave the jump trigger set.
TEST_F(RenderFromLuaTest, Animator) {
    wltest::ExpectLuaCases(
        lua, R"(
        anim = GO("anim"):AddComponent(Animator)
        anim.stateNames = {"idle", "run"}
        anim.stateLengths = {1, 2}
        anim:SetFloat("speed", 2.5)
        anim:SetBool("grounded", true)
        anim:SetInteger("combo", 3)
        anim:SetTrigger("jump")
        anim:SetTrigger("land")
        anim:ResetTrigger("land")
        anim:Play("run", 0, 0.5)
    )",
        {
            {"float", "anim:GetFloat('speed') .. ' ' .. anim:GetFloat('unset')", "2.5 0"},
            {"bool",
             "tostring(anim:GetBool('grounded')) .. ' ' .. "
             "tostring(anim:GetBool('unset'))",
             "true false"},
            {"int", "anim:GetInteger('combo') .. ' ' .. anim:GetInteger('unset')", "3 0"},
            {"trigger",
             "tostring(anim:IsTriggerSet('jump')) .. ' ' .. "
             "tostring(anim:IsTriggerSet('land'))",
             "true false"},
            {"state",
             "anim:GetCurrentAnimatorStateInfo(0).name .. ' ' .. "
             "anim:GetCurrentAnimatorStateInfo(0).normalizedTime .. ' ' .. "
             "tostring(anim:GetCurrentAnimatorStateInfo(0):IsName('run'))",
             "run 0.5 true"},
        });
}

}  // namespace
