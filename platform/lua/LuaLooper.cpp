/*
 * Carries the engine's passes into global Lua functions. Update, LateUpdate and FixedUpdate each
 * give Raise an event name and a lambda that pushes the arguments and returns their count. Raise
 * looks the function up anew each time, so a script may define or replace it while running.
 */
#include "platform/lua/LuaLooper.h"

#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/ProtectedCall.h"
#include "platform/lua/Routines.h"

namespace platform::lua {

template <class F>
void LuaLooper::Raise(const char* event, F&& pushArgs) {
    // Held until Raise returns, so a script that drops the last other owner cannot close the state
    // during its own call.
    const auto state = state_.lock();
    if (!state) {
        return;
    }
    lua_State* L = state->L();
    const int top = lua_gettop(L);
    lua_getglobal(L, event);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int nargs = pushArgs(L);
    try {
        ProtectedCall(L, nargs, 0);
    } catch (const std::exception& e) {
        log::Error(std::string(event) + ": " + e.what());
    }
    // Reached after an error too, so a failing event leaves nothing on the stack for the next
    // frame.
    lua_settop(L, top);
}

void LuaLooper::Update() {
    const auto& t = loop::Player::Current().time();
    Raise("Update", [&](lua_State* L) {
        lua_pushnumber(L, t.deltaTime);
        lua_pushnumber(L, t.unscaledDeltaTime);
        return 2;
    });
}

void LuaLooper::LateUpdate() {
    if (const auto state = state_.lock()) {
        // Caught apart from the event, so an error from the routines still lets LateUpdate be
        // raised.
        try {
            ResumeRoutines(*state);
        } catch (const std::exception& e) {
            log::Error(std::string("routines: ") + e.what());
        }
    }
    Raise("LateUpdate", [](lua_State*) { return 0; });
}

void LuaLooper::FixedUpdate() {
    const auto& t = loop::Player::Current().time();
    Raise("FixedUpdate", [&](lua_State* L) {
        lua_pushnumber(L, t.fixedDeltaTime);
        return 1;
    });
}

}  // namespace platform::lua

WL_DECLARE_CLASS(platform::lua::LuaLooper, "platform.lua.LuaLooper") {
    c.Base<platform::scene::Behaviour>();
}
