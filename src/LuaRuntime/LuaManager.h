#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "LuaRuntime/LuaLoader.h"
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
    static LuaManager* Instance() { return instance_.get(); }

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

    void LuaGC();

  protected:
    void Awake() override;

  private:
    // Pushes the function, or returns false (stack unchanged) when there is none.
    bool PushFunction(std::string_view funcName);

    static inline platform::scene::Ref<LuaManager> instance_;
};

}  // namespace LuaRuntime
