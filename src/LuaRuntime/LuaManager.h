#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "LuaRuntime/LuaLoader.h"
#include "platform/lua/FunctionPaths.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Value.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace LuaRuntime {

// Owns the one Lua state of the process, on the scene object "luaManager": native
// modules, every registered class, the script search folders and the looper. Framework
// code runs script files and calls global functions by name through it.
class LuaManager : public platform::scene::Behaviour {
  public:
    std::shared_ptr<platform::lua::LuaState> lua;
    std::shared_ptr<LuaLoader> loader;
    platform::lua::LuaLooper* loop = nullptr;

    // The live manager; null before creation and once destroyed.
    static LuaManager* Instance() {
        return instanceAnchor_ && instanceAnchor_->object != nullptr ? instance_ : nullptr;
    }

    // Script errors in these raise platform::lua::LuaError with the Lua traceback.
    void DoFile(std::string_view filename);
    // require; an empty name is logged as "filename is error" and loads nothing.
    void PrepareFile(std::string_view filename);
    // The value at the dotted global path (nil when absent).
    platform::lua::LuaRef GetObject(std::string_view name);

    // By-name calls of the function at the dotted global path funcName; a missing
    // function is skipped (the last two give none).
    //   CallFunctionNoReturn: no arguments for an empty array, else the array as one.
    //   CallFunction: the array as one argument; the first result read as an array.
    //   CallFunctionNoArgs: no arguments; every result, in order.
    void CallFunctionNoReturn(std::string_view funcName, const platform::lua::Args& args);
    std::optional<platform::lua::Args> CallFunction(std::string_view funcName,
                                                    const platform::lua::Args& args);
    std::optional<platform::lua::Args> CallFunctionNoArgs(std::string_view funcName);
    // The same with the path given as its table and function, as Util's calls have it.
    void CallFunctionNoReturn(std::string_view table, std::string_view func,
                              const platform::lua::Args& args);
    std::optional<platform::lua::Args> CallFunction(std::string_view table, std::string_view func,
                                                    const platform::lua::Args& args);
    std::optional<platform::lua::Args> CallFunctionNoArgs(std::string_view table,
                                                          std::string_view func);

    // The by-name call with the argument array built in place: pushArray(runtime, L)
    // pushes exactly one value (the array), so a call carrying a bound object needs no
    // argument list in between.
    template <class PushArray>
    void CallFunctionNoReturnWith(std::string_view table, std::string_view func,
                                  PushArray&& pushArray) {
        lua_State* L = lua->L();
        PushFunction(table, func, true);
        pushArray(lua->runtime(), L);
        CallPushed(1, 0);
        lua_pop(L, 1);  // the handler
    }

    // Pushes the traceback handler and the caller of table.func with one argument, for a
    // series of calls a caller makes itself with lua_pcall (the handler below the caller).
    void PushHandlerAndCaller(std::string_view table, std::string_view func) {
        PushFunction(table, func, true);
    }

    void LuaGC();

  protected:
    void Awake() override;

  private:
    // Pushes the traceback handler and the caller of table.func (with no argument or
    // with one), which logs a missing function and answers a mark for it.
    void PushFunction(std::string_view table, std::string_view func, bool withArgument);
    // Calls the caller above the handler with the nargs arguments above it; leaves the
    // results above the handler, or raises LuaError with the stack as it was before.
    void CallPushed(int nargs, int nresults);

    std::unique_ptr<platform::lua::FunctionPaths> functions_;

    // The live manager: its anchor reads null once it is destroyed.
    static inline LuaManager* instance_ = nullptr;
    static inline std::shared_ptr<platform::scene::detail::Anchor> instanceAnchor_;
};

}  // namespace LuaRuntime
