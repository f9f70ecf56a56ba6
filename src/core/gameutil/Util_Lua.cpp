// The Lua group of Util: script files, by-name calls and the script folders.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <variant>

#include "AppConst.h"
#include "Client/Define/GameScripts.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"

namespace core::gameutil {
void Util::CallMethodNoReturn(std::string_view module, std::string_view func,
                              const platform::lua::Args& args) {
    // The manager is asked for on each call and not kept, so a runtime that starts or ends between
    // two calls is noticed.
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

// Throws where the by-name calls return quietly, so the caller must have the runtime up first.
void Util::DoLuaFile(std::string_view luaFile) {
    auto* manager = LuaRuntime::LuaManager::Instance();
    if (manager == nullptr) {
        throw std::logic_error("DoLuaFile(" + std::string(luaFile) +
                               ") before the Lua runtime exists");
    }
    manager->DoFile(luaFile);
}

std::string Util::GetLuaPath() {
    // Without a player a default-constructed Application supplies the folder, so the path can be
    // asked for before the player exists.
    auto* player = platform::loop::Player::CurrentOrNull();
    const std::string writable =
        NormalizeRoot(player != nullptr ? player->application().persistentDataPath
                                        : platform::loop::Application{}.persistentDataPath);
    // The closing slash matters: LuaPath appends the script name directly.
    return writable + "/" + AppConst::AppName + "/lua/";
}

// "ui/main" and "ui/main.lua" give the same path. The comparison is case-sensitive, so "main.LUA"
// becomes "main.LUA.lua".
std::string Util::LuaPath(std::string_view name) {
    std::string path = GetLuaPath() + std::string(name);
    // The length test comes first because size() - 4 is unsigned: for a shorter name it would wrap
    // round and substr would throw.
    if (!(name.size() >= 4 && name.substr(name.size() - 4) == ".lua")) {
        path += ".lua";
    }
    return path;
}

void Util::PrintLuaStack(lua_State* L) {
    platform::log::Info("========= content of stack from top to bottom: ===========");
    const int n = lua_gettop(L);
    // Each line shows both ways to address a slot, from the bottom and from the top. With three
    // values the top one is 3 and 3 - 3 - 1 = -1, the lowest is 1 and 1 - 3 - 1 = -3.
    for (int i = n; i >= 1; --i) {
        std::string line =
            DebuggerUtil::Format("{0} [{1}]\t", {std::to_string(i), std::to_string(i - n - 1)});
        const int type = lua_type(L, i);
        const std::string typeName = lua_typename(L, type);
        // Numbers are formatted from lua_tonumber because lua_tostring would turn the value on the
        // stack into a string, and printing must leave the stack as it was.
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

// Asks the script on each call and keeps nothing. An unusable answer ends in null, but a script
// error still leaves as an exception.
platform::scene::GameObject* Util::GetFloatingTextPrefab() {
    using Client::Define::GameScripts;
    const auto result = CallLuaMethod(GameScripts::GetFloatingTextPrefab.table,
                                      GameScripts::GetFloatingTextPrefab.name, {});
    // No value stands for a missing runtime or function; an empty array is checked too, since
    // front() needs an element.
    if (!result || result->empty()) {
        return nullptr;
    }
    // get_if gives null when the first element holds another type, such as a number or text. The
    // pointer refers into result, which lives until the return.
    const auto* object =
        std::get_if<platform::scene::Ref<platform::scene::Object>>(&result->front());
    // The reference may hold some other kind of scene object, such as a component, or one that is
    // gone; the cast gives null for both.
    return object != nullptr ? dynamic_cast<platform::scene::GameObject*>(object->get()) : nullptr;
}

}  // namespace core::gameutil
