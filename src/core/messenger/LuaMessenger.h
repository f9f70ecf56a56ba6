#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"

namespace core::messenger {

// The Lua side of the messenger: Lua functions per event name, reached from Messenger's
// broadcasts through its luaCallback.
class LuaMessenger {
  public:
    static void AddListener(const std::string& eventType, platform::lua::LuaFunction handler);
    static void RemoveListener(const std::string& eventType,
                               const platform::lua::LuaFunction& handler);
    static void Broadcast(const std::string& eventType, const platform::lua::Args& args);
    // Numbers become the nearest integer, halves to even, as 32-bit unsigned (isUint) or
    // signed; std::overflow_error for one out of range, and then nothing is broadcast.
    static void BroadcastInt(const std::string& eventType, bool isUint, platform::lua::Args args);
    static std::optional<platform::lua::Value> RequireValue(const std::string& eventType,
                                                            const platform::lua::Args& args);
    static void Cleanup();

    // The body of Messenger::luaCallback.
    static std::optional<platform::lua::Value> Dispatch(const std::string& eventType,
                                                        const platform::lua::Args& args);
    static std::size_t ListenerCount(const std::string& eventType);

  private:
    static std::unordered_map<std::string, std::vector<platform::lua::LuaFunction>>&
    luaEventFunTable();
};

}  // namespace core::messenger
