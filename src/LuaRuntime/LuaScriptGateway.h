#pragma once

#include <string_view>

#include "Client/Define/GameScripts.h"
#include "LuaRuntime/LuaManager.h"
#include "platform/lua/Stack.h"
#include "platform/lua/Value.h"

namespace LuaRuntime {

// The boot sequence's calls into the scripts, through the Lua runtime: files through
// Util.DoLuaFile, functions through Util.CallMethodNoReturn.
class LuaScriptGateway final : public Client::Define::ScriptGateway {
  public:
    void DoFile(std::string_view file) override;
    void CallMethodNoReturn(std::string_view table, std::string_view function,
                            const Client::Define::ScriptArgs& args) override;

    static platform::lua::Args ToLuaArgs(const Client::Define::ScriptArgs& args);

    // table.function called with the array {object}, object a value of a bound class
    // (CmdHandler.OnRecvCmd gets its record so). Skipped while no Lua runtime runs;
    // a script error raises platform::lua::LuaError with the traceback.
    template <class T>
    static void CallWithObject(std::string_view table, std::string_view function, const T& object) {
        auto* manager = LuaManager::Instance();
        if (manager == nullptr) {
            SkippedWithoutRuntime(table, function);
            return;
        }
        manager->CallFunctionNoReturnWith(table, function,
                                          [&object](platform::lua::Runtime& rt, lua_State* L) {
                                              lua_createtable(L, 1, 0);
                                              platform::lua::Stack<T>::Push(rt, L, object);
                                              lua_rawseti(L, -2, 1);
                                          });
    }

  private:
    static void SkippedWithoutRuntime(std::string_view table, std::string_view function);
};

}  // namespace LuaRuntime
