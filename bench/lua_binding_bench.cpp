// The Lua binding against hand-written Lua C API code doing the same work in the same
// state, JIT on and every check on: a bound free function, a method call, a property
// get and set, a function returning a new userdata, and a by-name call from C++ with
// one argument array (against a cached rawgeti + pcall). Each script loop makes 1000
// calls per iteration. The probe's functions are bound in the compile-time form, as hot
// bindings are (a function pointer as a template argument, or a captureless lambda given
// as it is); the runtime-form cases show the other.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/ProtectedCall.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"

namespace {

class BenchProbe : public platform::scene::Behaviour {
  public:
    int count = 0;
    int Add(int n) {
        count += n;
        return count;
    }
};

int AddNumbers(int a, int b) {
    return a + b;
}

platform::math::Vector3 MakeVector(float x, float y, float z) {
    return {x, y, z};
}

}  // namespace

WL_DECLARE_CLASS(BenchProbe, "bench.Probe") {
    c.Base<platform::scene::Behaviour>()
        .Field("count", &BenchProbe::count)
        .Method<&BenchProbe::Add>("Add", {"n"})
        .StaticMethod<&AddNumbers>("AddNumbers", {"a", "b"})
        .StaticMethod<&MakeVector>("MakeVector", {"x", "y", "z"})
        .Method("AddByPointer", &BenchProbe::Add, {"n"})
        .StaticMethod("AddNumbersByPointer", &AddNumbers, {"a", "b"})
        .StaticMethod("AddNumbersByLambda", [](int a, int b) { return a + b; }, {"a", "b"});
}

namespace {

// ---- the hand-written side ----
// Written as a careful hand would: methods found by the VM in a plain methods table
// that is the metatable's __index, and properties on a userdata of their own whose
// __index and __newindex are C functions comparing the key.
constexpr const char* kProbeMeta = "BaselineProbe";
constexpr const char* kPropertyProbeMeta = "BaselinePropertyProbe";
constexpr const char* kVectorMeta = "BaselineVector3";

BenchProbe* CheckProbe(lua_State* L, const char* meta) {
    return *static_cast<BenchProbe**>(luaL_checkudata(L, 1, meta));
}

int BaselineAdd(lua_State* L) {
    const int a = static_cast<int>(luaL_checkinteger(L, 1));
    const int b = static_cast<int>(luaL_checkinteger(L, 2));
    lua_pushinteger(L, a + b);
    return 1;
}

int BaselineProbeAdd(lua_State* L) {
    BenchProbe* p = CheckProbe(L, kProbeMeta);
    lua_pushinteger(L, p->Add(static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int BaselineProbeIndex(lua_State* L) {
    BenchProbe* p = CheckProbe(L, kPropertyProbeMeta);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "count") == 0) {
        lua_pushinteger(L, p->count);
        return 1;
    }
    return 0;
}

int BaselineProbeNewIndex(lua_State* L) {
    BenchProbe* p = CheckProbe(L, kPropertyProbeMeta);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "count") == 0) {
        p->count = static_cast<int>(luaL_checkinteger(L, 3));
        return 0;
    }
    return luaL_error(L, "cannot set %s", key);
}

int BaselineMakeVector(lua_State* L) {
    const float x = static_cast<float>(luaL_checknumber(L, 1));
    const float y = static_cast<float>(luaL_checknumber(L, 2));
    const float z = static_cast<float>(luaL_checknumber(L, 3));
    auto* v =
        static_cast<platform::math::Vector3*>(lua_newuserdata(L, sizeof(platform::math::Vector3)));
    *v = {x, y, z};
    luaL_getmetatable(L, kVectorMeta);
    lua_setmetatable(L, -2);
    return 1;
}

void PushProbe(lua_State* L, BenchProbe* probe, const char* meta) {
    *static_cast<BenchProbe**>(lua_newuserdata(L, sizeof(BenchProbe*))) = probe;
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
}

void InstallBaseline(lua_State* L, BenchProbe* probe) {
    luaL_newmetatable(L, kProbeMeta);
    lua_newtable(L);
    lua_pushcfunction(L, &BaselineProbeAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    luaL_newmetatable(L, kPropertyProbeMeta);
    lua_pushcfunction(L, &BaselineProbeIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &BaselineProbeNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
    luaL_newmetatable(L, kVectorMeta);
    lua_pop(L, 1);

    lua_newtable(L);
    lua_pushcfunction(L, &BaselineAdd);
    lua_setfield(L, -2, "AddNumbers");
    lua_pushcfunction(L, &BaselineMakeVector);
    lua_setfield(L, -2, "MakeVector");
    lua_setglobal(L, "baseline");

    PushProbe(L, probe, kProbeMeta);
    lua_setglobal(L, "baselineProbe");
    PushProbe(L, probe, kPropertyProbeMeta);
    lua_setglobal(L, "baselinePropertyProbe");
}

// One Lua state with both sides, on a player whose scene holds the probe.
struct Fixture {
    Fixture() {
        auto* go = platform::scene::GameObject::Create("bench");
        probe = go->AddComponent<BenchProbe>();
        manager = go->AddComponent<LuaRuntime::LuaManager>();
        lua_State* L = manager->lua->L();
        platform::lua::Stack<BenchProbe*>::Push(manager->lua->runtime(), L, probe);
        lua_setglobal(L, "probe");
        InstallBaseline(L, probe);
        manager->lua->DoString(R"(
            local Probe, baseline, N = bench.Probe, baseline, 1000
            loops = {
              ours_free = function() local f, s = Probe.AddNumbers, 0
                for i = 1, N do s = f(i, s) end return s end,
              ours_free_by_pointer = function() local f, s = Probe.AddNumbersByPointer, 0
                for i = 1, N do s = f(i, s) end return s end,
              ours_free_by_lambda = function() local f, s = Probe.AddNumbersByLambda, 0
                for i = 1, N do s = f(i, s) end return s end,
              ours_method_by_pointer = function() local o = probe
                for i = 1, N do o:AddByPointer(1) end end,
              baseline_free = function() local f, s = baseline.AddNumbers, 0
                for i = 1, N do s = f(i, s) end return s end,
              ours_method = function() local o = probe
                for i = 1, N do o:Add(1) end end,
              baseline_method = function() local o = baselineProbe
                for i = 1, N do o:Add(1) end end,
              ours_property = function() local o = probe
                for i = 1, N do o.count = o.count + 1 end end,
              baseline_property = function() local o = baselinePropertyProbe
                for i = 1, N do o.count = o.count + 1 end end,
              ours_new_userdata = function() local f, v = Probe.MakeVector
                for i = 1, N do v = f(i, 2, 3) end return v end,
              baseline_new_userdata = function() local f, v = baseline.MakeVector
                for i = 1, N do v = f(i, 2, 3) end return v end,
            }
            BenchData = { received = 0 }
            function BenchData.Receive(args) BenchData.received = BenchData.received + args[1] end
        )");
    }
    void RunLoop(const char* name) const {
        lua_State* L = manager->lua->L();
        lua_getglobal(L, "loops");
        lua_getfield(L, -1, name);
        lua_remove(L, -2);
        platform::lua::ProtectedCall(L, 0, 0);
    }

    platform::loop::Player player;
    BenchProbe* probe = nullptr;
    LuaRuntime::LuaManager* manager = nullptr;
};

// Each benchmark gets a fresh state, so the traces one loop leaves behind cannot help
// or hinder the next.
void RunScriptLoop(benchmark::State& state, const char* loop) {
    const Fixture f;
    for (auto _ : state) {
        f.RunLoop(loop);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void Ours_ByNameCall(benchmark::State& state) {
    const Fixture f;
    const platform::lua::Args args{std::int64_t{1}};
    for (auto _ : state) {
        core::gameutil::Util::CallMethodNoReturn("BenchData", "Receive", args);
    }
    state.SetItemsProcessed(state.iterations());
}

// The function resolved once, held by reference and called with the argument array.
void Ours_HeldFunctionCall(benchmark::State& state) {
    const Fixture f;
    const platform::lua::LuaFunction receive(f.manager->lua->Get("BenchData.Receive"));
    const platform::lua::Args args{std::int64_t{1}};
    for (auto _ : state) {
        receive.Call(args);
    }
    state.SetItemsProcessed(state.iterations());
}

void Baseline_ByNameCall(benchmark::State& state) {
    const Fixture f;
    lua_State* L = f.manager->lua->L();
    lua_getglobal(L, "BenchData");
    lua_getfield(L, -1, "Receive");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    lua_pushcfunction(L, &platform::lua::TracebackHandler);
    const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_createtable(L, 1, 0);
        lua_pushnumber(L, 1);
        lua_rawseti(L, -2, 1);
        if (lua_pcall(L, 1, 0, -3) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    luaL_unref(L, LUA_REGISTRYINDEX, handler);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(RunScriptLoop, ours_free, "ours_free")->Name("ours/free_function_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_free, "baseline_free")
    ->Name("baseline/free_function_x1000");
// The same calls bound with the function given at run time, to show what the
// compile-time form saves.
BENCHMARK_CAPTURE(RunScriptLoop, ours_free_by_pointer, "ours_free_by_pointer")
    ->Name("ours/free_function_runtime_form_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_free, "baseline_free")
    ->Name("baseline/free_function_runtime_form_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, ours_free_by_lambda, "ours_free_by_lambda")
    ->Name("ours/free_function_lambda_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_free, "baseline_free")
    ->Name("baseline/free_function_lambda_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, ours_method_by_pointer, "ours_method_by_pointer")
    ->Name("ours/method_call_runtime_form_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_method, "baseline_method")
    ->Name("baseline/method_call_runtime_form_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, ours_method, "ours_method")->Name("ours/method_call_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_method, "baseline_method")
    ->Name("baseline/method_call_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, ours_property, "ours_property")
    ->Name("ours/property_get_set_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_property, "baseline_property")
    ->Name("baseline/property_get_set_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, ours_new_userdata, "ours_new_userdata")
    ->Name("ours/new_userdata_x1000");
BENCHMARK_CAPTURE(RunScriptLoop, baseline_new_userdata, "baseline_new_userdata")
    ->Name("baseline/new_userdata_x1000");
BENCHMARK(Ours_ByNameCall)->Name("ours/by_name_call_one_array");
BENCHMARK(Baseline_ByNameCall)->Name("baseline/by_name_call_one_array");
BENCHMARK(Ours_HeldFunctionCall)->Name("ours/held_function_call_one_array");
BENCHMARK(Baseline_ByNameCall)->Name("baseline/held_function_call_one_array");

BENCHMARK_MAIN();
