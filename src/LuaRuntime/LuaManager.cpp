#include "LuaRuntime/LuaManager.h"

#include <string>

#include "LuaConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/NativeModules.h"
#include "platform/lua/Routines.h"
#include "platform/lua/pb/PbModules.h"
#include "platform/scene/ClassBuilder.h"
#include "platform/scene/GameObject.h"

using core::gameutil::DebuggerUtil;

namespace LuaRuntime {

void LuaManager::Awake() {
    loader = std::make_shared<LuaLoader>();
    lua = std::make_shared<platform::lua::LuaState>();
    lua->SetFileSource(loader);
    platform::lua::OpenNativeModules(*lua);
    lua_settop(lua->L(), 0);
    platform::lua::OpenRoutines(*lua);
    platform::lua::PreloadPbModules(*lua);
    loader->AddSearchPath(LuaConst::appLuaDir());
    loader->AddSearchPath(LuaConst::appLuaViewDir());
    loader->AddSearchPath(LuaConst::appLuaCtrlDir());
    loop = gameObject()->AddComponent<platform::lua::LuaLooper>();
    loop->Bind(lua);
    instance_ = this;
    instanceAnchor_ = anchor();
}

void LuaManager::DoFile(std::string_view filename) {
    lua->DoFile(filename);
}

void LuaManager::PrepareFile(std::string_view filename) {
    if (filename.empty()) {
        DebuggerUtil::LogError("filename is error");
        return;
    }
    lua->Require(filename);
}

platform::lua::LuaRef LuaManager::GetObject(std::string_view name) {
    return lua->Get(name);
}

namespace {

// Splits "a.b.c" into its table path "a.b" and its last name "c".
std::pair<std::string_view, std::string_view> SplitLast(std::string_view funcName) {
    const std::size_t dot = funcName.rfind('.');
    if (dot == std::string_view::npos) {
        return {{}, funcName};
    }
    return {funcName.substr(0, dot), funcName.substr(dot + 1)};
}

}  // namespace

bool LuaManager::PushFunction(std::string_view table, std::string_view func) {
    lua_State* L = lua->L();
    if (table.empty()) {
        platform::lua::LuaState::PushPath(L, func);
    } else {
        platform::lua::LuaState::PushPath(L, table, func);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        DebuggerUtil::LogWarning("Lua function {0}.{1} not exists",
                                 {std::string(table), std::string(func)});
        return false;
    }
    return true;
}

void LuaManager::CallPushedNoReturn(const platform::lua::Args& args) {
    lua_State* L = lua->L();
    int nargs = 0;
    if (!args.empty()) {
        platform::lua::PushArgs(lua->runtime(), L, args);
        nargs = 1;
    }
    platform::lua::ProtectedCall(L, nargs, 0);
}

std::optional<platform::lua::Args> LuaManager::CallPushed(const platform::lua::Args& args) {
    lua_State* L = lua->L();
    const int top = lua_gettop(L) - 1;
    platform::lua::PushArgs(lua->runtime(), L, args);
    platform::lua::ProtectedCall(L, 1, 1);
    std::optional<platform::lua::Args> out;
    if (lua_istable(L, -1)) {
        out = platform::lua::ReadArray(lua->runtime(), L, -1);
    } else if (!lua_isnil(L, -1)) {
        out = platform::lua::Args{platform::lua::ReadValue(lua->runtime(), L, -1)};
    }
    lua_settop(L, top);
    return out;
}

std::optional<platform::lua::Args> LuaManager::CallPushedNoArgs() {
    lua_State* L = lua->L();
    const int top = lua_gettop(L) - 1;
    platform::lua::ProtectedCall(L, 0, LUA_MULTRET);
    platform::lua::Args out;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
        out.push_back(platform::lua::ReadValue(lua->runtime(), L, i));
    }
    lua_settop(L, top);
    return out;
}

void LuaManager::CallFunctionNoReturn(std::string_view funcName, const platform::lua::Args& args) {
    const auto [table, func] = SplitLast(funcName);
    CallFunctionNoReturn(table, func, args);
}

std::optional<platform::lua::Args> LuaManager::CallFunction(std::string_view funcName,
                                                            const platform::lua::Args& args) {
    const auto [table, func] = SplitLast(funcName);
    return CallFunction(table, func, args);
}

std::optional<platform::lua::Args> LuaManager::CallFunctionNoArgs(std::string_view funcName) {
    const auto [table, func] = SplitLast(funcName);
    return CallFunctionNoArgs(table, func);
}

void LuaManager::CallFunctionNoReturn(std::string_view table, std::string_view func,
                                      const platform::lua::Args& args) {
    if (PushFunction(table, func)) {
        CallPushedNoReturn(args);
    }
}

std::optional<platform::lua::Args> LuaManager::CallFunction(std::string_view table,
                                                            std::string_view func,
                                                            const platform::lua::Args& args) {
    if (!PushFunction(table, func)) {
        return std::nullopt;
    }
    return CallPushed(args);
}

std::optional<platform::lua::Args> LuaManager::CallFunctionNoArgs(std::string_view table,
                                                                  std::string_view func) {
    if (!PushFunction(table, func)) {
        return std::nullopt;
    }
    return CallPushedNoArgs();
}

void LuaManager::LuaGC() {
    lua->Collect();
}

}  // namespace LuaRuntime

WL_DECLARE_CLASS(LuaRuntime::LuaManager, "LuaRuntime.LuaManager") {
    c.Base<platform::scene::Behaviour>();
}
