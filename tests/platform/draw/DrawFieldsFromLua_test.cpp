// What scripts set on cameras and sprite renderers for drawing: clear flags and the
// background colour, flips; and the frame drawn from what a script set.
#include <gtest/gtest.h>

#include "platform/draw/SceneRenderer.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "support/HeadlessGpu.h"
#include "support/LuaResults.h"

namespace {

// Runs one script that reads the defaults of a camera and a sprite renderer, writes new values and
// reads them back, storing the answers in r to be compared as text. The script's camera stays in
// the scene, so the second half steps the player and renders that camera on a 16 by 16 headless
// target.
TEST(DrawFieldsFromLuaTest, CameraClearAndSpriteFlipsWorkFromAScript) {
    platform::loop::Player player;
    player.application().screenWidth = 16;
    player.application().screenHeight = 16;
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    const auto r = wltest::ScriptResults(lua, R"(
        local GO = platform.scene.GameObject
        local Flags = platform.render.CameraClearFlags
        local cam = GO("eye"):AddComponent(platform.render.Camera)
        r.defaultFlags = cam.clearFlags
        r.defaultBackground = string.format("%.3f %.3f %.3f %.3f", cam.backgroundColor.r,
            cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a)
        r.flagNames = Flags.Skybox .. " " .. Flags.SolidColor .. " " .. Flags.Depth .. " " ..
            Flags.Nothing
        cam.clearFlags = Flags.SolidColor
        cam.backgroundColor = platform.math.Color(1, 0, 0, 1)
        cam.rect = platform.math.Rect(0.5, 0, 0.5, 1)
        r.flags = cam.clearFlags

        local sr = GO("hero"):AddComponent(platform.render.SpriteRenderer)
        r.defaultFlips = tostring(sr.flipX) .. " " .. tostring(sr.flipY)
        sr.flipX = true
        r.flips = tostring(sr.flipX) .. " " .. tostring(sr.flipY)
        sr.flipY = true
        sr.flipX = false
        r.flipsAgain = tostring(sr.flipX) .. " " .. tostring(sr.flipY)
    )");
    // Enum values arrive as numbers in text form: clearFlags is "1" before the script's write and
    // "2" after it. The script rounds the colour to three places, which keeps float noise out of
    // the match.
    wltest::ExpectResults(r, {
                                 {"defaultFlags", "1"},
                                 {"defaultBackground", "0.192 0.302 0.475 0.020"},
                                 {"flagNames", "1 2 3 4"},
                                 {"flags", "2"},
                                 {"defaultFlips", "false false"},
                                 {"flips", "true false"},
                                 {"flipsAgain", "false true"},
                             });

    // The frame follows: the right half is the script's red, the left half untouched.
    wltest::HeadlessGpu gpu(16, 16);
    // The skip comes after the script checks, so those still count where no GPU context can be
    // made.
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    // Black everywhere first, so that red on the left could come only from the render.
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    player.Step(0.02);
    platform::draw::SceneRenderer renderer;
    renderer.Render(*gpu.device, 16, 16);
    const auto image = gpu.context->ReadPixels();
    // The rect starts at 0.5 of 16 pixels, so the camera covers columns 8 to 15: column 12 is
    // inside, column 4 outside.
    EXPECT_EQ(image.at(12, 8)[0], 255);
    EXPECT_EQ(image.at(4, 8)[0], 0);
}

}  // namespace
