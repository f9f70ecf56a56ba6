// The Lua group of Util: script files, by-name calls and the script folders.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "AppConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace core::gameutil {
void Util::CallMethodNoReturn(std::string_view module, std::string_view func,
                              const platform::lua::Args& args) {
    if (auto* manager = LuaRuntime::LuaManager::Instance()) {
        manager->CallFunctionNoReturn(module, func, args);
    }
}

std::optional<platform::lua::Args> Util::CallLuaMethod(std::string_view module,
                                                       std::string_view func,
                                                       const platform::lua::Args& args) {
    auto* manager = LuaRuntime::LuaManager::Instance();
    if (manager == nullptr) {
        return std::nullopt;
    }
    return manager->CallFunction(module, func, args);
}

std::optional<platform::lua::Args> Util::CallLuaMethodNoArgs(std::string_view module,
                                                             std::string_view func) {
    auto* manager = LuaRuntime::LuaManager::Instance();
    if (manager == nullptr) {
        return std::nullopt;
    }
    return manager->CallFunctionNoArgs(module, func);
}

void Util::DoLuaFile(std::string_view luaFile) {
    auto* manager = LuaRuntime::LuaManager::Instance();
    if (manager == nullptr) {
        throw std::logic_error("DoLuaFile(" + std::string(luaFile) +
                               ") before the Lua runtime exists");
    }
    manager->DoFile(luaFile);
}

std::string Util::GetLuaPath() {
    auto* player = platform::loop::Player::CurrentOrNull();
    const std::string writable =
        NormalizeRoot(player != nullptr ? player->application().persistentDataPath
                                        : platform::loop::Application{}.persistentDataPath);
    return writable + "/" + AppConst::AppName + "/lua/";
}

std::string Util::LuaPath(std::string_view name) {
    std::string path = GetLuaPath() + std::string(name);
    if (!(name.size() >= 4 && name.substr(name.size() - 4) == ".lua")) {
        path += ".lua";
    }
    return path;
}

void Util::PrintLuaStack(lua_State* L) {
    platform::log::Info("========= content of stack from top to bottom: ===========");
    const int n = lua_gettop(L);
    for (int i = n; i >= 1; --i) {
        std::string line =
            DebuggerUtil::Format("{0} [{1}]\t", {std::to_string(i), std::to_string(i - n - 1)});
        const int type = lua_type(L, i);
        const std::string typeName = lua_typename(L, type);
        if (type == LUA_TNUMBER) {
            char number[64];
            std::snprintf(number, sizeof number, "%.14g", lua_tonumber(L, i));
            line += DebuggerUtil::Format("{0}: \t{1}", {typeName, number});
        } else if (type == LUA_TBOOLEAN) {
            line += typeName;
        } else {
            // lua_tostring converts only strings (and numbers); others show empty.
            const char* text = type == LUA_TSTRING ? lua_tostring(L, i) : nullptr;
            line += DebuggerUtil::Format("{0}: \t{1}", {typeName, text != nullptr ? text : ""});
        }
        platform::log::Info(line);
    }
}

void Util::ClearLuaMemory() {
    if (auto* manager = LuaRuntime::LuaManager::Instance()) {
        manager->LuaGC();
    }
}

}  // namespace core::gameutil

// What scripts see of Util. The groups of other source files are listed here too, so
// the class has one declaration; each group adds its lines as it lands.
WL_DECLARE_CLASS(core::gameutil::Util, "core.gameutil.Util") {
    using core::gameutil::Util;
    using IntRange = int (*)(int, int);
    using FloatRange = float (*)(float, float);
    c.StaticMethod("CallMethodNoReturn", &Util::CallMethodNoReturn, {"module", "func", "args"})
        .StaticMethod("CallLuaMethod", &Util::CallLuaMethod, {"module", "func", "args"})
        .StaticMethod("CallLuaMethodNoArgs", &Util::CallLuaMethodNoArgs, {"module", "func"})
        .StaticMethod("DoLuaFile", &Util::DoLuaFile, {"luaFile"})
        .StaticMethod("GetLuaPath", &Util::GetLuaPath)
        .StaticMethod("LuaPath", &Util::LuaPath, {"name"})
        .StaticMethod("ClearLuaMemory", &Util::ClearLuaMemory)
        .StaticMethod("ShowUiPanel", &Util::ShowUiPanel, {"panelName", "data"})
        .StaticMethod("SetDebugState", &Util::SetDebugState, {"state"})
        .StaticMethod("GetKey", &Util::GetKey, {"key"})
        .StaticMethod("GetInt", &Util::GetInt, {"key", "defVal"})
        .StaticMethod("GetFloat", &Util::GetFloat, {"key", "defVal"})
        .StaticMethod("GetString", &Util::GetString, {"key", "defVal"})
        .StaticMethod("HasKey", &Util::HasKey, {"key"})
        .StaticMethod("SetInt", &Util::SetInt, {"key", "value"})
        .StaticMethod("SetFloat", &Util::SetFloat, {"key", "value"})
        .StaticMethod("SetString", &Util::SetString, {"key", "value"})
        .StaticMethod("RemoveData", &Util::RemoveData, {"key"})
        .StaticMethod("GetTime", &Util::GetTime)
        .StaticMethod("RandomTime", &Util::RandomTime)
        .StaticMethod("Random", static_cast<IntRange>(&Util::Random), {"min", "max"})
        .StaticMethod("Random", static_cast<FloatRange>(&Util::Random), {"min", "max"})
        .StaticMethod("IntRandom", &Util::IntRandom, {"fromVal", "toVal"})
        .StaticMethod("FloatRandom", static_cast<FloatRange>(&Util::FloatRandom),
                      {"fromVal", "toVal"})
        .StaticMethod("Encode", &Util::Encode, {"message"})
        .StaticMethod("Decode", &Util::Decode, {"message"})
        .StaticMethod("IsNumeric", &Util::IsNumeric, {"str"})
        .StaticMethod("IsNumber", &Util::IsNumber, {"strNumber"})
        .StaticMethod("HashToMD5Hex", &Util::HashToMD5Hex, {"sourceStr"})
        .StaticMethod("md5", &Util::md5, {"source"})
        .StaticMethod("md5file", &Util::md5file, {"file"})
        .StaticMethod("GetFileText", &Util::GetFileText, {"path"})
        .StaticMethod("FileExist", &Util::FileExist, {"path"})
        .StaticMethod("LoadDataFromTxt", &Util::LoadDataFromTxt, {"fn"})
        .StaticMethod("WriteTxt", &Util::WriteTxt, {"fn", "msg"})
        .StaticMethod("GetFileByteSize", &Util::GetFileByteSize, {"file"})
        .StaticMethod("GetFileSize", &Util::GetFileSize, {"size"})
        .StaticMethod("DataPath", &Util::DataPath)
        .StaticMethod("PlayerDataPath", &Util::PlayerDataPath)
        .StaticMethod("NetAvailable", &Util::NetAvailable)
        .StaticMethod("IsWifi", &Util::IsWifi)
        .StaticMethod("IsMobilePlatform", &Util::IsMobilePlatform);
}
