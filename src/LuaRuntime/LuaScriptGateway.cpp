/*
 * Carries calls from client code to the live LuaManager, which is looked up again for each call or
 * series. Without a manager, DoFile throws, while CallMethodNoReturn does nothing and logs
 * nothing. A KeptObjectCalls series fills five slots above base_ in its constructor, reuses them
 * in each Call, and gives them back in its destructor by resetting the stack top.
 */
#include "LuaRuntime/LuaScriptGateway.h"

#include <stdexcept>
#include <string>

#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/LuaError.h"

namespace LuaRuntime {

void LuaScriptGateway::DoFile(std::string_view file) {
    auto* manager = LuaManager::Instance();
    if (manager == nullptr) {
        throw std::logic_error("DoLuaFile(" + std::string(file) +
                               ") before the Lua runtime exists");
    }
    manager->DoFile(file);
}

void LuaScriptGateway::CallMethodNoReturn(std::string_view table, std::string_view function,
                                          const Client::Define::ScriptArgs& args) {
    if (auto* manager = LuaManager::Instance()) {
        manager->CallFunctionNoReturn(table, function, ToLuaArgs(args));
    }
}

void LuaScriptGateway::SkippedWithoutRuntime(std::string_view table, std::string_view function) {
    core::gameutil::DebuggerUtil::Log("{0}.{1} skipped: the Lua runtime is not running",
                                      {std::string(table), std::string(function)});
}

void LuaScriptGateway::PushKeptTable(platform::lua::Runtime& rt, lua_State* L,
                                     KeptArguments& kept) {
    if (kept.byKey.runtime() == &rt) {
        kept.byKey.Push(L);
        return;
    }
    // Values are weak, so an entry does not keep its userdata alive. The table must also stay on
    // the stack after the reference is taken, because the constructor uses it as slot kKept.
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    kept.byKey = platform::lua::LuaRef(rt, L, -1);
}

LuaScriptGateway::KeptObjectCalls::KeptObjectCalls(std::string_view table,
                                                   std::string_view function, KeptArguments& kept)
    : manager_(LuaManager::Instance()), table_(table), function_(function) {
    if (manager_ == nullptr) {
        return;
    }
    L_ = manager_->lua->L();
    runtime_ = &manager_->lua->runtime();
    // Five lasting slots plus four for Find, which at its deepest holds the userdata, its array,
    // the key and a second copy of the userdata. Throwing here leaves nothing to undo, as nothing
    // has been pushed.
    if (lua_checkstack(L_, kArray + 4) == 0) {
        throw std::runtime_error("no room on the Lua stack for " + std::string(table) + "." +
                                 std::string(function));
    }
    base_ = lua_gettop(L_);
    manager_->PushHandlerAndCaller(table, function);
    PushKeptTable(*runtime_, L_, kept);
    // The two nils hold places kObject and kArray, which Find later overwrites with lua_replace.
    lua_pushnil(L_);  // the object called last
    lua_pushnil(L_);  // its array
}

LuaScriptGateway::KeptObjectCalls::~KeptObjectCalls() {
    if (manager_ != nullptr) {
        lua_settop(L_, base_);
    }
}

void LuaScriptGateway::KeptObjectCalls::Raise() {
    std::string full = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "unknown Lua error";
    // Only the message goes; unlike CallPushed, this leaves the handler in its slot for the next
    // Call.
    lua_pop(L_, 1);
    throw platform::lua::LuaError(full);
}

platform::lua::Args LuaScriptGateway::ToLuaArgs(const Client::Define::ScriptArgs& args) {
    platform::lua::Args out;
    out.reserve(args.size());
    for (const auto& a : args) {
        // Each variant alternative becomes one element, in the same order.
        std::visit([&](const auto& v) { out.emplace_back(v); }, a);
    }
    return out;
}

}  // namespace LuaRuntime
