// The math classes as scripts use them: one table of expressions per class.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"

namespace {

using wltest::ExpectLuaCases;

// Evaluates short Lua expressions on the math classes and compares their text with worked results.
// The fixture loads the text helpers and then these global short names; each test passes an
// optional setup chunk and a table of label, expression and expected text. Expected decimals are
// rounded to two places where num or vec formats them, so the cases check the formulas rather than
// the last bits of a float.
constexpr const char* kNames = R"(
V2 = platform.math.Vector2
V3 = platform.math.Vector3
Q = platform.math.Quaternion
Mathf = platform.math.Mathf
Curve = platform.math.AnimationCurve
Key = platform.math.Keyframe
M = platform.math.Matrix4x4
Ray = platform.math.Ray
)";

class MathFromLuaTest : public ::testing::Test {
  protected:
    MathFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(wltest::kNumHelper);
        lua.DoString(kNames);
    }
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

// The SmoothDamp loop feeds value and velocity back in for 300 steps of 1/30 s, ten seconds
// against a smooth time of 0.2 s, and returns early if the value ever passes the target. The last
// case leaves out the trailing arguments and counts the results, which must still be two.
// PingPong(3, 2) climbs to 2 and comes back to 1.
TEST_F(MathFromLuaTest, Mathf) {
    ExpectLuaCases(
        lua, "",
        {
            {"clamp", "Mathf.Clamp(5, 0, 3)", "3"},
            {"clamp01", "Mathf.Clamp01(-2)", "0"},
            {"lerp", "Mathf.Lerp(10, 20, 0.25)", "12.5"},
            {"lerpClamps", "Mathf.Lerp(10, 20, 3)", "20"},
            {"lerpUnclamped", "Mathf.LerpUnclamped(10, 20, 2)", "30"},
            {"inverseLerp", "Mathf.InverseLerp(10, 20, 15)", "0.5"},
            {"moveTowards", "Mathf.MoveTowards(0, 10, 4)", "4"},
            {"repeat", "Mathf.Repeat(7, 3)", "1"},
            {"pingPong", "Mathf.PingPong(3, 2)", "1"},
            {"deltaAngle", "Mathf.DeltaAngle(350, 10)", "20"},
            {"approximately",
             "tostring(Mathf.Approximately(1, 1.0000001)) .. ' ' .. "
             "tostring(Mathf.Approximately(1, 1.1))",
             "true false"},
            {"constants", "num(Mathf.PI) .. ' ' .. num(Mathf.Rad2Deg * Mathf.Deg2Rad)", "3.14 1"},
            // Value and velocity come back together; the explicit step converges.
            {"smoothDamp",
             "(function() local v, vel = 0, 0 "
             "for i = 1, 300 do v, vel = Mathf.SmoothDamp(v, 10, vel, 0.2, "
             "Mathf.Infinity, 1 / 30) if v > 10 then return 'overshoot' end end "
             "return num(v) .. ' ' .. num(vel) end)()",
             "10 0"},
            {"smoothDampFrameStep", "select('#', Mathf.SmoothDamp(0, 1, 0, 0.3))", "2"},
        });
}

// Angles do not depend on length, so (0, 3) is as good as a unit vector. The signed angle is
// negative for a clockwise turn, here from +x to -y.
TEST_F(MathFromLuaTest, Vector2) {
    ExpectLuaCases(
        lua, "",
        {
            {"angle", "num(V2.Angle(V2(1, 0), V2(0, 3)))", "90"},
            {"signedAngle", "num(V2.SignedAngle(V2(1, 0), V2(0, -1)))", "-90"},
            {"lerp", "vec(V2.Lerp(V2(0, 0), V2(2, 4), 0.5))", "1 2"},
            {"lerpClamps", "vec(V2.Lerp(V2(0, 0), V2(2, 4), 5))", "2 4"},
            {"moveTowards", "vec(V2.MoveTowards(V2(0, 0), V2(0, 10), 2))", "0 2"},
            {"dotDistance", "V2.Dot(V2(1, 2), V2(3, 4)) .. ' ' .. V2.Distance(V2(0, 0), V2(3, 4))",
             "11 5"},
            {"normalized", "vec(V2(3, 4).normalized)", "0.6 0.8"},
            {"smoothDamp",
             "(function() local p, v = V2(0, 0), V2(0, 0) for i = 1, 300 do "
             "p, v = V2.SmoothDamp(p, V2(4, 2), v, 0.1, Mathf.Infinity, 1 / 30) end "
             "return vec(p) end)()",
             "4 2"},
        });
}

// The signed angle follows the cross product: x cross z is -y, opposite to the up axis, hence -90.
// Slerp blends length apart from direction, so halfway between lengths 2 and 4 the result has
// length 3, where a straight Lerp would give (1, 2, 0) with about 2.24.
TEST_F(MathFromLuaTest, Vector3) {
    ExpectLuaCases(
        lua, "",
        {
            {"angle", "num(V3.Angle(V3(1, 0, 0), V3(1, 1, 0)))", "45"},
            {"signedAngle", "num(V3.SignedAngle(V3(1, 0, 0), V3(0, 0, 1), V3.up))", "-90"},
            {"slerp", "vec(V3.Slerp(V3(1, 0, 0), V3(0, 1, 0), 0.5))", "0.71 0.71 0"},
            {"slerpLength", "num(V3.Slerp(V3(2, 0, 0), V3(0, 4, 0), 0.5).magnitude)", "3"},
            {"lerp", "vec(V3.Lerp(V3(0, 0, 0), V3(2, 2, 2), 2))", "2 2 2"},
            {"lerpUnclamped", "vec(V3.LerpUnclamped(V3(0, 0, 0), V3(2, 2, 2), 2))", "4 4 4"},
            {"moveTowards", "vec(V3.MoveTowards(V3(0, 0, 0), V3(0, 0, 10), 3))", "0 0 3"},
            {"smoothDamp",
             "(function() local p, v = V3(0, 0, 0), V3(0, 0, 0) for i = 1, 300 do "
             "p, v = V3.SmoothDamp(p, V3(1, 2, 3), v, 0.1, 100, 1 / 30) end "
             "return vec(p) .. ' ' .. vec(v) end)()",
             "1 2 3 0 0 0"},
        });
}

// a and b lie 90 degrees apart, so the expected angles are fractions of that: 45 at 0.5 and 135 at
// 1.5 when unclamped. RotateTowards with 200 degrees allowed stops at b instead of turning past
// it.
TEST_F(MathFromLuaTest, Quaternion) {
    ExpectLuaCases(lua, "a = Q.identity\nb = Q.Euler(0, 90, 0)",
                   {
                       {"slerpHalfway", "num(Q.Angle(a, Q.Slerp(a, b, 0.5)))", "45"},
                       {"slerpUnclamped", "num(Q.Angle(a, Q.SlerpUnclamped(a, b, 1.5)))", "135"},
                       {"lerp", "num(Q.Angle(a, Q.Lerp(a, b, 0.5)))", "45"},
                       {"rotateTowards", "num(Q.Angle(a, Q.RotateTowards(a, b, 30)))", "30"},
                       {"rotateTowardsStops", "num(Q.Angle(b, Q.RotateTowards(a, b, 200)))", "0"},
                       {"dot", "num(Q.Dot(a, a))", "1"},
                       {"eulerVector", "vec(Q.Euler(V3(0, 90, 0)) * V3.forward)", "1 0 0"},
                       {"angle", "num(Q.Angle(a, b))", "90"},
                   });
}

// Between flat keys the curve is a cubic. From (0, 0) to (2, 10), time 0.5 is a quarter of the
// way: 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10 gives 1.56. Outside the keys the end values
// hold. AddKey at a taken time returns -1 and leaves the old value 10 in place. With tangents of 4
// on both inner sides, the last curve is the straight line through (0, 0) and (1, 4).
TEST_F(MathFromLuaTest, AnimationCurve) {
    ExpectLuaCases(
        lua,
        "c = Curve()\nc:AddKey(0, 0)\nc:AddKey(Key(2, 10, 0, 0))\n"
        "lin = Curve.Linear(0, 0, 1, 4)",
        {
            {"length", "c.length", "2"},
            {"atKeys", "c:Evaluate(0) .. ' ' .. c:Evaluate(2)", "0 10"},
            {"between", "num(c:Evaluate(1))", "5"},
            {"aQuarter", "num(c:Evaluate(0.5))", "1.56"},
            {"outside", "c:Evaluate(-1) .. ' ' .. c:Evaluate(9)", "0 10"},
            {"refusesATakenTime", "c:AddKey(2, 3)", "-1"},
            {"keys", "#c.keys .. ' ' .. c.keys[2].time .. ' ' .. c.keys[2].value", "2 2 10"},
            {"linear", "lin:Evaluate(0.25)", "1"},
            {"easeInOut", "num(Curve.EaseInOut(0, 0, 1, 1):Evaluate(0.25))", "0.16"},
            {"constant", "Curve.Constant(0, 1, 7):Evaluate(0.5)", "7"},
            {"fromKeys", "Curve({Key(0, 1), Key(1, 3)}):Evaluate(1)", "3"},
            {"tangents", "num(Curve({Key(0, 0, 0, 4), Key(1, 4, 4, 0)}):Evaluate(0.5))", "2"},
        });
}

// TRS scales, then rotates, then translates: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (1,
// 4, 3). A vector skips the translation and stays (0, 2, 0). The determinant is the product of the
// scales, 2 * 2 * 2 = 8. Column 3 holds the translation, and an element outside the matrix reads
// 0. The ray normalizes its direction, so GetPoint(2) lies 2 units along it, not 10.
TEST_F(MathFromLuaTest, Matrix4x4AndRay) {
    ExpectLuaCases(
        lua, "m = M.TRS(V3(1, 2, 3), Q.Euler(0, 0, 90), V3(2, 2, 2))",
        {
            {"point", "vec(m:MultiplyPoint3x4(V3(1, 0, 0)))", "1 4 3"},
            {"projectedPoint", "vec(m:MultiplyPoint(V3(1, 0, 0)))", "1 4 3"},
            {"vector", "vec(m:MultiplyVector(V3(1, 0, 0)))", "0 2 0"},
            {"inverse", "vec(m.inverse:MultiplyPoint3x4(V3(1, 4, 3)))", "1 0 0"},
            {"product", "vec((m * m.inverse):MultiplyPoint3x4(V3(5, 6, 7)))", "5 6 7"},
            {"element",
             "m:GetElement(0, 3) .. ' ' .. m:GetElement(1, 3) .. ' ' .. m:GetElement(9, 9)",
             "1 2 0"},
            {"identity", "tostring(M.identity.isIdentity) .. ' ' .. tostring(m.isIdentity)",
             "true false"},
            {"determinant", "num(m.determinant)", "8"},
            {"ray", "vec(Ray(V3(0, 0, 0), V3(0, 0, 5)):GetPoint(2))", "0 0 2"},
        });
}

}  // namespace
