#include "LuaRuntime/LuaScriptGateway.h"

#include <stdexcept>
#include <string>

#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"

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
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    kept.byKey = platform::lua::LuaRef(rt, L, -1);
}

platform::lua::Args LuaScriptGateway::ToLuaArgs(const Client::Define::ScriptArgs& args) {
    platform::lua::Args out;
    out.reserve(args.size());
    for (const auto& a : args) {
        std::visit([&](const auto& v) { out.emplace_back(v); }, a);
    }
    return out;
}

}  // namespace LuaRuntime
