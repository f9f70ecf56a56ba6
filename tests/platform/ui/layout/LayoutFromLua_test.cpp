// The layout classes as scripts use them: every property, the enums, and the rects a
// layout gives, run through the real runtime.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "support/LuaResults.h"

namespace {

// node(name, parent, w, h) makes a rect; item(...) one with a layout element that
// prefers a size; box(rt) is "left top width height" from the parent's upper-left
// corner; boxes(list) joins them with " | ".
constexpr const char* kLayoutHelpers = R"(
GO = platform.scene.GameObject
RT = platform.scene.RectTransform
V2 = platform.math.Vector2
ui = platform.ui
function node(name, parent, w, h)
    local rt = GO(name):AddComponent(RT)
    if parent then rt:SetParent(parent, false) end
    rt.sizeDelta = V2(w or 100, h or 100)
    return rt
end
function item(parent, name, w, h)
    local rt = node(name, parent, w, h)
    local e = rt.gameObject:AddComponent(ui.LayoutElement)
    e.preferredWidth = w
    e.preferredHeight = h
    return rt, e
end
local function num(x)
    local v = math.floor(x * 100 + 0.5) / 100
    if v == 0 then v = 0 end
    return string.format("%g", v)
end
function box(rt, parent)
    local outer = parent.rect
    local p = rt.localPosition
    local r = rt.rect
    return num(p.x + r.xMin - outer.xMin) .. " " .. num(outer.yMax - (p.y + r.yMax)) .. " " ..
        num(r.width) .. " " .. num(r.height)
end
function boxes(list, parent)
    local out = {}
    for i, rt in ipairs(list) do out[i] = box(rt, parent) end
    return table.concat(out, " | ")
end
-- Runs each case on a fresh root with a component of class cls: setup(component,
-- root) returns the children to read after a forced layout.
function run(cls, w, h, cases)
    for _, c in ipairs(cases) do
        local root = node("root", nil, w, h)
        local g = root.gameObject:AddComponent(cls)
        local children = c.setup(g, root)
        ui.LayoutRebuilder.ForceRebuildLayoutImmediate(root)
        r[c.name] = boxes(children, root)
        platform.scene.Object.DestroyImmediate(root.gameObject)
    end
end
)";

// The tests drive the layout classes through a Lua state. A script writes its findings into the
// table r, Run brings them back as a map of strings, and ExpectResults compares them with the
// expected texts. GoogleTest builds a new fixture for each test, so globals left by one test do
// not reach another, while those set inside a test last until it ends.
class LayoutFromLuaTest : public ::testing::Test {
  protected:
    // The layout helpers use a table r that they do not define: run stores its boxes there. Lua
    // looks a global up when the function runs, so r must exist by the time a test calls run, not
    // yet when this chunk loads.
    LayoutFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(kLayoutHelpers);
    }
    // The code runs in the fixture's own state, so it sees the helpers and also the globals that
    // an earlier DoString in the same test has set. The LayoutRebuilder test depends on this to
    // carry objects across a C++ call.
    std::map<std::string, std::string> Run(const std::string& code) {
        return wltest::ScriptResults(lua, code);
    }

    // Members are built in the order they are declared and destroyed in reverse, so the player
    // exists before the Lua state and outlives it. Keep this order when adding members.
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

// Pins the argument order of the constructor: left, right, top, bottom. Four different values make
// any swapped pair show up in the fields.
TEST_F(LayoutFromLuaTest, RectOffset) {
    const auto r = Run(R"(
        local o = ui.RectOffset(1, 2, 3, 4)
        r.fields = o.left .. " " .. o.right .. " " .. o.top .. " " .. o.bottom
        r.sums = o.horizontal .. " " .. o.vertical
        local z = ui.RectOffset()
        r.empty = z.left .. " " .. z.bottom .. " " .. z.horizontal
        r.equal = tostring(o == ui.RectOffset(1, 2, 3, 4)) .. " " .. tostring(o == z)
    )");
    // The sums are 1 + 2 = 3 across and 3 + 4 = 7 down. The equality case compares two separately
    // built objects, so it must compare values and not identity.
    wltest::ExpectResults(
        r, {{"fields", "1 2 3 4"}, {"sums", "3 7"}, {"empty", "0 0 0"}, {"equal", "true false"}});
}

// Checks the defaults first, then writes each property and reads it back under its own name, and
// finally asks LayoutUtility for the sizes to show that the written values reach the layout code.
TEST_F(LayoutFromLuaTest, LayoutElement) {
    // item has already set both preferred sizes, which is why they are missing from the defaults
    // string. The loop uses the property name both as the key on the element and as the key in r,
    // so a new property needs one entry in props and one expected line.
    const auto r = Run(R"(
        local rt, e = item(node("root"), "e", 10, 20)
        r.defaults = tostring(e.ignoreLayout) .. " " .. e.minWidth .. " " .. e.minHeight .. " " ..
            e.flexibleWidth .. " " .. e.flexibleHeight .. " " .. e.layoutPriority
        local props = {
            {"ignoreLayout", true}, {"minWidth", 5}, {"minHeight", 6}, {"preferredWidth", 7},
            {"preferredHeight", 8}, {"flexibleWidth", 1}, {"flexibleHeight", 2},
            {"layoutPriority", 3},
        }
        for _, p in ipairs(props) do
            e[p[1]] = p[2]
            r[p[1]] = e[p[1]]
        end
        r.readByLayout = ui.LayoutUtility.GetPreferredWidth(rt) .. " " ..
            ui.LayoutUtility.GetFlexibleHeight(rt)
    )");
    // A size nobody has set reads -1, and the priority starts at 1. The last line is read after
    // the loop, when ignoreLayout is true: LayoutUtility still answers 7 and 2, so that flag does
    // not hide an element from a direct question.
    wltest::ExpectResults(r, {{"defaults", "false -1 -1 -1 -1 1"},
                              {"ignoreLayout", "true"},
                              {"minWidth", "5"},
                              {"minHeight", "6"},
                              {"preferredWidth", "7"},
                              {"preferredHeight", "8"},
                              {"flexibleWidth", "1"},
                              {"flexibleHeight", "2"},
                              {"layoutPriority", "3"},
                              {"readByLayout", "7 2"}});
}

// Two layout elements sit on one object here, to show how LayoutUtility picks between them
// property by property instead of taking one element as a whole.
TEST_F(LayoutFromLuaTest, LayoutUtility) {
    const auto r = Run(R"(
        local U = ui.LayoutUtility
        local rt = node("x")
        r.none = U.GetMinSize(rt, 0) .. " " .. U.GetPreferredSize(rt, 1) .. " " ..
            U.GetFlexibleSize(rt, 0)
        local low = rt.gameObject:AddComponent(ui.LayoutElement)
        low.minWidth = 50; low.preferredWidth = 80; low.preferredHeight = 5; low.flexibleWidth = 1
        local high = rt.gameObject:AddComponent(ui.LayoutElement)
        high.layoutPriority = 2; high.minWidth = 30; high.minHeight = 40
        -- The higher priority answers the minimum width; it leaves the preferred width to
        -- the lower one; a preferred size is never below the minimum.
        r.cases = U.GetMinWidth(rt) .. " " .. U.GetPreferredWidth(rt) .. " " ..
            U.GetPreferredHeight(rt) .. " " .. U.GetFlexibleWidth(rt) .. " " ..
            U.GetMinHeight(rt) .. " " .. U.GetFlexibleHeight(rt)
        r.byAxis = U.GetMinSize(rt, RT.Axis.Horizontal) .. " " .. U.GetPreferredSize(rt, 1)
        high.enabled = false
        r.disabledIgnored = U.GetMinWidth(rt) .. " " .. U.GetPreferredHeight(rt)
    )");
    // With no element the answers are 0, not -1. The minimum width is 30 from priority 2, although
    // the lower element says 50. The preferred height is 5 in the lower element but is raised to
    // the minimum of 40. Once the higher element is disabled, the lower one answers alone: 50 and
    // 5.
    wltest::ExpectResults(r, {{"none", "0 0 0"},
                              {"cases", "30 80 40 1 40 0"},
                              {"byAxis", "30 40"},
                              {"disabledIgnored", "50 5"}});
}

// Five arrangements go through run, each on its own root of 300 by 200. A separate group then
// shows the defaults, the setters and the sizes that a group reports for itself.
TEST_F(LayoutFromLuaTest, VerticalLayoutGroup) {
    // The parentheses around the last item call in a list matter. item returns a rect and its
    // element, and Lua keeps both when the call comes last in a table, so boxes would meet an
    // element where it expects a rect. Parentheses cut the call down to its first value.
    const auto r = Run(R"(
        local A = ui.LayoutGroup.TextAnchor
        local function two(root) return {item(root, "a", 50, 30), (item(root, "b", 80, 40))} end
        run(ui.VerticalLayoutGroup, 300, 200, {
            {name = "padded", setup = function(g, root)
                g.padding = ui.RectOffset(10, 20, 5, 15); g.spacing = 4
                g.childForceExpandWidth = false; g.childForceExpandHeight = false
                return two(root) end},
            {name = "centred", setup = function(g, root)
                g.childAlignment = A.MiddleCenter
                g.childForceExpandWidth = false; g.childForceExpandHeight = false
                return two(root) end},
            {name = "expanded", setup = function(g, root) return two(root) end},
            {name = "reversed", setup = function(g, root)
                g.reverseArrangement = true; g.childForceExpandHeight = false
                return two(root) end},
            {name = "scaled", setup = function(g, root)
                g.childScaleHeight = true; g.childForceExpandHeight = false
                local list = two(root)
                list[1].localScale = platform.math.Vector3(1, 2, 1)
                return list end},
        })
        local g = node("g").gameObject:AddComponent(ui.VerticalLayoutGroup)
        r.defaults = tostring(g.childControlWidth) .. " " .. tostring(g.childControlHeight) ..
            " " .. tostring(g.childForceExpandWidth) .. " " .. tostring(g.childScaleWidth) ..
            " " .. tostring(g.reverseArrangement) .. " " .. g.spacing .. " " .. g.childAlignment
        g.childControlWidth = false; g.childControlHeight = false; g.childScaleWidth = true
        g.childForceExpandWidth = false; g.childForceExpandHeight = false
        r.set = tostring(g.childControlWidth) .. " " .. tostring(g.childControlHeight) .. " " ..
            tostring(g.childScaleWidth) .. " " .. tostring(g.childForceExpandHeight)
        item(g.transform, "c", 10, 10)
        g.padding = ui.RectOffset(1, 1, 2, 2)
        ui.LayoutRebuilder.ForceRebuildLayoutImmediate(g.transform)
        r.own = g.minWidth .. " " .. g.preferredWidth .. " " .. g.flexibleWidth .. " " ..
            g.minHeight .. " " .. g.preferredHeight .. " " .. g.flexibleHeight
    )");
    // Padded puts b at 5 + 30 + 4 = 39. Centred leaves 200 - 70 = 130 free, so a starts at 65.
    // Expanded splits the same 130 evenly: 30 + 65 = 95 and 40 + 65 = 105. In own, the group does
    // not control its child, so the child's size of 10 counts as both minimum and preferred: 10 +
    // 1 + 1 = 12 across, 10 + 2 + 2 = 14 down.
    wltest::ExpectResults(
        r, {
               {"padded", "10 5 50 30 | 10 39 80 40"},
               {"centred", "125 65 50 30 | 110 95 80 40"},
               {"expanded", "0 0 300 95 | 0 95 300 105"},
               {"reversed", "0 40 300 30 | 0 0 300 40"},
               // box() reads the unscaled rect: twice as tall, the first spans 0 to 60.
               {"scaled", "0 15 300 30 | 0 60 300 40"},
               {"defaults", "true true true false false 0 0"},
               {"set", "false false true false"},
               {"own", "12 12 0 14 14 0"},
           });
}

// Covers the three ways a row settles widths: preferred sizes plus flexible shares, preferred
// sizes pushed to a corner, and children that keep the size they came with.
TEST_F(LayoutFromLuaTest, HorizontalLayoutGroup) {
    // shares keeps the second result of item in order to set minimum and flexible widths on the
    // element, and returns only the rects. Its heights are 0, so the 100 in the result comes from
    // expansion in height, which is left on.
    const auto r = Run(R"(
        local A = ui.LayoutGroup.TextAnchor
        local function shares(root)
            local a, ea = item(root, "a", 100, 0); ea.minWidth = 50
            local b, eb = item(root, "b", 150, 0); eb.minWidth = 50; eb.flexibleWidth = 1
            local c, ec = item(root, "c", 20, 0); ec.minWidth = 20; ec.flexibleWidth = 2
            return {a, b, c}
        end
        run(ui.HorizontalLayoutGroup, 300, 100, {
            {name = "shares", setup = function(g, root)
                g.spacing = 4; g.childForceExpandWidth = false
                return shares(root) end},
            {name = "lowerRight", setup = function(g, root)
                g.childAlignment = A.LowerRight; g.padding = ui.RectOffset(0, 6, 0, 0)
                g.childForceExpandWidth = false; g.childForceExpandHeight = false
                return {item(root, "a", 50, 30), (item(root, "b", 80, 40))} end},
            {name = "uncontrolled", setup = function(g, root)
                g.childControlWidth = false; g.childControlHeight = false
                g.childForceExpandWidth = false
                return {item(root, "a", 50, 30), (item(root, "b", 80, 40))} end},
        })
    )");
    // In shares, the preferred widths and gaps take 100 + 150 + 20 + 8 = 278 of 300. The 22 left
    // go 1 to 2 to the flexible children: 150 + 7.33 and 20 + 14.67. In lowerRight, a starts at
    // 300 - 6 - 130 = 164. The uncontrolled children keep their 30 and 40 of height although
    // expansion in height is still on.
    wltest::ExpectResults(r, {
                                 {"shares", "0 0 100 100 | 104 0 157.33 100 | 265.33 0 34.67 100"},
                                 {"lowerRight", "164 70 50 30 | 214 60 80 40"},
                                 {"uncontrolled", "0 0 50 30 | 50 0 80 40"},
                             });
}

// Lays five equal cells on a 300 by 200 root and varies one setting per case, so a failing case
// points at that setting.
TEST_F(LayoutFromLuaTest, GridLayoutGroup) {
    // The cells are made as 100 by 100 rects without a layout element, so the 50 of height read
    // back can only come from cellSize. The function cells serves directly as the setup of the
    // plain case, and the other cases call it after their own setting.
    const auto r = Run(R"(
        local G = ui.GridLayoutGroup
        local function cells(g, root)
            g.cellSize = V2(100, 50); g.spacing = V2(10, 10)
            local list = {}
            for i = 1, 5 do list[i] = node("cell", root) end
            return list
        end
        run(G, 300, 200, {
            {name = "flexible", setup = cells},
            {name = "lowerRight", setup = function(g, root)
                g.startCorner = G.Corner.LowerRight; return cells(g, root) end},
            {name = "columnsFirst", setup = function(g, root)
                g.startAxis = G.Axis.Vertical; return cells(g, root) end},
            {name = "threeColumns", setup = function(g, root)
                g.constraint = G.Constraint.FixedColumnCount; g.constraintCount = 3
                return cells(g, root) end},
            {name = "oneRow", setup = function(g, root)
                g.constraint = G.Constraint.FixedRowCount; g.constraintCount = 1
                return cells(g, root) end},
        })
        local g = node("g").gameObject:AddComponent(G)
        r.defaults = vec(g.cellSize) .. " " .. vec(g.spacing) .. " " .. g.startCorner .. " " ..
            g.startAxis .. " " .. g.constraint .. " " .. g.constraintCount
        g.constraintCount = 0
        r.countAtLeastOne = g.constraintCount
    )");
    // Two columns fit, since three would need 3 * 100 + 2 * 10 = 320 of 300. A fixed count does
    // not look at the room: threeColumns ends at 320, and oneRow puts its last cell at 440,
    // outside the root. A constraintCount of 0 is raised to 1.
    wltest::ExpectResults(
        r,
        {
            {"flexible", "0 0 100 50 | 110 0 100 50 | 0 60 100 50 | 110 60 100 50 | 0 120 100 50"},
            {"lowerRight",
             "110 120 100 50 | 0 120 100 50 | 110 60 100 50 | 0 60 100 50 | 110 0 100 50"},
            {"columnsFirst",
             "0 0 100 50 | 0 60 100 50 | 0 120 100 50 | 110 0 100 50 | 110 60 100 50"},
            {"threeColumns",
             "0 0 100 50 | 110 0 100 50 | 220 0 100 50 | 0 60 100 50 | 110 60 100 50"},
            {"oneRow", "0 0 100 50 | 110 0 100 50 | 220 0 100 50 | 330 0 100 50 | 440 0 100 50"},
            {"defaults", "100 100 0 0 0 0 0 2"},
            {"countAtLeastOne", "1"},
        });
}

// The column and the fitter share one object: the group works out the sizes from its children, and
// the fitter turns them into the size of the rect.
TEST_F(LayoutFromLuaTest, ContentSizeFitter) {
    // The size goes back to 10 by 10 before each case. Without that, heightOnly would show the
    // width left by the case before it instead of an untouched one.
    const auto r = Run(R"(
        local F = ui.ContentSizeFitter.FitMode
        local list = node("list", nil, 10, 10)
        local column = list.gameObject:AddComponent(ui.VerticalLayoutGroup)
        column.padding = ui.RectOffset(10, 10, 10, 10); column.spacing = 5
        column.childForceExpandWidth = false; column.childForceExpandHeight = false
        local fitter = list.gameObject:AddComponent(ui.ContentSizeFitter)
        r.defaults = fitter.horizontalFit .. " " .. fitter.verticalFit
        item(list, "a", 40, 20); item(list, "b", 60, 30)
        local cases = {
            {"preferred", F.PreferredSize, F.PreferredSize},
            {"min", F.MinSize, F.MinSize},
            {"heightOnly", F.Unconstrained, F.PreferredSize},
        }
        for _, c in ipairs(cases) do
            list.sizeDelta = V2(10, 10)
            fitter.horizontalFit = c[2]; fitter.verticalFit = c[3]
            ui.LayoutRebuilder.ForceRebuildLayoutImmediate(list)
            r[c[1]] = vec(list.rect.size)
        end
    )");
    // Preferred is 60 + 20 = 80 across and 20 + 30 + 5 + 20 = 75 down. The items set no minimum,
    // so min holds only padding and spacing: 20 and 5 + 20 = 25. In heightOnly the unconstrained
    // width stays at 10.
    wltest::ExpectResults(
        r,
        {{"defaults", "0 0"}, {"preferred", "80 75"}, {"min", "20 25"}, {"heightOnly", "10 75"}});
}

// The test needs three steps: a script that marks, the canvas update called from C++, and a second
// script that reads. The first script uses globals, not locals, so that the objects and the early
// boxes survive into the last step.
TEST_F(LayoutFromLuaTest, LayoutRebuilder) {
    // A mark waits for the canvas stage; a forced rebuild lays out at once.
    lua.DoString(R"(
        root = node("root", nil, 100, 300)
        root.gameObject:AddComponent(ui.VerticalLayoutGroup).childForceExpandHeight = false
        a, ea = item(root, "a", 10, 30)
        b = item(root, "b", 10, 40)
        ui.LayoutRebuilder.ForceRebuildLayoutImmediate(root)
        ea.preferredHeight = 50
        before = box(b, root)
        ui.LayoutRebuilder.MarkLayoutForRebuild(a)
        marked = box(b, root)
    )");
    // Runs the waiting pass directly, without stepping a frame of the player.
    platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate();
    // before and marked are strings taken ahead of the update, so they keep the old places, while
    // afterStage measures b now. Both rebuilder calls must also accept nil without raising a Lua
    // error.
    const auto r = Run(R"(
        r.before = before
        r.marked = marked
        r.afterStage = box(b, root)
        r.nilIsIgnored = err(ui.LayoutRebuilder.MarkLayoutForRebuild, nil) .. ", " ..
            err(ui.LayoutRebuilder.ForceRebuildLayoutImmediate, nil)
    )");
    // The top of b equals the height of a, so it shows which height the last pass used: 30 until
    // the stage runs, then 50.
    wltest::ExpectResults(r, {{"before", "0 30 100 40"},
                              {"marked", "0 30 100 40"},
                              {"afterStage", "0 50 100 40"},
                              {"nilIsIgnored", "no error, no error"}});
}

}  // namespace
