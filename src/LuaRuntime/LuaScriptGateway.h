#pragma once

#include "Client/Define/GameScripts.h"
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
};

}  // namespace LuaRuntime
