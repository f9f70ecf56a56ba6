// Scripts change the UI by fields as well as by setters; a renderer that keeps its
// canvas pass between frames must draw each change as a fresh renderer does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/draw/SceneRenderer.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/HeadlessGpu.h"
#include "support/LuaResults.h"

namespace {

// Builds a small UI from a script and draws it with one renderer that lives through the whole
// test. After each scripted change the same scene is also drawn by a renderer made on the spot,
// which holds nothing from earlier frames, and the two pictures must match. Lua globals such as
// back, group and orange carry the scene from kScene into the later scripts, so they must all run
// in the same lua state.
constexpr int kSize = 32;

// Two overlapping canvases: a faded cyan square on the back one, orange on the front.
constexpr const char* kScene = R"(
GO = platform.scene.GameObject
RT = platform.scene.RectTransform
V2 = platform.math.Vector2
UI = platform.ui
function image(name, parent, x, y, w, h, r, g, b)
    local t = GO(name):AddComponent(RT)
    t:SetParent(parent.transform, false)
    t.anchorMin = V2(0, 0)
    t.anchorMax = V2(0, 0)
    t.anchoredPosition = V2(x, y)
    t.sizeDelta = V2(w, h)
    local img = t.gameObject:AddComponent(UI.Image)
    img.color = platform.math.Color(r, g, b, 1)
    return img
end
back = GO("back"):AddComponent(RT).gameObject:AddComponent(UI.Canvas)
front = GO("front"):AddComponent(RT).gameObject:AddComponent(UI.Canvas)
front.sortingOrder = 1
cyan = image("cyan", back.gameObject, 12, 12, 16, 16, 0, 1, 1)
group = cyan.gameObject:AddComponent(UI.CanvasGroup)
group.alpha = 0.5
orange = image("orange", front.gameObject, 20, 20, 16, 16, 1, 0.5, 0)
)";

TEST(KeptCanvasFromLuaTest, FieldsAndSettersAScriptChangesShowInTheKeptPass) {
    wltest::HeadlessGpu gpu(kSize, kSize);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    platform::loop::Player player;
    player.application().screenWidth = kSize;
    player.application().screenHeight = kSize;
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    lua.DoString(kScene);
    platform::draw::SceneRenderer kept;
    kept.set_drawCanvases(true);
    // Clears before it renders, so no picture inherits pixels from the one drawn before it on the
    // shared gpu target.
    auto draw = [&](platform::draw::SceneRenderer& renderer) {
        gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
        renderer.Render(*gpu.device, kSize, kSize);
        return gpu.context->ReadPixels();
    };
    player.Step(1.0 / 30);
    draw(kept);
    // The renderer keeps its pass across unchanged frames: that kept pass is what is compared.
    const std::uint64_t rebuilds = kept.canvasPass().rebuilds();
    player.Step(1.0 / 30);
    draw(kept);
    ASSERT_EQ(kept.canvasPass().rebuilds(), rebuilds) << "an unchanged frame rebuilt the pass";

    // The changes pile up, so their order matters. The nested canvas at order 0 makes a visible
    // difference because the first case raised back to 2, above front at 1: cyan drops from over
    // orange to under it.
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"sorting order (a field)", "back.sortingOrder = 2"},
        {"group alpha (a field)", "group.alpha = 1"},
        {"colour (a setter)", "orange.color = platform.math.Color(0, 0, 1, 1)"},
        {"moved", "orange.transform.anchoredPosition = V2(8, 24)"},
        {"override sorting on a nested canvas",
         "nested = cyan.gameObject:AddComponent(UI.Canvas) nested.overrideSorting = true "
         "nested.sortingOrder = 0"},
        {"deactivated", "orange.gameObject:SetActive(false)"},
    };
    for (const auto& c : cases) {
        // Drawn before the script runs, so it shows the state the previous case left.
        const platform::gpu::RgbaImage before = draw(kept);
        lua.DoString(c.script);
        player.Step(1.0 / 30);
        const platform::gpu::RgbaImage after = draw(kept);
        platform::draw::SceneRenderer fresh;
        fresh.set_drawCanvases(true);
        const platform::gpu::RgbaImage expected = draw(fresh);
        // Gives the next check its meaning: if a script changed nothing visible, a stale kept pass
        // would match as well. FirstDifference returns an empty string for equal pictures.
        EXPECT_NE(wltest::FirstDifference(expected, before), "") << c.what << ": shows nothing";
        EXPECT_EQ(wltest::FirstDifference(after, expected), "") << c.what;
    }
}

}  // namespace
