// The canvas, its scaler, groups, masks and ray caster as scripts use them.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaResults.h"

namespace {

// A script prelude: a canvas at the screen's size and helpers that make rects on it.
constexpr const char* kScene = R"(
GO = platform.scene.GameObject
RT = platform.scene.RectTransform
V2 = platform.math.Vector2
UI = platform.ui
function rect(name, parent, x, y, w, h)
    local t = GO(name):AddComponent(RT)
    if parent then t:SetParent(parent.transform, false) end
    t.anchorMin = V2(0, 0)
    t.anchorMax = V2(0, 0)
    t.anchoredPosition = V2(x or 50, y or 50)
    t.sizeDelta = V2(w or 100, h or 100)
    return t.gameObject
end
function image(name, parent, x, y, w, h)
    local go = rect(name, parent, x, y, w, h)
    go:AddComponent(UI.Image)
    return go
end
canvasGo = GO("Canvas"):AddComponent(RT).gameObject
canvas = canvasGo:AddComponent(UI.Canvas)
)";

// Each test passes two scripts to Run, and both execute in one Lua state. Names the checks need
// are therefore globals in the setup. The prelude's rect helper sets neither pivot nor any
// stretch, so x and y give an element's centre from its parent's lower-left corner; the defaults
// cover 0 to 100 on both axes.
class UiFromLuaTest : public ::testing::Test {
  protected:
    // The screen size is set before the prelude creates the canvas, and the expected numbers in
    // the tests rest on 1280 x 720.
    UiFromLuaTest() {
        player.application().screenWidth = 1280;
        player.application().screenHeight = 720;
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(kScene);
    }
    // Runs setup, lets one frame pass (layout, masks, meshes), then the checks.
    std::map<std::string, std::string> Run(const std::string& setup, const std::string& checks) {
        lua.DoString(setup);
        // Without this frame the checks would read a canvas whose scaling, clipping and culling
        // have not been worked out from the setup yet. What a checks script changes itself is read
        // back with no further frame.
        player.Step(1.0 / 30);
        return wltest::ScriptResults(lua, checks);
    }
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(UiFromLuaTest, Canvas) {
    const auto r = Run(R"(
        nested = rect("nested", canvasGo):AddComponent(UI.Canvas)
        nested.sortingOrder = 7
        canvas.sortingOrder = 2
        canvas.scaleFactor = 2
        other = GO("Other"):AddComponent(RT).gameObject:AddComponent(UI.Canvas)
        other.sortingOrder = 1
    )",
                       R"(
        r.root = tostring(canvas.isRootCanvas) .. " " .. tostring(nested.isRootCanvas) .. " " ..
            tostring(nested.rootCanvas == canvas)
        r.inherits = nested.renderSortingOrder .. " " .. nested.renderOrder .. " " .. canvas.renderOrder
        nested.overrideSorting = true
        r.overrides = nested.renderSortingOrder .. " " .. nested.renderOrder
        r.scale = canvas.scaleFactor .. " " .. nested.scaleFactor .. " " ..
            vec(canvasGo.transform.rect.size) .. " " .. vec(canvasGo.transform.localScale)
        r.pixelRect = tostring(canvas.pixelRect)
        r.defaults = canvas.planeDistance .. " " .. canvas.referencePixelsPerUnit .. " " ..
            canvas.renderMode .. " " .. UI.Canvas.RenderMode.ScreenSpaceCamera
        r.badScale = err(function() canvas.scaleFactor = 0 end) .. " " .. canvas.scaleFactor
    )");
    // The nested canvas reports its root's sorting order 2 instead of its own 7, and shares its
    // render order 1, after the other root with sorting order 1. With overrideSorting it uses 7
    // and moves to render order 2. Scale factor 2 shrinks the canvas rect to 1280 / 2 by 720 / 2
    // and shows up as local scale, while pixelRect stays in screen pixels. The nested canvas reads
    // the root's factor. Assigning 0 raises no error and leaves 2 in place.
    wltest::ExpectResults(r, {
                                 {"root", "true false true"},
                                 {"inherits", "2 1 1"},
                                 {"overrides", "7 2"},
                                 {"scale", "2 2 640 360 2 2 2"},
                                 {"pixelRect", "(x:0.00, y:0.00, width:1280.00, height:720.00)"},
                                 {"defaults", "100 100 0 1"},
                                 {"badScale", "no error 2"},
                             });
}

// The frame in Run applies the scaler to the real screen. The other results come from
// ComputeScaleFactor, which takes the screen size as an argument and so can try other shapes
// without resizing anything.
TEST_F(UiFromLuaTest, CanvasScaler) {
    const auto r = Run(R"(
        scaler = canvasGo:AddComponent(UI.CanvasScaler)
        scaler.uiScaleMode = UI.CanvasScaler.ScaleMode.ScaleWithScreenSize
        scaler.referenceResolution = V2(1920, 1080)
        scaler.matchWidthOrHeight = 1
    )",
                       R"(
        local function f(x) return string.format("%.4f", x) end
        r.applied = f(canvas.scaleFactor) .. " " .. vec(canvasGo.transform.rect.size)
        r.computed = f(scaler:ComputeScaleFactor(V2(2560, 1080))) .. " " ..
            f(scaler:ComputeScaleFactor(V2(1080, 1920)))
        scaler.screenMatchMode = UI.CanvasScaler.ScreenMatchMode.Expand
        r.expand = f(scaler:ComputeScaleFactor(V2(1080, 1920)))
        scaler.uiScaleMode = UI.CanvasScaler.ScaleMode.ConstantPixelSize
        scaler.scaleFactor = 3
        r.constant = f(scaler:ComputeScaleFactor(V2(1, 1)))
        scaler.uiScaleMode = UI.CanvasScaler.ScaleMode.ConstantPhysicalSize
        scaler.physicalUnit = UI.CanvasScaler.Unit.Inches
        r.physical = f(scaler:ComputeScaleFactor(V2(1, 1)))
    )");
    // Matching height gives 720 / 1080 = 0.6667, which makes the canvas 1280 / 0.6667 = 1920 wide.
    // For 1080 x 1920 the same rule gives 1920 / 1080 = 1.7778. Expand takes the smaller ratio
    // instead, 1080 / 1920 = 0.5625, so the whole reference area fits. The constant modes are
    // asked with a 1 x 1 screen, where any dependence on its size would show as a tiny factor.
    wltest::ExpectResults(r, {
                                 {"applied", "0.6667 1920 1080"},
                                 {"computed", "1.0000 1.7778"},
                                 {"expand", "0.5625"},
                                 {"constant", "3.0000"},
                                 {"physical", "96.0000"},
                             });
}

TEST_F(UiFromLuaTest, CanvasGroup) {
    const auto r = Run(R"(
        panel = image("panel", canvasGo)
        group = panel:AddComponent(UI.CanvasGroup)
        group.alpha = 0.5
        group.interactable = false
        button = image("button", panel)
        inner = button:AddComponent(UI.CanvasGroup)
        inner.alpha = 0.5
    )",
                       R"(
        local G = UI.CanvasGroup
        r.alpha = G.EffectiveAlpha(button) .. " " .. G.EffectiveAlpha(panel)
        r.interaction = tostring(G.AllowsInteraction(button)) .. " " ..
            tostring(G.AllowsRaycasts(button))
        inner.ignoreParentGroups = true
        r.ignoring = G.EffectiveAlpha(button) .. " " .. tostring(G.AllowsInteraction(button))
        group.blocksRaycasts = false
        inner.ignoreParentGroups = false
        r.blocked = tostring(G.AllowsRaycasts(button))
    )");
    // Alpha multiplies up the hierarchy: 0.5 x 0.5 = 0.25 for the button. The panel's interactable
    // = false reaches the button although its own group does not forbid it, while raycasts are
    // still allowed. With ignoreParentGroups the button keeps just its own 0.5 and becomes
    // interactable. The flag is cleared again before the last check, since otherwise the panel's
    // blocksRaycasts = false would not reach the button.
    wltest::ExpectResults(r, {
                                 {"alpha", "0.25 0.5"},
                                 {"interaction", "false true"},
                                 {"ignoring", "0.5 true"},
                                 {"blocked", "false"},
                             });
}

TEST_F(UiFromLuaTest, RectMask2D) {
    const auto r = Run(R"(
        area = rect("area", canvasGo, 200, 200, 200, 200)
        mask = area:AddComponent(UI.RectMask2D)
        mask.padding = platform.math.Vector4(10, 0, 0, 0)
        inside = image("inside", area, 100, 100, 20, 20):GetComponent(UI.Image)
        outside = image("outside", area, 900, 900, 20, 20):GetComponent(UI.Image)
    )",
                       R"(
        r.canvasRect = tostring(mask.canvasRect)
        r.culled = tostring(inside.culled) .. " " .. tostring(outside.culled)
        r.clip = tostring(inside.clipEnabled) .. " " .. tostring(inside.clipRect)
        r.raycast = tostring(mask:IsRaycastLocationValid(V2(200, 200), nil)) .. " " ..
            tostring(mask:IsRaycastLocationValid(V2(105, 200), nil))
    )");
    // The area is centred on (200, 200) and spans 100 to 300 on screen. Canvas coordinates start
    // at the centre of 1280 x 720, so its corner is (100 - 640, 100 - 360) = (-540, -260). The
    // left padding of 10 moves that to -530 and cuts the width to 190. The image inside gets this
    // same rect as its clip, and the one at 900 is culled. The point at x = 105 is within the area
    // but in the padding strip from 100 to 110, so it is rejected.
    wltest::ExpectResults(r,
                          {
                              {"canvasRect", "(x:-530.00, y:-260.00, width:190.00, height:200.00)"},
                              {"culled", "false true"},
                              {"clip", "true (x:-530.00, y:-260.00, width:190.00, height:200.00)"},
                              {"raycast", "true false"},
                          });
}

TEST_F(UiFromLuaTest, Mask) {
    const auto r = Run(R"(
        outer = image("outer", canvasGo, 200, 200, 200, 200)
        mask = outer:AddComponent(UI.Mask)
        mask.showMaskGraphic = false
        innerGo = image("inner", outer, 100, 100, 50, 50)
        innerGo:AddComponent(UI.Mask)
        leaf = image("leaf", innerGo)
        bare = rect("bare", canvasGo):AddComponent(UI.Mask)
    )",
                       R"(
        r.depths = UI.Mask.StencilDepth(outer) .. " " .. UI.Mask.StencilDepth(leaf) .. " " ..
            UI.Mask.StencilDepth(canvasGo)
        r.graphic = tostring(mask.graphic == outer:GetComponent(UI.Image)) .. " " ..
            tostring(mask:MaskEnabled()) .. " " .. tostring(bare:MaskEnabled()) .. " " ..
            tostring(mask.showMaskGraphic)
        r.raycast = tostring(mask:IsRaycastLocationValid(V2(150, 150), nil)) .. " " ..
            tostring(mask:IsRaycastLocationValid(V2(350, 150), nil))
    )");
    // An object's own mask counts in its depth: outer has 1, the leaf below two masks has 2 and
    // the canvas 0. Hiding the mask graphic does not disable the mask, but a mask on an object
    // without a graphic, like bare, is not enabled. Outer spans 100 to 300, so x = 150 is accepted
    // and 350 is not.
    wltest::ExpectResults(r, {
                                 {"depths", "1 2 0"},
                                 {"graphic", "true true false false"},
                                 {"raycast", "true false"},
                             });
}

TEST_F(UiFromLuaTest, GraphicRaycaster) {
    const auto r = Run(R"(
        caster = canvasGo:AddComponent(UI.GraphicRaycaster)
        image("below", canvasGo)
        image("above", canvasGo)
        back = image("back", canvasGo)
        back.transform.localEulerAngles = platform.math.Vector3(0, 180, 0)
    )",
                       R"(
        local function names(list)
            local out = {}
            for i = 1, #list do out[i] = list[i].name end
            return table.concat(out, " ")
        end
        r.hits = names(caster:Raycast(V2(50, 50)))
        caster.ignoreReversedGraphics = false
        r.reversed = names(caster:Raycast(V2(50, 50)))
        r.miss = names(caster:Raycast(V2(500, 500)))
        r.settings = caster.blockingObjects .. " " .. UI.GraphicRaycaster.BlockingObjects.All ..
            " " .. tostring(caster.eventCamera)
    )");
    // All three images cover the same 0 to 100 square, so the order of the hits is decided by the
    // drawing order: the last sibling is on top and comes first. The one named back is turned 180
    // degrees about y and is skipped until ignoreReversedGraphics is cleared; it then leads the
    // list. A point over no image gives an empty list, not nil.
    wltest::ExpectResults(r, {
                                 {"hits", "above below"},
                                 {"reversed", "back above below"},
                                 {"miss", ""},
                                 {"settings", "0 3 nil"},
                             });
}

}  // namespace
