// The binding layer seen from scripts: classes from the type registry, values, handles
// to destroyed objects, overloads, errors in both directions and references.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/FunctionStack.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace {

using platform::lua::LuaError;
using platform::lua::LuaState;

// The native side of these tests. Its members cover what a binding has to carry: fields, statics,
// an enum, overloads, a callback, a C++ exception and values passed by pointer. The results are
// chosen so that a script can tell from the text which function ran.
class Probe : public platform::scene::Behaviour {
  public:
    int count = 0;
    std::string label = "probe";
    // Being static, this is not reset with the fixture: a script's write to P.shared stays after
    // its LuaState is gone.
    static inline int shared = 7;
    static inline int readOnlyValue = 42;
    enum class Mode { Off = 0, On = 1 };

    int Add(int n) {
        count += n;
        return count;
    }
    // The prefix tells which overload the binding picked: 3 gives "int:3", "x" gives "string:x",
    // and 1 with 2 gives "pair:3".
    std::string Describe(int n) const { return "int:" + std::to_string(n); }
    std::string Describe(const std::string& s) const { return "string:" + s; }
    std::string Describe(int a, int b) const { return "pair:" + std::to_string(a + b); }
    void Fail() const { throw std::runtime_error("probe failed on purpose"); }
    // Calls back into the script twice, the second time with the first result: for n * 10 that is
    // 1, 10, 100. It also puts a C++ frame between two Lua ones, which the error test uses.
    int Twice(const std::function<int(int)>& f) const { return f(f(1)); }
    static int ReadOnly() { return readOnlyValue; }
    // Values by pointer: read and changed in their userdata, nil for null.
    static std::string XOf(const platform::math::Vector3* v) {
        // The cast to int makes the text "4"; std::to_string on a float would give "4.000000".
        return v != nullptr ? std::to_string(static_cast<int>(v->x)) : "none";
    }
    static void Bump(platform::math::Vector3* v) {
        if (v != nullptr) {
            v->x += 1;
        }
    }
};

}  // namespace

WL_DECLARE_CLASS(Probe, "test.lua.Probe") {
    // The casts are needed because the address of an overloaded function is ambiguous; registering
    // three functions under the one name "Describe" makes them one overload set for scripts.
    // readOnly is given a getter and no setter, so a script's write to it fails. XOf is bound as a
    // template argument and Bump as an ordinary argument, so both ways of taking a pointer
    // parameter are covered.
    c.Base<platform::scene::Behaviour>()
        .Field("count", &Probe::count)
        .Field("label", &Probe::label)
        .Method("Add", &Probe::Add)
        .Method("Describe", static_cast<std::string (Probe::*)(int) const>(&Probe::Describe))
        .Method("Describe",
                static_cast<std::string (Probe::*)(const std::string&) const>(&Probe::Describe))
        .Method("Describe", static_cast<std::string (Probe::*)(int, int) const>(&Probe::Describe))
        .Method("Fail", &Probe::Fail)
        .Method("Twice", &Probe::Twice)
        .StaticField("shared", &Probe::shared)
        .StaticProperty("readOnly", &Probe::ReadOnly)
        .StaticMethod<&Probe::XOf>("XOf", {"v"})
        .StaticMethod("Bump", &Probe::Bump, {"v"})
        .Enum("Mode", {{"Off", 0}, {"On", 1}});
}

namespace {

// Members are destroyed in reverse order, so the Lua state goes before the player that was there
// when it was made. probe stays null until a test calls MakeProbeObject.
class BindingTest : public ::testing::Test {
  protected:
    // Runs a chunk that returns one value and gives it as text.
    std::string Eval(const std::string& expr) {
        // The conversion happens in Lua, so numbers, booleans and values with their own tostring
        // all arrive as strings. The expression is pasted in as an argument, so it must be an
        // expression and not a statement; something longer has to be wrapped in a function that is
        // called on the spot.
        lua.DoString("__result = tostring(" + expr + ")");
        return lua.Get("__result").type() == LUA_TSTRING ? Read("__result") : "<none>";
    }
    std::string Read(const std::string& global) { return wltest::GlobalText(lua.L(), global); }
    // Scripts find the object by this name. The Probe itself is not made a global here; a test
    // that needs it in Lua pushes it with Stack<Probe*>.
    platform::scene::GameObject* MakeProbeObject() {
        auto* go = platform::scene::GameObject::Create("probeObject");
        probe = go->AddComponent<Probe>();
        return go;
    }

    platform::loop::Player player;
    LuaState lua;
    Probe* probe = nullptr;
};

TEST_F(BindingTest, ValueTypesKeepTheirArithmetic) {
    // Globals and not locals, because Eval runs every expression as a chunk of its own and a local
    // would end with this one.
    lua.DoString(
        "V3 = platform.math.Vector3; V2 = platform.math.Vector2; Q = platform.math.Quaternion;"
        "C = platform.math.Color");
    // Some results rest on defaults: a missing z counts as 0, and a missing alpha as 1, which the
    // product with 0.5 turns into 0.500. The rotation of (0, 0, 1) by 90 degrees about y is
    // compared by distance, since float rounding need not give exactly (1, 0, 0).
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"V3(1, 2, 3) + V3(1, 1, 1)", "(2.00, 3.00, 4.00)"},
        {"V3(1, 2, 3) - V3.one", "(0.00, 1.00, 2.00)"},
        {"V3(1, 2, 3) * 2", "(2.00, 4.00, 6.00)"},
        {"2 * V3(1, 2, 3)", "(2.00, 4.00, 6.00)"},
        {"V3(2, 4, 6) / 2", "(1.00, 2.00, 3.00)"},
        {"-V3(1, -2, 3)", "(-1.00, 2.00, -3.00)"},
        {"V3(3, 4, 0).magnitude", "5"},
        {"V3.Dot(V3(1, 2, 3), V3(4, 5, 6))", "32"},
        {"V3(1, 2) == V3(1, 2, 0)", "true"},
        {"V3.New(1, 2, 3).z", "3"},
        {"V2(1, 2) + V2(3, 4)", "(4.00, 6.00)"},
        {"V3.Distance(Q.Euler(0, 90, 0) * V3(0, 0, 1), V3(1, 0, 0)) < 1e-5", "true"},
        {"C(1, 0.5, 0) * 0.5", "RGBA(0.500, 0.250, 0.000, 0.500)"},
        // A copy: changing it leaves the original alone.
        {"(function() local a = V3(1,1,1); local b = a + V3.zero; b.x = 9; return a.x end)()", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
    }
}

TEST_F(BindingTest, ValuesByPointerAreReadAndChangedInPlaceAndNilIsNull) {
    lua.DoString("P = test.lua.Probe; V3 = platform.math.Vector3");
    // Two calls of Bump take x from 1 to 3, which shows that the pointer leads to the script's own
    // value and not to a copy. Nil and a missing argument both arrive as null, while a number or
    // another vector type is refused. For these, select(2, ...) skips pcall's status and takes the
    // message.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"P.XOf(V3(4, 0, 0))", "4"},
        {"P.XOf(nil)", "none"},
        {"P.XOf()", "none"},
        {"(function() local v = V3(1, 2, 3); P.Bump(v); P.Bump(v); return v.x end)()", "3"},
        {"select(2, pcall(P.XOf, 5)):match('Vector3 expected') ~= nil", "true"},
        {"select(2, pcall(P.Bump, platform.math.Vector2(1, 2))):match('Vector3 expected') ~= nil",
         "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
    }
}

TEST_F(BindingTest, ObjectsAreOneUserdataWithFieldsMethodsAndStatics) {
    MakeProbeObject();
    // results is a global so that the later chunks can add to it and C++ can read it. The last
    // line activates the object again, so the following chunks work on an active one.
    lua.DoString(R"(
        local go = platform.scene.GameObject.Find("probeObject")
        results = {}
        results.same = tostring(go == platform.scene.GameObject.Find("probeObject"))
        results.name = go.name
        go.name = "renamed"
        results.found = tostring(platform.scene.GameObject.Find("renamed") ~= nil)
        go:SetActive(false)
        results.active = tostring(go.activeSelf)
        go:SetActive(true)
    )");
    // shared is recorded before it is overwritten, so the table holds 7 while the C++ variable
    // ends as 11. tostring takes the first result of pcall, the status, so a refused write is
    // recorded as "false".
    lua.DoString(R"(
        local P = test.lua.Probe
        results.enum = tostring(P.Mode.On)
        results.shared = tostring(P.shared)
        P.shared = 11
        results.readOnly = tostring(P.readOnly)
        results.readOnlyWrite = tostring(pcall(function() P.readOnly = 1 end))
    )");
    lua_State* L = lua.L();
    // Puts a handle to the native object on the stack; lua_setglobal then pops it, which leaves
    // the stack balanced.
    platform::lua::Stack<Probe*>::Push(lua.runtime(), L, probe);
    lua_setglobal(L, "probe");
    // The field is set to 5 before Add(2) returns 7, and probe->count is checked from C++ at the
    // end, so script and native code are seen to share one object. Reading an unknown member gives
    // nil and raises no error.
    lua.DoString(R"(
        probe.count = 5
        results.add = tostring(probe:Add(2))
        results.label = probe.label
        results.objectId = type(probe:GetInstanceID())
        results.byInt = probe:Describe(3)
        results.byString = probe:Describe("x")
        results.byArity = probe:Describe(1, 2)
        results.callback = tostring(probe:Twice(function(n) return n * 10 end))
        results.unknown = tostring(probe.noSuchMember)
    )");
    // Read takes the name of a global, so the table entry is copied to one first.
    auto r = [&](const char* key) {
        lua.DoString(std::string("__r = results.") + key);
        return Read("__r");
    };
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"same", "true"},
        {"name", "probeObject"},
        {"found", "true"},
        {"active", "false"},
        {"enum", "1"},
        {"shared", "7"},
        {"readOnly", "42"},
        {"readOnlyWrite", "false"},
        {"add", "7"},
        {"label", "probe"},
        {"objectId", "number"},
        {"byInt", "int:3"},
        {"byString", "string:x"},
        {"byArity", "pair:3"},
        {"callback", "100"},
        {"unknown", "nil"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(r(key), value) << key;
    }
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(Probe::shared, 11);
}

TEST_F(BindingTest, ADestroyedObjectRaisesALuaErrorNamingItsType) {
    auto* go = MakeProbeObject();
    lua_State* L = lua.L();
    platform::lua::Stack<Probe*>::Push(lua.runtime(), L, probe);
    lua_setglobal(L, "probe");
    // Both handles have to be taken while the object is alive; after the destruction they are what
    // remains of it in Lua.
    lua.DoString("go = platform.scene.GameObject.Find('probeObject')");
    platform::scene::Object::DestroyImmediate(go);
    // Covers a method call, a field read and a field write on the component, then a method and a
    // property on its GameObject. The type is checked in the message, so a handle has to know its
    // class after the object is gone.
    const struct {
        const char* code;
        const char* type;
    } cases[] = {
        {"probe:Add(1)", "test.lua.Probe"},
        {"return probe.count", "test.lua.Probe"},
        {"probe.count = 1", "test.lua.Probe"},
        {"go:SetActive(true)", "platform.scene.GameObject"},
        {"return go.name", "platform.scene.GameObject"},
    };
    for (const auto& c : cases) {
        try {
            lua.DoString(c.code);
            // Without this a chunk that ran through without an error would let the test pass.
            ADD_FAILURE() << c.code << " ran on a destroyed object";
        } catch (const LuaError& e) {
            EXPECT_NE(e.message().find(std::string("destroyed ") + c.type), std::string::npos)
                << e.what();
        }
    }
    // Unlike the uses above, tostring does not raise on a destroyed object, so a script can still
    // print it.
    EXPECT_EQ(Eval("tostring(go)"), "platform.scene.GameObject: destroyed");
}

TEST_F(BindingTest, ErrorsCrossBothWaysWithTracebacks) {
    MakeProbeObject();
    lua_State* L = lua.L();
    platform::lua::Stack<Probe*>::Push(lua.runtime(), L, probe);
    lua_setglobal(L, "probe");

    // A C++ exception is a Lua error the script can catch, with where it happened.
    lua.DoString(R"(
        local function inner() probe:Fail() end
        ok, msg = pcall(inner)
    )");
    EXPECT_EQ(Read("ok"), "false");
    EXPECT_NE(Read("msg").find("probe failed on purpose"), std::string::npos);
    EXPECT_NE(Read("msg").find("stack traceback:"), std::string::npos);

    // A Lua error is a LuaError carrying the traceback, also through a bound call.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"local function deep() error('script broke') end deep()", "script broke"},
        {"probe:Twice(function() error('inside callback') end)", "inside callback"},
        {"probe:Add('x')", "bad argument #2 (number expected, got string)"},
        {"probe:Describe({})", "bad argument #2"},
        {"probe:Describe(1, 2, 3, 4)", "no form of Describe takes 5 arguments"},
        {"local x = nil + 1", "attempt to perform arithmetic"},
    };
    for (const auto& c : cases) {
        try {
            // A leading "=" makes Lua use the rest of the chunk name as it stands in its messages.
            lua.DoString(c.code, "=case");
            ADD_FAILURE() << c.code;
        } catch (const LuaError& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
            EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos) << e.what();
            // One traceback, not one per crossing.
            EXPECT_EQ(std::string(e.what()).find("stack traceback:"),
                      std::string(e.what()).rfind("stack traceback:"))
                << e.what();
        }
    }
    // The failed calls above must leave nothing behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(BindingTest, ReferencesAreReleasedExactlyOnce) {
    lua_State* L = lua.L();
    lua.DoString("t = { value = 3 }");
    {
        platform::lua::LuaTable a(lua.Get("t"));
        platform::lua::LuaTable b = a;  // a second reference of its own
        platform::lua::LuaTable c = std::move(a);
        // The comma expression pushes the value first and then yields -1, the index where
        // ReadValue finds it. The value is still on the stack afterwards, hence the pop below.
        EXPECT_EQ(std::get<std::int64_t>(
                      platform::lua::ReadValue(lua.runtime(), L, (c.Get("value").Push(L), -1))),
                  3);
        lua_pop(L, 1);
    }
    // A reference released twice would sit twice in the free list and be handed out
    // twice.
    lua_pushnil(L);
    lua_pushboolean(L, 1);
    const int r1 = luaL_ref(L, LUA_REGISTRYINDEX);
    const int r2 = luaL_ref(L, LUA_REGISTRYINDEX);
    EXPECT_NE(r1, r2);
    luaL_unref(L, LUA_REGISTRYINDEX, r1);
    luaL_unref(L, LUA_REGISTRYINDEX, r2);
    lua_settop(L, 0);
}

TEST(BindingStateTest, ReferencesAndCallbacksOutlivingTheStateAreHarmless) {
    // Declared outside the block so that they are used, and also destroyed, after the state is
    // gone. Both are called once inside it, which shows that the errors at the end come from the
    // lost state.
    platform::lua::LuaFunction fn;
    std::function<void()> cb;
    {
        LuaState lua;
        lua.DoString("function f() end; cb = Callback(f)");
        fn = platform::lua::LuaFunction(lua.Get("f"));
        fn.Call();
        lua_State* L = lua.L();
        lua_getglobal(L, "cb");
        cb = platform::lua::Stack<std::function<void()>>::Get(lua.runtime(), L, -1);
        cb();
        lua_pop(L, 1);
    }
    EXPECT_TRUE(fn.isNil());
    EXPECT_THROW(fn.Call(), LuaError);
    EXPECT_THROW(cb(), LuaError);
}

// Script files held in memory. The two ways to fail are kept apart: an unknown name gives nullopt,
// which means there is no such file, while "unreadable" throws, as a file that exists but can't be
// read would.
class MapSource : public platform::lua::FileSource {
  public:
    std::optional<std::string> ReadFile(std::string_view name) override {
        if (name == "unreadable") {
            throw std::runtime_error("bad cipher text");
        }
        // The map compares std::string keys, so the view has to be turned into a string for the
        // lookup.
        const auto it = files.find(std::string(name));
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    std::map<std::string, std::string> files;
};

TEST_F(BindingTest, RequireAndDofileReadThroughTheFileSource) {
    auto source = std::make_shared<MapSource>();
    // Both files count their own runs in a global, starting from nil. The second require takes the
    // module from the cache, so loads stays 1; DoFile and dofile run the file anew, so runs
    // reaches 2.
    source->files["mod"] = "loads = (loads or 0) + 1; return { answer = 42 }";
    source->files["run"] = "runs = (runs or 0) + 1; return 'ran'";
    lua.SetFileSource(source);
    lua.DoString("local m = require('mod'); require('mod'); answer = m.answer");
    lua.DoFile("run");
    lua.DoString("second = dofile('run')");
    EXPECT_EQ(Read("answer"), "42");
    EXPECT_EQ(Read("loads"), "1");
    EXPECT_EQ(Read("runs"), "2");
    EXPECT_EQ(Read("second"), "ran");

    // A missing file is worded differently by require and dofile, but an exception from the source
    // keeps its own text through both.
    const struct {
        const char* code;
        const char* message;
    } failures[] = {
        {"require('missing')", "no file 'missing' in the script folders"},
        {"dofile('missing')", "cannot open missing"},
        {"require('unreadable')", "bad cipher text"},
        {"dofile('unreadable')", "bad cipher text"},
    };
    for (const auto& f : failures) {
        try {
            lua.DoString(f.code);
            ADD_FAILURE() << f.code;
        } catch (const LuaError& e) {
            EXPECT_NE(e.message().find(f.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
