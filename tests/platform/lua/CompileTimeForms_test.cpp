// Methods and functions given to the builder at compile time, Method<&T::F>(...) or a
// captureless lambda given without a leading +: the same surface as the other form, whether or not
// a parameter or the result needs the state, mixed with the other form in one overload set, and the
// same checks of self.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/FunctionStack.h"
#include "platform/lua/LuaState.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace {

using platform::math::Vector3;

// Bound mostly through template arguments. The members differ in what their conversion needs:
// plain numbers and strings, a pointer to the object itself, a math value and a script callback.
class Fixed : public platform::scene::Behaviour {
  public:
    int count = 0;
    std::string label = "fixed";

    int Add(int n) { return count += n; }
    void Rename(const std::string& to) { label = to; }
    Fixed* Self() { return this; }
    Vector3 Scale(const Vector3& v) const { return v * static_cast<float>(count); }
    int Apply(const std::function<int(int)>& f) const { return f(count); }
    std::string Describe(int n) const { return "int " + std::to_string(n); }
    std::string Describe(const std::string& s) const { return "string " + s; }
    static double Half(double v) { return v / 2; }
    // Tells a null pointer, given as -1, from an object whose count is 0.
    static int CountOf(const Fixed* other) { return other != nullptr ? other->count : -1; }
};

// A free function whose first parameter is the object; bound with Method, it is called from
// scripts as f:Doubled().
int Doubled(Fixed* f) {
    return f->count * 2;
}

}  // namespace

WL_DECLARE_CLASS(Fixed, "test.lua.Fixed") {
    using DescribeInt = std::string (Fixed::*)(int) const;
    using DescribeString = std::string (Fixed::*)(const std::string&) const;
    // Describe joins a form given as a template argument with one given as an ordinary argument,
    // and Times joins two lambdas, so one overload set has to work across both. The casts pick one
    // Describe each, since the bare name is ambiguous.
    c.Base<platform::scene::Behaviour>()
        .Field("count", &Fixed::count)
        .Method<&Fixed::Add>("Add", {"n"})
        .Method<&Fixed::Rename>("Rename", {"to"})
        .Method<&Fixed::Self>("Self")
        .Method<&Fixed::Scale>("Scale", {"v"})
        .Method<&Fixed::Apply>("Apply", {"f"})
        .Method<static_cast<DescribeInt>(&Fixed::Describe)>("Describe", {"n"})
        .Method("Describe", static_cast<DescribeString>(&Fixed::Describe), {"s"})
        .Method<&Doubled>("Doubled")
        .StaticMethod<&Fixed::Half>("Half", {"v"})
        .StaticMethod<&Fixed::CountOf>("CountOf", {"other"})
        .Method("Times", [](Fixed* self, int n) { return self->count * n; }, {"n"})
        .Method("Times", [](Fixed* self, const Vector3& v) { return self->Scale(v); }, {"v"})
        .StaticMethod("Join",
                      [](const std::string& a, const std::function<std::string(std::string)>& f) {
                          return a + f(a);
                      },
                      {"a", "f"});
}

namespace {

class CompileTimeFormsTest : public ::testing::Test {
  protected:
    // The members below are constructed before this body runs, so the player is there for the new
    // object and the Lua state for the handle. The script names f, F and V3 are globals because
    // every Run is a chunk of its own.
    CompileTimeFormsTest() {
        auto* go = platform::scene::GameObject::Create("fixed");
        fixed = go->AddComponent<Fixed>();
        platform::lua::Stack<Fixed*>::Push(lua.runtime(), lua.L(), fixed);
        lua_setglobal(lua.L(), "f");
        lua.DoString("F = test.lua.Fixed; V3 = platform.math.Vector3");
    }
    // The value of expr as text, or the error message without its traceback.
    std::string Run(const std::string& expr) {
        // The expression runs inside pcall, so a failure comes back as text with "error: " in
        // front and can sit in the same table as the good results.
        lua.DoString("local ok, r = pcall(function() return " + expr +
                     " end) __r = ok and tostring(r) or 'error: ' .. tostring(r)");
        const std::string r = wltest::GlobalText(lua.L(), "__r");
        // If there is no traceback, find gives npos and substr keeps the whole text.
        return r.substr(0, r.find("\nstack traceback:"));
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
    Fixed* fixed = nullptr;
};

TEST_F(CompileTimeFormsTest, ScriptsSeeTheSameSurface) {
    // The cases share one object, so their order matters: Add(2) and Add(3.0) bring count to 5,
    // and Scale, Apply, Doubled, CountOf and Times build on that. 3.0 is taken as an integer
    // because it has no fraction; 1.5 is refused. Argument numbers include self for methods, so
    // f:Add(1.5) complains about #2, but not for statics, where Join complains about #1. Nil is a
    // null pointer for CountOf, while false is an error.
    const struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"f:Add(2)", "2"},
        {"f:Add(3.0)", "5"},
        {"(function() f:Rename('renamed') return f:Self() == f end)()", "true"},
        {"f:Scale(V3(1, 2, 3))", "(5.00, 10.00, 15.00)"},
        {"f:Apply(function(n) return n + 1 end)", "6"},
        {"f:Describe(7)", "int 7"},
        {"f:Describe('x')", "string x"},
        {"f:Doubled()", "10"},
        {"F.Half(3)", "1.5"},
        {"F.CountOf(f)", "5"},
        {"f:Times(3)", "15"},
        {"f:Times(V3(1, 0, 2))", "(5.00, 0.00, 10.00)"},
        {"F.Join('ab', function(s) return s:upper() end)", "abAB"},
        // The checks of the other form.
        {"f:Add(1.5)", "error: bad argument #2 (integer expected, got 1.5)"},
        {"f.Add(5, 1)", "error: bad argument #1 (test.lua.Fixed expected, got number)"},
        {"f.Add(V3(1, 2, 3), 1)",
         "error: bad argument #1 (test.lua.Fixed expected, got platform.math.Vector3)"},
        {"f.Add(platform.scene.GameObject.Find('fixed'), 1)",
         "error: bad argument #1 (test.lua.Fixed expected, got platform.scene.GameObject)"},
        {"F.CountOf(nil)", "-1"},
        {"F.CountOf(false)", "error: bad argument #1 (test.lua.Fixed expected, got boolean)"},
        {"f:Scale(f)",
         "error: bad argument #2 (platform.math.Vector3 expected, got test.lua.Fixed)"},
        {"f:Describe({})", "error: bad argument #2 (number expected, got table)"},
        {"f:Times(true)", "error: bad argument #2 (number expected, got boolean)"},
        {"F.Join({})", "error: bad argument #1 (string expected, got table)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.expr), c.result) << c.expr;
    }
    // The rename made by a script has reached the native object.
    EXPECT_EQ(fixed->label, "renamed");
}

TEST_F(CompileTimeFormsTest, ADestroyedObjectAndAForgedHandleAreRefused) {
    // A value given the metatable of a handle stays a value to every check, also to
    // the handle metamethods, and is collected without harm.
    lua.DoString(R"(
        forged = V3(1, 2, 3)
        debug.setmetatable(forged, getmetatable(f))
    )");
    // Expected and actual name are the same here: the name shown comes from the borrowed
    // metatable, but the check does not rely on the metatable alone.
    EXPECT_EQ(Run("forged:Add(1)"),
              "error: bad argument #1 (test.lua.Fixed expected, got "
              "test.lua.Fixed)");
    EXPECT_EQ(Run("forged.count"),
              "error: bad argument #1 (test.lua.Fixed expected, got "
              "test.lua.Fixed)");
    EXPECT_EQ(Run("F.CountOf(forged)"),
              "error: bad argument #1 (test.lua.Fixed expected, got "
              "test.lua.Fixed)");
    EXPECT_EQ(Run("forged == f"), "false");
    // Nine characters are exactly "userdata:"; what follows differs from run to run and can't be
    // compared.
    EXPECT_EQ(Run("tostring(forged):sub(1, 9)"), "userdata:");
    // Lua frees a userdata that has a finalizer in the cycle after the one that ran it, so two
    // collections take the value all the way.
    lua.DoString("forged = nil; collectgarbage(); collectgarbage()");

    // Destroying the owner takes the component with it while f still holds its handle. The loop
    // then uses that handle as self of a method, as self of a free function, as an ordinary
    // argument and for a field read.
    platform::scene::Object::DestroyImmediate(fixed->gameObject());
    for (const char* expr : {"f:Add(1)", "f:Doubled()", "F.CountOf(f)", "f.count"}) {
        EXPECT_EQ(Run(expr), "error: attempt to use a destroyed test.lua.Fixed") << expr;
    }
}

}  // namespace
