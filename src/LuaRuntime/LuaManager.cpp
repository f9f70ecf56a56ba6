/*
 * Builds the Lua state in Awake, then runs files and by-name function calls in it. The dotted
 * overloads split their path and forward to the table-and-function overloads, which push a handler
 * and a caller with PushFunction, add at most one array argument and run CallPushed. On failure
 * CallPushed clears the stack itself; on success the method that called it must still remove the
 * results and the handler. The other methods use lua and functions_ unchecked, so Awake has to run
 * first.
 */
#include "LuaRuntime/LuaManager.h"

#include <string>

#include "LuaConst.h"
#include "LuaRuntime/PlainScripts.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/NativeModules.h"
#include "platform/lua/ProtectedCall.h"
#include "platform/lua/Routines.h"
#include "platform/lua/pb/PbModules.h"
#include "platform/scene/GameObject.h"

using core::gameutil::DebuggerUtil;
using platform::scene::GameObject;

namespace LuaRuntime {

void LuaManager::Awake() {
    loader = std::make_shared<LuaLoader>();
    lua = std::make_shared<platform::lua::LuaState>();
    functions_ = std::make_unique<platform::lua::FunctionPaths>(
        lua->L(), [](std::string_view table, std::string_view func) {
            DebuggerUtil::LogWarning("Lua function {0}.{1} not exists",
                                     {std::string(table), std::string(func)});
        });
    lua->SetFileSource(loader);
    platform::lua::OpenNativeModules(*lua);
    // Drops whatever opening the modules left behind, so the stack starts empty.
    lua_settop(lua->L(), 0);
    platform::lua::OpenRoutines(*lua);
    platform::lua::PreloadPbModules(*lua);
    // The first folder holding a script wins, so this order decides between equal names. The
    // loader copies each folder into a pattern.
    loader->AddSearchPath(LuaConst::appLuaDir());
    loader->AddSearchPath(LuaConst::appLuaViewDir());
    loader->AddSearchPath(LuaConst::appLuaCtrlDir());
    // The folder is read once, here, so PlainScripts must already be on the object when this runs.
    // Without the object or the component, the loader keeps to the search folders.
    if (const auto* root = GameObject::Find("ProjectRoot")) {
        if (const auto* plain = root->GetComponent<PlainScripts>()) {
            loader->UsePlainFolder(plain->folder);
        }
    }
    loop = gameObject()->AddComponent<platform::lua::LuaLooper>();
    loop->Bind(lua);
    // Published after the setup above: Instance() tests the anchor, so the first manager is not
    // handed out until its state, loader and looper are in place.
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
    // A name without a dot, such as "Main", gives an empty table path and "Main". Both views point
    // into funcName and are valid only as long as its characters are.
    const std::size_t dot = funcName.rfind('.');
    if (dot == std::string_view::npos) {
        return {{}, funcName};
    }
    return {funcName.substr(0, dot), funcName.substr(dot + 1)};
}

}  // namespace

void LuaManager::PushFunction(std::string_view table, std::string_view func, bool withArgument) {
    lua_State* L = lua->L();
    // The handler goes in before the caller because CallPushed looks for it directly beneath the
    // caller.
    lua->runtime().PushTracebackHandler(L);
    // table.func read with raw gets, so no script code runs on the way.
    functions_->Push(L, table, func, withArgument);
}

void LuaManager::CallPushed(int nargs, int nresults) {
    lua_State* L = lua->L();
    // The handler sits below the caller and its arguments.
    if (lua_pcall(L, nargs, nresults, -(nargs + 2)) != 0) {
        // The text is copied before the pop, since Lua's pointer is only good while the string is
        // on the stack. lua_pcall has already replaced the caller and its arguments with this one
        // message.
        std::string full = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_pop(L, 2);  // the message and the handler
        throw platform::lua::LuaError(full);
    }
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
    lua_State* L = lua->L();
    // An empty list means a call with no argument at all, whereas CallFunction passes an empty
    // array in that case.
    PushFunction(table, func, !args.empty());
    int nargs = 0;
    if (!args.empty()) {
        platform::lua::PushArgs(lua->runtime(), L, args);
        nargs = 1;
    }
    CallPushed(nargs, 0);
    lua_pop(L, 1);  // the handler
}

std::optional<platform::lua::Args> LuaManager::CallFunction(std::string_view table,
                                                            std::string_view func,
                                                            const platform::lua::Args& args) {
    lua_State* L = lua->L();
    PushFunction(table, func, true);
    platform::lua::PushArgs(lua->runtime(), L, args);
    CallPushed(1, 1);
    std::optional<platform::lua::Args> out;
    // The missing mark is tested before the value is read as a result. After that a table is read
    // as an array, nil gives none, and a single value is wrapped: 5 becomes {5}, and false becomes
    // {false}, because only nil is left out.
    if (platform::lua::FunctionPaths::IsMissing(L, -1)) {
        // none
    } else if (lua_istable(L, -1)) {
        out = platform::lua::ReadArray(lua->runtime(), L, -1);
    } else if (!lua_isnil(L, -1)) {
        out = platform::lua::Args{platform::lua::ReadValue(lua->runtime(), L, -1)};
    }
    // The single result and the handler.
    lua_pop(L, 2);
    return out;
}

std::optional<platform::lua::Args> LuaManager::CallFunctionNoArgs(std::string_view table,
                                                                  std::string_view func) {
    lua_State* L = lua->L();
    // The index the handler will take. If the stack holds 3 values, base is 4, results start at 5,
    // and settop(base - 1) restores the 3.
    const int base = lua_gettop(L) + 1;
    PushFunction(table, func, false);
    CallPushed(0, LUA_MULTRET);
    // A function that returns nothing leaves the handler on top, so there is no slot base + 1 to
    // test. It then yields an empty list, while a missing function yields none.
    if (lua_gettop(L) > base && platform::lua::FunctionPaths::IsMissing(L, base + 1)) {
        lua_settop(L, base - 1);
        return std::nullopt;
    }
    platform::lua::Args out;
    for (int i = base + 1; i <= lua_gettop(L); ++i) {
        out.push_back(platform::lua::ReadValue(lua->runtime(), L, i));
    }
    lua_settop(L, base - 1);
    return out;
}

void LuaManager::LuaGC() {
    lua->Collect();
}

}  // namespace LuaRuntime

WL_DECLARE_CLASS(LuaRuntime::LuaManager, "LuaRuntime.LuaManager") {
    c.Base<platform::scene::Behaviour>();
}
