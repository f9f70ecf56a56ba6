// The controls, the scroll view and the input as scripts use them, through the real
// binding: every member scripts reach, with what it does.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/lua/LuaState.h"
#include "support/LuaResults.h"

namespace {

// Builds rect(name, parent, x, y, w, h): a rect transform anchored and pivoted at its
// lower-left corner.
constexpr const char* kRectHelper = R"(
GO = platform.scene.GameObject
RT = platform.scene.RectTransform
V2 = platform.math.Vector2
UI = platform.ui
function rect(name, parent, x, y, w, h)
    local t = GO(name):AddComponent(RT)
    if parent then t:SetParent(parent, false) end
    t.anchorMin = V2(0, 0); t.anchorMax = V2(0, 0); t.pivot = V2(0, 0)
    t.anchoredPosition = V2(x, y); t.sizeDelta = V2(w, h)
    return t
end
function f2(x) return string.format("%.2f", x) end
)";

// Gives each test its own scene and its own Lua state, so globals that one script sets, such as
// view or heard, do not reach the next test. The state is declared after the scene and is
// therefore destroyed first, while the scene its scripts refer to still exists.
class ControlsFromLuaTest : public ::testing::Test {
  protected:
    ControlsFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        // Defines rect, f2 and the short names such as UI and V2 as Lua globals, so each later
        // chunk run in the same state can use them.
        lua.DoString(kRectHelper);
    }
    wltest::UiScene ui;
    platform::lua::LuaState lua;
};

// Content of height 600 in a view of height 200 leaves 400 units to scroll, and the position is
// measured from the bottom: 1 is the top, 0 the end. Moving the content to 100 therefore gives 1 -
// 100 / 400 = 0.75. The first script sets globals, not locals, because the second one goes on
// using the same view, content, listener and log.
TEST_F(ControlsFromLuaTest, ScrollRect) {
    lua.DoString(R"(
        view = rect("view", nil, 0, 0, 200, 200)
        content = rect("content", view, 0, 0, 200, 600)
        content.anchorMin = V2(0, 1); content.anchorMax = V2(0, 1); content.pivot = V2(0, 1)
        content.anchoredPosition = V2(0, 0)
        s = view.gameObject:AddComponent(UI.ScrollRect)
        s.content = content
        heard = {}
        s.onValueChanged:AddListener(function(v) heard[#heard + 1] = vec(v) end)
        content.anchoredPosition = V2(0, 100)
    )");
    // The script moved the content's transform directly and not through the scroll view. The
    // listener hears of it once the frames have run, and just once for the one move.
    ui.Frames();
    // Setting 0.25 moves the content to (1 - 0.25) * 400 = 300. The second argument of
    // SetNormalizedPosition picks the axis, 1 being the vertical one, so a value of 0 there
    // scrolls to 400. Adding 0 to the bar's value turns a possible negative zero into a plain one,
    // which would otherwise print as -0.00.
    const auto r = wltest::ScriptResults(lua, R"(
        local SR = UI.ScrollRect
        r.defaults = tostring(s.horizontal) .. " " .. tostring(s.vertical) .. " " ..
            s.movementType .. " " .. f2(s.elasticity) .. " " .. tostring(s.inertia) .. " " ..
            f2(s.decelerationRate) .. " " .. s.scrollSensitivity
        r.heard = #heard .. " " .. heard[#heard]
        r.viewRect = tostring(s.viewRect == view) .. " " .. tostring(s.viewport)
        s.movementType = SR.MovementType.Clamped
        r.movement = s.movementType .. " " .. SR.MovementType.Elastic .. " " .. SR.MovementType.Unrestricted
        s.verticalNormalizedPosition = 0.25
        r.vertical = f2(s.verticalNormalizedPosition) .. " " .. vec(content.anchoredPosition)
        s.normalizedPosition = V2(0, 1)
        r.normalized = vec(s.normalizedPosition) .. " " .. vec(content.anchoredPosition)
        s:SetNormalizedPosition(0, 1)
        r.setAxis = vec(content.anchoredPosition) .. " " .. f2(s.horizontalNormalizedPosition)
        s.velocity = V2(0, 50)
        r.velocity = vec(s.velocity)
        s:StopMovement()
        r.stopped = vec(s.velocity) .. " " .. tostring(s.dragging)
        s.onValueChanged:Invoke(V2(3, 4))
        r.invoke = heard[#heard] .. " " .. s.onValueChanged.listenerCount
        bar = rect("bar", nil, 0, 0, 20, 300).gameObject:AddComponent(UI.Scrollbar)
        bar.handleRect = rect("handle", bar.transform, 0, 0, 0, 0)
        bar.direction = UI.Scrollbar.Direction.BottomToTop
        s.verticalScrollbar = bar
        r.barSet = tostring(s.verticalScrollbar == bar) .. " " .. f2(bar.size) .. " " .. f2(bar.value + 0)
        bar.value = 0.5
        r.barMoves = vec(content.anchoredPosition)
        local nan = 0 / 0
        s.velocity = V2(nan, 1 / 0)
        s.verticalNormalizedPosition = nan
        r.badValues = vec(s.velocity) .. " " .. vec(content.anchoredPosition)
        r.overrides = type(s.OnBeginDrag) .. type(s.OnDrag) .. type(s.OnEndDrag) .. type(s.OnScroll)
    )");
    // With no viewport set, viewRect falls back to the scroll view's own transform. The linked bar
    // takes the size 200 / 600 = 0.33 and the current position, 0 at the bottom, and setting it to
    // 0.5 scrolls the content to 200. A velocity with NaN and infinity reads back as zero, and a
    // NaN position leaves the content at 200. Invoke hands its argument to the listener as given,
    // even though (3, 4) lies outside the range of a position.
    wltest::ExpectResults(r, {
                                 {"defaults", "true true 1 0.10 true 0.14 1"},
                                 {"heard", "1 0 0.75"},
                                 {"viewRect", "true nil"},
                                 {"movement", "2 1 0"},
                                 {"vertical", "0.25 0 300"},
                                 {"normalized", "0 1 0 0"},
                                 {"setAxis", "0 400 0.00"},
                                 {"velocity", "0 50"},
                                 {"stopped", "0 0 false"},
                                 {"invoke", "3 4 1"},
                                 {"barSet", "true 0.33 0.00"},
                                 {"barMoves", "0 200"},
                                 {"badValues", "0 0 0 200"},
                                 {"overrides", "functionfunctionfunctionfunction"},
                             });
}

// The script runs in one go with no frame in between, so the handle's anchors must follow as soon
// as a property is set.
TEST_F(ControlsFromLuaTest, Scrollbar) {
    const auto r = wltest::ScriptResults(lua, R"(
        local SB = UI.Scrollbar
        local bar = rect("bar", nil, 0, 0, 200, 20).gameObject:AddComponent(SB)
        local handle = rect("handle", bar.transform, 0, 0, 0, 0)
        bar.handleRect = handle
        local heard = {}
        bar.onValueChanged:AddListener(function(v) heard[#heard + 1] = f2(v) end)
        r.defaults = bar.direction .. " " .. f2(bar.size) .. " " .. f2(bar.value) .. " " .. bar.numberOfSteps
        bar.size = 0.5
        bar.value = 0.5
        r.anchors = vec(handle.anchorMin) .. " " .. vec(handle.anchorMax)
        bar.numberOfSteps = 3
        bar.value = 0.4
        r.steps = f2(bar.value) .. " " .. table.concat(heard, ",")
        bar:SetValueWithoutNotify(1)
        r.silent = f2(bar.value) .. " " .. #heard
        bar.direction = SB.Direction.RightToLeft
        bar.value = 0
        r.reversed = vec(handle.anchorMin) .. " " .. vec(handle.anchorMax)
        bar.size = 3
        r.sizeClamped = f2(bar.size)
        r.enum = SB.Direction.LeftToRight .. SB.Direction.BottomToTop .. SB.Direction.TopToBottom
    )");
    // With size 0.5 the handle has 0.5 of the track left to move in, so value 0.5 puts it from
    // 0.25 to 0.75. Three steps allow 0, 0.5 and 1: setting 0.4 snaps to 0.5, which is already the
    // value, so the listener is not called again. From right to left, value 0 places the handle at
    // the right end, from 0.5 to 1. A size of 3 is cut to 1.
    wltest::ExpectResults(r, {
                                 {"defaults", "0 0.20 0.00 0"},
                                 {"anchors", "0.25 0 0.75 1"},
                                 {"steps", "0.50 0.50"},
                                 {"silent", "1.00 1"},
                                 {"reversed", "0.5 0 1 1"},
                                 {"sizeClamped", "1.00"},
                                 {"enum", "023"},
                             });
}

// The click counter is shared by listeners that add 1, 10 and 100, so its total tells which of
// them ran. A press on a button that is not interactable reaches none of them.
TEST_F(ControlsFromLuaTest, ButtonAndSelectable) {
    const auto r = wltest::ScriptResults(lua, R"(
        local S = UI.Selectable
        local go = rect("b", nil, 0, 0, 100, 100).gameObject
        local img = go:AddComponent(UI.Image)
        local b = go:AddComponent(UI.Button)
        local clicks = 0
        b.onClick:AddListener(function() clicks = clicks + 1 end)
        b:Press()
        r.click = clicks .. " " .. b.onClick.listenerCount
        b.interactable = false
        b:Press()
        r.notInteractable = clicks .. " " .. tostring(b:IsInteractable())
        b.interactable = true
        r.defaults = b.transition .. " " .. tostring(b.targetGraphic) .. " " .. b.currentSelectionState
        b.targetGraphic = img
        local cb = b.colors
        r.colorDefaults = f2(cb.pressedColor.r) .. " " .. f2(cb.colorMultiplier) .. " " .. f2(cb.fadeDuration)
        cb.normalColor = platform.math.Color(1, 0, 0, 1)
        cb.fadeDuration = 0
        b.colors = cb
        r.colors = f2(b.colors.normalColor.g) .. " " .. f2(b.colors.fadeDuration)
        local st = b.spriteState
        b.spriteState = UI.SpriteState()
        r.sprites = type(st)
        b.transition = S.Transition.None
        r.transition = b.transition .. " " .. S.Transition.ColorTint .. S.Transition.SpriteSwap
        r.states = S.SelectionState.Normal .. S.SelectionState.Highlighted .. S.SelectionState.Pressed ..
            S.SelectionState.Selected .. S.SelectionState.Disabled
        local other = function() clicks = clicks + 10 end
        b.onClick:AddListener(other)
        b.onClick:AddListener(setmetatable({}, {__call = function() clicks = clicks + 100 end}))
        b:Press()
        r.callables = clicks .. " " .. b.onClick.listenerCount
        b.onClick:RemoveListener(other)
        b:Press()
        r.removeOne = clicks .. " " .. b.onClick.listenerCount
        b.onClick:RemoveAllListeners()
        b:Press()
        r.removed = clicks .. " " .. b.onClick.listenerCount
        local ev = UI.EventSystem.current
        b:Select()
        r.select = tostring(ev.currentSelectedGameObject == go) .. " " .. b.currentSelectionState
    )");
    // The first press makes 1, and a press with all three listeners adds 111, giving 112. Without
    // the function that adds 10 the next press adds 101, giving 213, and after RemoveAllListeners
    // the total stays there. A table with a __call metamethod counts as a listener just like a
    // function. The target graphic starts as nil even though an Image sits on the same object.
    // Selecting the button makes its object the event system's current one and puts it in state 3,
    // Selected.
    wltest::ExpectResults(r, {
                                 {"click", "1 1"},
                                 {"notInteractable", "1 false"},
                                 {"defaults", "1 nil 0"},
                                 {"colorDefaults", "0.78 1.00 0.10"},
                                 {"colors", "0.00 0.00"},
                                 {"sprites", "userdata"},
                                 {"transition", "0 12"},
                                 {"states", "01234"},
                                 {"callables", "112 3"},
                                 {"removeOne", "213 2"},
                                 {"removed", "213 0"},
                                 {"select", "true 3"},
                             });
}

// Each listener writes its toggle's number and new state, so the log shows both who changed and in
// which order. Lua makes a fresh i for each turn of the loop, so each closure keeps its own
// number.
TEST_F(ControlsFromLuaTest, ToggleAndToggleGroup) {
    const auto r = wltest::ScriptResults(lua, R"(
        local group = GO("group"):AddComponent(UI.ToggleGroup)
        local heard = {}
        local toggles = {}
        for i = 1, 3 do
            local t = rect("t" .. i, nil, 0, 0, 10, 10).gameObject:AddComponent(UI.Toggle)
            t.graphic = rect("check" .. i, t.transform, 0, 0, 5, 5).gameObject:AddComponent(UI.Image)
            t:SetGroup(group)
            t.onValueChanged:AddListener(function(on) heard[#heard + 1] = i .. tostring(on) end)
            toggles[i] = t
        end
        r.defaults = tostring(toggles[1].isOn) .. " " .. tostring(group.allowSwitchOff) .. " " ..
            tostring(group:AnyTogglesOn()) .. " " .. tostring(toggles[1].group == group)
        toggles[2].isOn = true
        toggles[3].isOn = true
        r.oneOn = tostring(toggles[2].isOn) .. " " .. tostring(toggles[3].isOn) .. " " ..
            table.concat(heard, ",") .. " " .. #group:ActiveToggles() .. " " ..
            tostring(group:GetFirstActiveToggle() == toggles[3])
        r.check = tostring(toggles[2].graphic.enabled) .. " " .. tostring(toggles[3].graphic.enabled)
        toggles[3].isOn = false
        r.keepsOne = tostring(toggles[3].isOn)
        group.allowSwitchOff = true
        toggles[3].isOn = false
        r.switchOff = tostring(group:AnyTogglesOn())
        toggles[1]:SetIsOnWithoutNotify(true)
        toggles[2]:SetIsOnWithoutNotify(true)
        r.silent = #heard .. " " .. tostring(toggles[1].isOn) .. tostring(toggles[2].isOn)
        group:SetAllTogglesOff(false)
        r.allOffSilent = #heard .. " " .. tostring(group:AnyTogglesOn())
        toggles[1].isOn = true
        group:SetAllTogglesOff()
        r.allOff = heard[#heard] .. " " .. tostring(group:AnyTogglesOn())
        group.allowSwitchOff = false
        group:EnsureValidState()
        r.valid = tostring(toggles[1].isOn)
    )");
    // Switching 3 on turns 2 off first, hence "2false" before "3true". Switching 3 off is refused
    // while the group must keep one on, and goes through once allowSwitchOff is set, as the fourth
    // entry. Setting 1 and then 2 without notifying still leaves only 2 on, and the log stays at
    // four. SetAllTogglesOff notifies unless it is passed false. With none on and allowSwitchOff
    // cleared again, EnsureValidState switches the first toggle on.
    wltest::ExpectResults(r, {
                                 {"defaults", "false false false true"},
                                 {"oneOn", "false true 2true,2false,3true 1 true"},
                                 {"check", "false true"},
                                 {"keepsOne", "true"},
                                 {"switchOff", "false"},
                                 {"silent", "4 falsetrue"},
                                 {"allOffSilent", "4 false"},
                                 {"allOff", "1false false"},
                                 {"valid", "true"},
                             });
}

// Fill and handle are placed by their anchors within the area, so the anchors read back here are
// fractions of the slider's range. The listener's log shows which of the changes notify.
TEST_F(ControlsFromLuaTest, Slider) {
    const auto r = wltest::ScriptResults(lua, R"(
        local SL = UI.Slider
        local s = rect("s", nil, 0, 0, 200, 20).gameObject:AddComponent(SL)
        local area = rect("area", s.transform, 0, 0, 200, 20)
        s.fillRect = rect("fill", area, 0, 0, 0, 0)
        s.handleRect = rect("handle", area, 0, 0, 10, 0)
        local heard = {}
        s.onValueChanged:AddListener(function(v) heard[#heard + 1] = f2(v) end)
        r.defaults = s.direction .. " " .. s.minValue .. " " .. s.maxValue .. " " ..
            tostring(s.wholeNumbers) .. " " .. s.value
        s.maxValue = 10
        s.value = 2.5
        r.value = f2(s.value) .. " " .. f2(s.normalizedValue) .. " " .. vec(s.fillRect.anchorMax)
        s.wholeNumbers = true
        s.value = 6.6
        r.whole = s.value .. " " .. vec(s.handleRect.anchorMin)
        s.normalizedValue = 0.25
        r.normalized = f2(s.value)
        s:SetValueWithoutNotify(9)
        r.silent = s.value .. " " .. table.concat(heard, ",")
        s.direction = SL.Direction.TopToBottom
        s:UpdateVisuals()
        r.direction = vec(s.fillRect.anchorMin) .. " " .. vec(s.fillRect.anchorMax)
        r.enum = SL.Direction.LeftToRight .. SL.Direction.RightToLeft .. SL.Direction.BottomToTop ..
            SL.Direction.TopToBottom
        s.value = 99
        r.clamped = s.value
        s.value = 0 / 0
        r.nan = s.value
    )");
    // On a range of 0 to 10 the value 2.5 fills up to 0.25. With whole numbers 6.6 becomes 7, and
    // the normalized 0.25 means 2.5 and rounds to 3. Turning wholeNumbers on while the value is
    // 2.5 adds no entry of its own, nor does SetValueWithoutNotify. From top to bottom, value 9
    // fills the upper nine tenths, from 0.1 to 1. The value 99 is held at the maximum, and NaN
    // leaves it there.
    wltest::ExpectResults(r, {
                                 {"defaults", "0 0 1 false 0"},
                                 {"value", "2.50 0.25 0.25 1"},
                                 {"whole", "7 0.7 0"},
                                 {"normalized", "3.00"},
                                 {"silent", "9 2.50,7.00,3.00"},
                                 {"direction", "0 0.1 1 1"},
                                 {"enum", "0123"},
                                 {"clamped", "10"},
                                 {"nan", "10"},
                             });
}

// GetTouch takes an index, not a finger id: fingers 4 and 9 are touches 0 and 1. The mouse is kept
// apart from the fingers, so its position stays at (5, 6) while they move.
TEST_F(ControlsFromLuaTest, InputAndTouches) {
    auto& in = ui.input();
    in.TouchDown(4, {10, 20});
    in.TouchDown(9, {30, 40});
    in.TouchMove(9, {35, 40});
    in.PointerDown({5, 6});
    in.KeyDown("space");
    // Hands out the presses first, so that the move and the lift below are the only changes the
    // script sees. If they were queued together, the phases read back would have to cover both.
    ui.Frames();
    in.TouchMove(4, {12, 20});
    in.TouchUp(9, {35, 40});
    ui.Frames();
    const auto r = wltest::ScriptResults(lua, R"(
        local I, P = UI.Input, UI.Touch.TouchPhase
        r.count = I.touchCount
        local a, b = I.GetTouch(0), I.GetTouch(1)
        r.first = a.fingerId .. " " .. vec(a.position) .. " " .. vec(a.deltaPosition) .. " " ..
            tostring(a.phase == P.Moved)
        r.second = b.fingerId .. " " .. tostring(b.phase == P.Ended)
        r.outside = I.GetTouch(5).fingerId .. " " .. I.GetTouch(-1).phase
        r.mouse = tostring(I.GetMouseButton(0)) .. " " .. tostring(I.GetMouseButton(1)) .. " " ..
            vec(I.mousePosition)
        r.key = tostring(I.GetKey("space")) .. " " .. tostring(I.GetKey("a"))
        r.phases = P.Began .. P.Moved .. P.Stationary .. P.Ended .. P.Canceled
        r.supported = tostring(I.touchSupported)
    )");
    // Finger 4 went from 10 to 12, a delta of (2, 0). Finger 9 was lifted in the latest update but
    // still counts as a touch, with the phase Ended, so a script has the chance to see it go. An
    // index outside the list gives a touch with finger id 0 and phase 0 instead of raising an
    // error, so callers have to check touchCount first.
    wltest::ExpectResults(r, {
                                 {"count", "2"},
                                 {"first", "4 12 20 2 0 true"},
                                 {"second", "9 true"},
                                 {"outside", "0 0"},
                                 {"mouse", "true false 5 6 0"},
                                 {"key", "true false"},
                                 {"phases", "01234"},
                                 {"supported", "true"},
                             });
}

// Pointer data is looked up by finger id, and an id that gave no input, such as 2, yields nil. The
// pad needs the Image to be hit by the ray and the Button to take the press.
TEST_F(ControlsFromLuaTest, EventSystemGivesEachPointersData) {
    lua.DoString(R"(
        local go = rect("pad", GO.Find("Canvas").transform, 0, 0, 100, 100).gameObject
        go:AddComponent(UI.Image)
        go:AddComponent(UI.Button)
    )");
    ui.input().TouchDown(6, {50, 50});
    // Queued together with the press, so one update handles both. The 3 pixels show up as the
    // delta but stay under the drag threshold of 10, so dragging is still false, and pressPosition
    // keeps the point where the finger went down.
    ui.input().TouchMove(6, {53, 50});
    ui.Frames();
    const auto r = wltest::ScriptResults(lua, R"(
        local es = UI.EventSystem.current
        local d = es:GetPointerData(6)
        r.finger = d.pointerId .. " " .. vec(d.pressPosition) .. " " .. vec(d.delta) .. " " ..
            d.pointerPress.name .. " " .. tostring(d.dragging)
        r.over = tostring(es:IsPointerOverGameObject(6)) .. " " .. tostring(es:IsPointerOverGameObject(-1))
        r.none = tostring(es:GetPointerData(2))
        r.threshold = es.pixelDragThreshold
    )");
    wltest::ExpectResults(r, {
                                 {"finger", "6 50 50 3 0 pad false"},
                                 {"over", "true false"},
                                 {"none", "nil"},
                                 {"threshold", "10"},
                             });
}

}  // namespace
