// platform.scene.Transform as scripts use it: placement in local and world space, the
// object's axes, moving and turning, parents, siblings, paths and the root.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"
#include "support/LuaResults.h"

namespace {

// One long script fills the table r, and each entry is compared as text at the end. The statements
// build on each other: root stays at (10, 0, 0) turned 90 degrees about y after the axes part, and
// the later Translate and SetParent lines rely on that, so moving a line can change results
// further down. In the sibling part the children start as a b c. Moving c first gives "c a b",
// moving it last restores "a b c", index 1 for a gives "b a c", and index 99 is clamped to the
// end, "b c a". Child indices count from 0, so GetChild(3) of three is nil.
TEST(TransformFromLuaTest, EveryMemberWorksFromAScript) {
    // Declared before the Lua state, so it exists before any script creates objects and is
    // destroyed after the state is gone.
    platform::loop::Player player;
    platform::lua::LuaState lua;
    // The script calls vec without defining it, so the helpers have to be loaded into the same
    // state first.
    lua.DoString(wltest::kResultHelpers);
    // With root at x 10, a's local (1, 2, 3) reads as world (11, 2, 3), and putting a at the world
    // origin makes its local position -10. At scale 2 the point (1, 0, 0) maps to 10 + 2 = 12. A
    // quarter turn about y sends +z to +x and +x to -z, which explains the axes entry. Under that
    // turn, a world rotation of zero for b needs a local 270 degrees, and a world 180 needs a
    // local 90. For m, a self step along z therefore moves +x, while a world step moves +z;
    // relative to root it is +x again, and a nil relative means world.
    const auto r = wltest::ScriptResults(lua, R"(
        local GO = platform.scene.GameObject
        local V3 = platform.math.Vector3
        local Q = platform.math.Quaternion
        local Space = platform.scene.Space
        local function order(t)
            local names = {}
            for i = 0, t.childCount - 1 do names[#names + 1] = t:GetChild(i).gameObject.name end
            return table.concat(names, " ")
        end
        -- A fresh object turned a quarter about the up axis.
        local function turned(name)
            local go = GO(name)
            go.transform.rotation = Q.Euler(0, 90, 0)
            return go.transform
        end

        local root = GO("root").transform
        local a, b, c = GO("a").transform, GO("b").transform, GO("c").transform
        a:SetParent(root); b:SetParent(root); c:SetParent(root)
        r.childCount = root.childCount
        r.getChild = root:GetChild(1) == b
        r.getChildOutOfRange = tostring(root:GetChild(3))
        r.siblingIndex = b:GetSiblingIndex()
        c:SetAsFirstSibling(); r.asFirst = order(root)
        c:SetAsLastSibling(); r.asLast = order(root)
        a:SetSiblingIndex(1); r.siblingMoved = order(root)
        a:SetSiblingIndex(99); r.siblingClamped = order(root)

        root.position = V3(10, 0, 0)
        a.localPosition = V3(1, 2, 3)
        r.position = vec(a.position)
        a.position = V3(0, 0, 0)
        r.localFromWorld = vec(a.localPosition)
        root.localScale = V3(2, 2, 2)
        r.localScale = vec(root.localScale)
        r.lossyScale = vec(a.lossyScale)
        r.transformPoint = vec(root:TransformPoint(V3(1, 0, 0)))
        r.inversePoint = vec(root:InverseTransformPoint(V3(12, 0, 0)))
        root.localScale = V3.one
        root.localRotation = Q.Euler(0, 90, 0)
        r.localRotation = vec(root.localRotation.eulerAngles)
        r.direction = vec(root:TransformDirection(V3(0, 0, 1)))
        r.inverseDirection = vec(root:InverseTransformDirection(V3(1, 0, 0)))
        r.axes = vec(root.right) .. " / " .. vec(root.up) .. " / " .. vec(root.forward)
        r.eulerAngles = vec(root.eulerAngles)
        b.localEulerAngles = V3(0, 0, 30)
        r.localEulerAngles = vec(b.localEulerAngles)
        r.inherited = vec(b.eulerAngles)
        b.rotation = Q.identity
        r.localFromWorldRotation = vec(b.localEulerAngles)
        b.eulerAngles = V3(0, 180, 0)
        r.worldEulerSet = vec(b.rotation.eulerAngles) .. " " .. vec(b.localEulerAngles)

        local d = GO("d").transform
        d.forward = V3(1, 0, 0); r.setForward = vec(d.eulerAngles)
        d.up = V3(1, 0, 0); r.setUp = vec(d.up)
        d.right = V3(0, 0, 1); r.setRight = vec(d.right)

        local m = turned("m")
        m:Translate(V3(0, 0, 1)); r.translateSelf = vec(m.position)
        m:Translate(V3(0, 0, 1), Space.World); r.translateWorld = vec(m.position)
        m:Translate(1, 0, 0); r.translateXyz = vec(m.position)
        m:Translate(0, 2, 0, Space.World); r.translateXyzWorld = vec(m.position)
        m:Translate(V3(0, 0, 1), root); r.translateRelative = vec(m.position)
        m:Translate(V3(0, 0, 1), nil); r.translateRelativeNil = vec(m.position)

        local t = GO("t").transform
        t:Rotate(V3(0, 90, 0)); r.rotateEulers = vec(t.eulerAngles)
        local w = GO("w").transform
        w:Rotate(0, 90, 0, Space.World); r.rotateXyzWorld = vec(w.eulerAngles)
        local s1 = turned("s1"); s1:Rotate(0, 0, 90); r.rotateXyzSelf = vec(s1.up)
        local s2 = turned("s2"); s2:Rotate(V3(0, 0, 1), 90); r.rotateAxis = vec(s2.up)
        local s3 = turned("s3"); s3:Rotate(V3(0, 0, 1), 90, Space.World)
        r.rotateAxisWorld = vec(s3.forward)

        local l = GO("l").transform
        l.position = V3(1, 0, 0)
        l:LookAt(V3(1, 0, 5)); r.lookAtPoint = vec(l.forward)
        local target = GO("target").transform
        target.position = V3(1, 3, 0)
        l:LookAt(target); r.lookAtTarget = vec(l.forward)
        l:LookAt(V3(6, 0, 0), V3(0, 0, 1)); r.lookAtPointUp = vec(l.forward) .. " / " .. vec(l.up)
        l:LookAt(target, V3(0, 0, 1)); r.lookAtTargetUp = vec(l.forward) .. " / " .. vec(l.up)
        l:LookAt(l.position); r.lookAtItself = vec(l.forward)

        local p = GO("p").transform
        p.position = V3(5, 0, 0)
        local k = GO("k").transform
        k.position = V3(1, 0, 0)
        k.parent = p
        r.parentSet = tostring(k.parent == p) .. " " .. vec(k.position) .. " " .. vec(k.localPosition)
        k:SetParent(nil); r.setParentNil = tostring(k.parent) .. " " .. vec(k.position)
        k:SetParent(p, false); r.setParentLocal = vec(k.position)
        k:SetParent(p, false); k:SetParent(root, true); r.setParentWorld = vec(k.position)
        k.parent = nil; r.parentNil = tostring(k.parent) .. " " .. vec(k.position)

        local top, mid, leaf = GO("top").transform, GO("mid").transform, GO("leaf").transform
        mid:SetParent(top); leaf:SetParent(mid)
        r.find = top:Find("mid/leaf") == leaf
        r.findMissing = tostring(top:Find("mid/none"))
        r.root = tostring(leaf.root == top) .. " " .. tostring(top.root == top)
        r.isChildOf = tostring(leaf:IsChildOf(top)) .. " " .. tostring(top:IsChildOf(leaf)) ..
            " " .. tostring(leaf:IsChildOf(leaf))
        top:SetParent(leaf); r.cycleRefused = tostring(top.parent)
        mid.position = V3(0, 7, 0)
        mid:DetachChildren()
        r.detached = mid.childCount .. " " .. tostring(leaf.parent) .. " " .. vec(leaf.position)
        r.detachedIsRoot = GO.Find("leaf") == leaf.gameObject
        r.space = Space.World .. " " .. Space.Self
    )");
    // Rotate on its own axes and on world axes give different results for an object already
    // turned: s1 and s2 end with up along +z, while s3 has its +x forward lifted to +y. LookAt at
    // the object's own position has no direction, so the earlier forward stays. Setting parent
    // keeps the world place, so k at x 1 under p at x 5 gets local -4; SetParent with false keeps
    // the local 1 instead and lands at 6. Parenting top to its own grandchild is refused and its
    // parent stays nil. IsChildOf counts the object itself. DetachChildren keeps leaf at its world
    // (0, 7, 0).
    wltest::ExpectResults(r, {
                                 {"childCount", "3"},
                                 {"getChild", "true"},
                                 {"getChildOutOfRange", "nil"},
                                 {"siblingIndex", "1"},
                                 {"asFirst", "c a b"},
                                 {"asLast", "a b c"},
                                 {"siblingMoved", "b a c"},
                                 {"siblingClamped", "b c a"},
                                 {"position", "11 2 3"},
                                 {"localFromWorld", "-10 0 0"},
                                 {"localScale", "2 2 2"},
                                 {"lossyScale", "2 2 2"},
                                 {"transformPoint", "12 0 0"},
                                 {"inversePoint", "1 0 0"},
                                 {"localRotation", "0 90 0"},
                                 {"direction", "1 0 0"},
                                 {"inverseDirection", "0 0 1"},
                                 {"axes", "0 0 -1 / 0 1 0 / 1 0 0"},
                                 {"eulerAngles", "0 90 0"},
                                 {"localEulerAngles", "0 0 30"},
                                 {"inherited", "0 90 30"},
                                 {"localFromWorldRotation", "0 270 0"},
                                 {"worldEulerSet", "0 180 0 0 90 0"},
                                 {"setForward", "0 90 0"},
                                 {"setUp", "1 0 0"},
                                 {"setRight", "0 0 1"},
                                 {"translateSelf", "1 0 0"},
                                 {"translateWorld", "1 0 1"},
                                 {"translateXyz", "1 0 0"},
                                 {"translateXyzWorld", "1 2 0"},
                                 {"translateRelative", "2 2 0"},
                                 {"translateRelativeNil", "2 2 1"},
                                 {"rotateEulers", "0 90 0"},
                                 {"rotateXyzWorld", "0 90 0"},
                                 {"rotateXyzSelf", "0 0 1"},
                                 {"rotateAxis", "0 0 1"},
                                 {"rotateAxisWorld", "0 1 0"},
                                 {"lookAtPoint", "0 0 1"},
                                 {"lookAtTarget", "0 1 0"},
                                 {"lookAtPointUp", "1 0 0 / 0 0 1"},
                                 {"lookAtTargetUp", "0 1 0 / 0 0 1"},
                                 {"lookAtItself", "0 1 0"},
                                 {"parentSet", "true 1 0 0 -4 0 0"},
                                 {"setParentNil", "nil 1 0 0"},
                                 {"setParentLocal", "6 0 0"},
                                 {"setParentWorld", "6 0 0"},
                                 {"parentNil", "nil 6 0 0"},
                                 {"find", "true"},
                                 {"findMissing", "nil"},
                                 {"root", "true true"},
                                 {"isChildOf", "true false true"},
                                 {"cycleRefused", "nil"},
                                 {"detached", "0 nil 0 7 0"},
                                 {"detachedIsRoot", "true"},
                                 {"space", "0 1"},
                             });
}

}  // namespace

namespace {

// Covers what depends on state changing between reads, and the matrix forms of the mappings. The
// parent has scale 2, so the child with local x 1 is at 10 + 2 = 12. That position is read before
// the parent moves to x 20, and the second read must give 22, so a world position worked out
// earlier may not be reused after a parent moves.
TEST(TransformFromLuaTest, MatricesTurnsAndChildrenFromAScript) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    // The rotateAround row formats its angle with num, which comes from this second helper.
    lua.DoString(wltest::kNumHelper);
    // The setup assigns globals, which outlive the chunk that sets them. Points and vectors
    // differ: the matrix takes the local point (0, 1, 0) to (22, 2, 0), position included, while
    // TransformVector only scales and turns, so (1, 0, 0) becomes (2, 0, 0). RotateAround carries
    // the spinner from (2, 0, 0) to (0, 2, 0) and also turns the object itself by 90 degrees.
    // After DestroyChildren the count is already 0 within the same chunk, yet the reference kept
    // to the first child still answers with its name "a".
    wltest::ExpectLuaCases(
        lua, R"(
        GO = platform.scene.GameObject
        V3 = platform.math.Vector3
        parent = GO("parent").transform
        parent.position = V3(10, 0, 0)
        parent.localScale = V3(2, 2, 2)
        child = GO("child").transform
        child:SetParent(parent, false)
        child.localPosition = V3(1, 0, 0)
        before = child.position
        parent.position = V3(20, 0, 0)
        spinner = GO("spinner").transform
        spinner.position = V3(2, 0, 0)
        spinner:RotateAround(V3(0, 0, 0), V3(0, 0, 1), 90)
        holder = GO("holder").transform
        GO("a").transform:SetParent(holder)
        GO("b").transform:SetParent(holder)
        kept = holder:GetChild(0).gameObject
        holder:DestroyChildren()
        countAfter = holder.childCount
    )",
        {
            {"cacheFollowsParent", "vec(before) .. ' / ' .. vec(child.position)",
             "12 0 0 / 22 0 0"},
            {"localToWorld", "vec(child.localToWorldMatrix:MultiplyPoint3x4(V3(0, 1, 0)))",
             "22 2 0"},
            {"worldToLocal", "vec(child.worldToLocalMatrix:MultiplyPoint3x4(V3(22, 2, 0)))",
             "0 1 0"},
            {"transformVector", "vec(child:TransformVector(V3(1, 0, 0)))", "2 0 0"},
            {"inverseTransformVector", "vec(child:InverseTransformVector(V3(2, 0, 0)))", "1 0 0"},
            {"rotateAround", "vec(spinner.position) .. ' ' .. num(spinner.eulerAngles.z)",
             "0 2 0 90"},
            {"destroyChildren", "countAfter .. ' ' .. tostring(kept.name)", "0 a"},
        });
}

}  // namespace
