// platform.scene.RectTransform (and the Rect it gives) as scripts use it: anchors,
// pivot, size, the offsets of its corners, its rectangle and its corners in the world.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"
#include "support/LuaResults.h"

namespace {

// Drives RectTransform and Rect from Lua and checks the layout arithmetic through printed values.
// The first test collects named strings in the table r and compares them in one go. The second
// runs a setup script and then evaluates one expression per row against the globals it left.
// Within a script the order of statements matters, since later values build on earlier
// assignments.
TEST(RectTransformFromLuaTest, EveryMemberWorksFromAScript) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    // Has to run before the script, which calls vec without defining it.
    lua.DoString(wltest::kResultHelpers);
    // The child's anchors span the parent, so its size is the parent's plus sizeDelta: 400 - 20 by
    // 200 - 10 is 380 by 190, centred on the pivot. With anchoredPosition (5, 0), offsetMin is the
    // position minus pivot times sizeDelta, (5 + 10, 0 + 5) = (15, 5), and offsetMax is (5 - 10, 0
    // - 5) = (-5, -5). Setting one offset keeps the other, so sizeDelta and anchoredPosition both
    // change: offsetMin = (0, 0) leaves a sizeDelta of (-5, -5) and a position of (-2.5, -2.5).
    const auto r = wltest::ScriptResults(lua, R"(
        local GO = platform.scene.GameObject
        local RT = platform.scene.RectTransform
        local V2 = platform.math.Vector2
        local V3 = platform.math.Vector3
        local Rect = platform.math.Rect

        local parent = GO("parent"):AddComponent(RT)
        parent.sizeDelta = V2(400, 200)
        parent.position = V3(100, 50, 0)
        local child = GO("child"):AddComponent(RT)
        child:SetParent(parent, false)
        child.anchorMin = V2(0, 0)
        child.anchorMax = V2(1, 1)
        child.sizeDelta = V2(-20, -10)
        r.anchors = vec(child.anchorMin) .. " " .. vec(child.anchorMax) .. " " .. vec(child.pivot)
        r.rect = tostring(child.rect)
        r.rectParts = vec(child.rect.size) .. " " .. vec(child.rect.center) .. " " ..
            child.rect.xMin .. " " .. child.rect.yMax
        child.anchoredPosition = V2(5, 0)
        r.anchoredPosition = vec(child.anchoredPosition)
        r.offsets = vec(child.offsetMin) .. " " .. vec(child.offsetMax)
        child.offsetMin = V2(0, 0)
        r.afterOffsetMin = vec(child.sizeDelta) .. " " .. vec(child.anchoredPosition) .. " " ..
            vec(child.offsetMax)
        child.offsetMax = V2(0, 0)
        r.afterOffsetMax = vec(child.sizeDelta) .. " " .. vec(child.anchoredPosition) .. " " ..
            vec(child.offsetMin)

        local corners = child:GetWorldCorners()
        r.worldCorners = #corners .. ": " .. vec(corners[1]) .. " / " .. vec(corners[2]) ..
            " / " .. vec(corners[3]) .. " / " .. vec(corners[4])
        local localCorners = child:GetLocalCorners()
        r.localCorners = #localCorners .. ": " .. vec(localCorners[1]) .. " / " .. vec(localCorners[3])

        local fixed = GO("fixed"):AddComponent(RT)
        fixed:SetParent(parent, false)
        fixed:SetSizeWithCurrentAnchors(RT.Axis.Horizontal, 120)
        fixed:SetSizeWithCurrentAnchors(RT.Axis.Vertical, 30)
        r.sized = vec(fixed.rect.size)
        child:SetSizeWithCurrentAnchors(RT.Axis.Horizontal, 100)
        r.sizedStretched = vec(child.sizeDelta) .. " " .. child.rect.width
        r.axis = RT.Axis.Horizontal .. " " .. RT.Axis.Vertical
        child.pivot = V2(0, 0)
        r.pivotMovesRect = vec(child.rect.min)

        local plain = GO("plain").transform
        r.plainHasNoRect = tostring(plain.sizeDelta) .. " " .. tostring(plain.GetWorldCorners)

        local box = Rect(1, 2, 3, 4)
        r.rectValue = box.xMax .. " " .. box.yMax .. " " .. vec(box.max) .. " " ..
            tostring(box:Contains(V2(2, 3))) .. " " .. tostring(box:Contains(V2(0, 3)))
        r.rectEquality = tostring(box == Rect(1, 2, 3, 4)) .. " " .. tostring(box == Rect())
    )");
    // The corners run bottom left, top left, top right, bottom right. By then both offsets are
    // zero and the child fills the parent, whose centre is at (100, 50), so the first corner is
    // (100 - 200, 50 - 100). A width of 100 across anchors 400 apart needs a sizeDelta of -300.
    // With the pivot at (0, 0) the rectangle starts at its own origin. On a plain transform the
    // rect members read as nil and raise no error.
    wltest::ExpectResults(
        r, {
               {"anchors", "0 0 1 1 0.5 0.5"},
               {"rect", "(x:-190.00, y:-95.00, width:380.00, height:190.00)"},
               {"rectParts", "380 190 0 0 -190 95"},
               {"anchoredPosition", "5 0"},
               {"offsets", "15 5 -5 -5"},
               {"afterOffsetMin", "-5 -5 -2.5 -2.5 -5 -5"},
               {"afterOffsetMax", "0 0 0 0 0 0"},
               {"worldCorners", "4: -100 -50 0 / -100 150 0 / 300 150 0 / 300 -50 0"},
               {"localCorners", "4: -200 -100 0 / 200 100 0"},
               {"sized", "120 30"},
               {"sizedStretched", "-300 0 100"},
               {"axis", "0 1"},
               {"pivotMovesRect", "0 0"},
               {"plainHasNoRect", "nil nil"},
               {"rectValue", "4 6 4 6 true false"},
               {"rectEquality", "true false"},
           });
}

}  // namespace

namespace {

// Covers placement from a parent's edge, the 3D position, and a stretched child after its parent
// is resized.
TEST(RectTransformFromLuaTest, EdgesPositionsAndRefreshFromAScript) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    // The setup leaves its objects global, because the rows name them in expressions of their own.
    // For the right edge the anchor x is 1 and the position is -(10 + 50 * 0.5) = -35; for the top
    // it is -(20 + 30 * 0.5) = -35. right and top are stored as text at once, since later lines
    // move the child. localPosition is read after the parent shrank to 100 by 60: its top right
    // corner lies at (50, 30) from the centre, and adding (1, 2) gives (51, 32). Edge 7 is outside
    // 0 to 3 and must raise.
    wltest::ExpectLuaCases(
        lua, R"(
        GO = platform.scene.GameObject
        RT = platform.scene.RectTransform
        V2 = platform.math.Vector2
        V3 = platform.math.Vector3
        parent = GO("parent"):AddComponent(RT)
        parent.sizeDelta = V2(400, 200)
        child = GO("child"):AddComponent(RT)
        child:SetParent(parent, false)
        child:SetInsetAndSizeFromParentEdge(RT.Edge.Right, 10, 50)
        right = vec(child.anchorMin) .. " " .. vec(child.anchoredPosition) .. " " ..
            vec(child.rect.size)
        child:SetInsetAndSizeFromParentEdge(RT.Edge.Top, 20, 30)
        top = vec(child.anchorMax) .. " " .. vec(child.anchoredPosition)
        child.anchoredPosition3D = V3(1, 2, 3)
        stretched = GO("stretched"):AddComponent(RT)
        stretched:SetParent(parent, false)
        stretched.anchorMin = V2(0, 0)
        stretched.anchorMax = V2(1, 1)
        stretched.sizeDelta = V2(0, 0)
        parent.sizeDelta = V2(100, 60)
        stretched:ForceUpdateRectTransforms()
    )",
        {
            {"right", "right", "1 0.5 -35 0 50 100"},
            {"top", "top", "1 1 -35 -35"},
            {"anchoredPosition3D",
             "vec(child.anchoredPosition3D) .. ' ' .. vec(child.localPosition)", "1 2 3 51 32 3"},
            {"stretchedFollows", "vec(stretched.rect.size)", "100 60"},
            {"edges", "RT.Edge.Left .. RT.Edge.Right .. RT.Edge.Top .. RT.Edge.Bottom", "0123"},
            {"badEdge", "err(function() child:SetInsetAndSizeFromParentEdge(7, 0, 1) end)",
             "SetInsetAndSizeFromParentEdge: edge must be 0 to 3 (Left, Right, Top, Bottom)"},
        });
}

}  // namespace
