#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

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

    // A series of calls of table.function({object}) with kept arguments, as a receive
    // pass makes them: CallWithObject without a new Lua value per call. The object's
    // userdata and its array are made on the first call for a key and found by it from
    // then on; a key is an address that stays in use while the object's userdata lives
    // (a pooled record's own, which its userdata keeps), and its entry goes with the
    // userdata once neither a script nor the state holds it. The array's element is put
    // back on each call, so a script that emptied it still gets the object. The
    // traceback handler, the caller and the weak table are pushed
    // once for the series, and the userdata and array of the object called last stay at
    // hand while it comes again. The caller still reads table.function on every call
    // (raw reads the JIT compiles with the call), so a script that replaces the function
    // is heard at the next call. The series keeps its slots on the Lua stack until it
    // ends; code in between leaves the stack as it found it. Skipped calls while no Lua
    // runtime runs.
    class KeptObjectCalls {
      public:
        KeptObjectCalls(std::string_view table, std::string_view function, KeptArguments& kept);
        ~KeptObjectCalls();
        KeptObjectCalls(const KeptObjectCalls&) = delete;
        KeptObjectCalls& operator=(const KeptObjectCalls&) = delete;

        // table.function({object}); make() gives the object (a value of a bound class)
        // when key has no userdata yet. A script error raises platform::lua::LuaError with
        // the traceback, the series still usable.
        template <class Make>
        void Call(const void* key, Make&& make) {
            if (manager_ == nullptr) {
                SkippedWithoutRuntime(table_, function_);
                return;
            }
            lua_State* L = L_;
            if (key != lastKey_) {
                Find(key, std::forward<Make>(make));
            }
            lua_pushvalue(L, base_ + kObject);
            lua_rawseti(L, base_ + kArray, 1);
            lua_pushvalue(L, base_ + kCaller);
            lua_pushvalue(L, base_ + kArray);
            if (lua_pcall(L, 1, 0, base_ + kHandler) != 0) {
                Raise();
            }
        }

      private:
        // Slots above base_.
        static constexpr int kHandler = 1, kCaller = 2, kKept = 3, kObject = 4, kArray = 5;

        template <class Make>
        void Find(const void* key, Make&& make) {
            lua_State* L = L_;
            const int top = lua_gettop(L);
            lua_pushlightuserdata(L, const_cast<void*>(key));
            lua_rawget(L, base_ + kKept);
            if (lua_type(L, -1) == LUA_TUSERDATA) {
                lua_getfenv(L, -1);  // userdata, array
            } else {
                lua_pop(L, 1);
                try {
                    using T = std::decay_t<decltype(make())>;
                    static_assert(std::is_class_v<T>, "a bound class crosses as a userdata");
                    platform::lua::Stack<T>::Push(*runtime_, L, make());
                } catch (...) {
                    lua_settop(L, top);
                    throw;
                }
                lua_createtable(L, 1, 0);  // userdata, array
                // The array lives as long as its userdata: it is the userdata's environment.
                lua_pushvalue(L, -1);
                lua_setfenv(L, -3);
                lua_pushlightuserdata(L, const_cast<void*>(key));
                lua_pushvalue(L, -3);
                lua_rawset(L, base_ + kKept);
            }
            lua_replace(L, base_ + kArray);
            lua_replace(L, base_ + kObject);
            lastKey_ = key;
        }
        [[noreturn]] void Raise();

        LuaManager* manager_ = nullptr;
        lua_State* L_ = nullptr;
        platform::lua::Runtime* runtime_ = nullptr;
        int base_ = 0;
        const void* lastKey_ = nullptr;
        std::string_view table_;
        std::string_view function_;
    };

  private:
    static void SkippedWithoutRuntime(std::string_view table, std::string_view function);
    // Pushes kept's weak table, made anew for a state it does not belong to.
    static void PushKeptTable(platform::lua::Runtime& rt, lua_State* L, KeptArguments& kept);
};

}  // namespace LuaRuntime
