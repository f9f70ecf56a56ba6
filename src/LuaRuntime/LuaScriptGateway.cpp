#include "LuaRuntime/LuaScriptGateway.h"

#include "core/gameutil/Util.h"

namespace LuaRuntime {

void LuaScriptGateway::DoFile(std::string_view file) {
    core::gameutil::Util::DoLuaFile(file);
}

void LuaScriptGateway::CallMethodNoReturn(std::string_view table, std::string_view function,
                                          const Client::Define::ScriptArgs& args) {
    core::gameutil::Util::CallMethodNoReturn(table, function, ToLuaArgs(args));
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
