#pragma once

#include <string_view>
#include <type_traits>

#include "Client/Define/GameScripts.h"
#include "LuaRuntime/LuaManager.h"
#include "platform/lua/LuaRef.h"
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

    // The arrays {object} of a caller that passes the same few objects again and again,
    // by the address each object stands for, in a weak table of the Lua state.
    struct KeptArguments {
        platform::lua::LuaRef byKey;
    };

    // CallWithObject without a new Lua value per call: the object's userdata and its
    // array are made on the first call for key and found by it from then on. T is a
    // bound class; key is an address that stays in use while the object's userdata
    // lives (a pooled record's own, which its userdata keeps), so a key is never another
    // object's while its entry remains. The entry goes with the userdata once neither a
    // script nor the state holds it. The array's element is put back on each call, so a
    // script that emptied it last time still gets the object.
    template <class T>
    static void CallWithKeptObject(std::string_view table, std::string_view function,
                                   const void* key, const T& object, KeptArguments& kept) {
        static_assert(std::is_class_v<T>, "a bound class crosses as a userdata");
        auto* manager = LuaManager::Instance();
        if (manager == nullptr) {
            SkippedWithoutRuntime(table, function);
            return;
        }
        manager->CallFunctionNoReturnWith(
            table, function, [key, &object, &kept](platform::lua::Runtime& rt, lua_State* L) {
                PushKeptTable(rt, L, kept);  // kept
                lua_pushlightuserdata(L, const_cast<void*>(key));
                lua_rawget(L, -2);  // kept, userdata|nil
                if (lua_type(L, -1) != LUA_TUSERDATA) {
                    lua_pop(L, 1);
                    platform::lua::Stack<T>::Push(rt, L, object);  // kept, userdata
                    lua_createtable(L, 1, 0);                      // kept, userdata, array
                    // The array lives as long as its userdata: it is the userdata's
                    // environment.
                    lua_pushvalue(L, -1);
                    lua_setfenv(L, -3);
                    lua_pushlightuserdata(L, const_cast<void*>(key));
                    lua_pushvalue(L, -3);
                    lua_rawset(L, -5);
                } else {
                    lua_getfenv(L, -1);  // kept, userdata, array
                }
                lua_pushvalue(L, -2);
                lua_rawseti(L, -2, 1);
                lua_replace(L, -3);  // array, userdata
                lua_pop(L, 1);       // array
            });
    }

  private:
    static void SkippedWithoutRuntime(std::string_view table, std::string_view function);
    // Pushes kept's weak table, made anew for a state it does not belong to.
    static void PushKeptTable(platform::lua::Runtime& rt, lua_State* L, KeptArguments& kept);
};

}  // namespace LuaRuntime
