#pragma once

#include <lua.hpp>

#include <string>

#include "platform/lua/Stack.h"
#include "platform/lua/Value.h"

namespace platform::scene {
class GameObject;
}

namespace platform::lua {

// A component whose methods live in a script (the system's script-bound behaviour):
// messages ask it before the methods its class binds.
class ScriptMessageReceiver {
  public:
    virtual ~ScriptMessageReceiver() = default;
    // Calls the script's function named name with args when there is one; false when
    // there is none. Errors inside the function are the receiver's to report.
    virtual bool ReceiveMessage(const std::string& name, const Args& args) = 0;
};

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// A method name as a script passed it, with the state of the call, so a message can
// reach the methods bound in that state.
struct MessageName {
    std::string name;
    Runtime* runtime = nullptr;
    lua_State* L = nullptr;
};

template <>
struct Stack<MessageName> {
    static constexpr bool supported = true;
    static MessageName Get(Runtime& rt, lua_State* L, int idx) {
        return {Stack<std::string>::Get(rt, L, idx), &rt, L};
    }
    static bool Is(lua_State* L, int idx, Runtime&) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Name() { return "string"; }
};

// Calls the method named name on every component of go (an active object), with args
// when a form takes them, else without: script functions of script-bound components,
// then the methods their classes bind. A failing receiver is logged and the others
// still run. The number of receivers; none is an error naming the method only when
// the options require a receiver.
int SendMessage(const MessageName& name, scene::GameObject& go, const Args& args,
                SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
// The same on go and every active object under it.
int BroadcastMessage(const MessageName& name, scene::GameObject& go, const Args& args,
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
// The same on go and each of its parents.
int SendMessageUpwards(const MessageName& name, scene::GameObject& go, const Args& args,
                       SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

}  // namespace platform::lua
