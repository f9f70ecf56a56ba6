/*
 * Steps a Lua coroutine from a C++ one. ScriptRoutine wraps a function in a new coroutine, or
 * accepts a coroutine that can still be resumed, and hands the reference to Run. Run resumes it,
 * turns the yield into a wait, awaits that and resumes again, until the coroutine returns, fails
 * or its state closes.
 */
#include "platform/lua/ScriptRoutine.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/log/Log.h"

namespace platform::lua {
namespace {

lua_State* ThreadOf(const LuaRef& thread) {
    lua_State* L = thread.state();
    thread.Push(L);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    return co;
}

// The wait the coroutine yielded (its first yielded value), then its stack emptied for
// the next resume.
loop::WaitAwaiter TakeWait(Runtime& rt, lua_State* co) {
    loop::WaitAwaiter wait = loop::NextFrame();
    if (lua_gettop(co) >= 1) {
        // Tests the exact type, so 0.5 waits half a second while the string "0.5" falls through to
        // the next frame.
        if (lua_type(co, 1) == LUA_TNUMBER) {
            wait = loop::WaitForSeconds(lua_tonumber(co, 1));
        } else if (Stack<loop::WaitAwaiter>::Is(co, 1, rt)) {
            wait = Stack<loop::WaitAwaiter>::Get(rt, co, 1);
        }
    }
    lua_settop(co, 0);
    return wait;
}

void LogError(const LuaRef& thread, lua_State* co) {
    lua_State* L = thread.state();
    const char* msg = lua_tostring(co, -1);
    // Lua leaves a failed coroutine's stack in place, so level 0 still shows where the error
    // arose.
    luaL_traceback(L, co, msg != nullptr ? msg : "(error object is not a string)", 0);
    log::Error(std::string("routine error: ") + lua_tostring(L, -1));
    lua_pop(L, 1);
}

// Takes the reference by value so that it lives in the routine's own frame across waits.
loop::Routine Run(LuaRef thread) {
    for (bool first = true;; first = false) {
        // The state may close during a wait, so this comes before any Lua call on each pass.
        if (!thread.alive()) {
            co_return;
        }
        lua_State* co = ThreadOf(thread);
        int nargs = 0;
        if (first && lua_status(co) == 0) {
            // Values above the function are its arguments: with two of them the top is 3, giving
            // nargs 2.
            nargs = lua_gettop(co) - 1;  // a coroutine not started yet: its function first
        } else {
            lua_settop(co, 0);
        }
        const int status = lua_resume(co, nargs);
        if (status == 0) {
            co_return;
        }
        if (status != LUA_YIELD) {
            LogError(thread, co);
            co_return;
        }
        co_await TakeWait(*thread.runtime(), co);
    }
}

}  // namespace

loop::Routine ScriptRoutine(const LuaRef& routine) {
    lua_State* L = routine.state();
    const int type = routine.type();
    if (type == LUA_TFUNCTION) {
        lua_State* co = lua_newthread(L);
        // Made before the pop, which would leave the new coroutine open to collection.
        LuaRef thread(*routine.runtime(), L, -1);
        lua_pop(L, 1);
        routine.Push(L);
        lua_xmove(L, co, 1);
        return Run(std::move(thread));
    }
    if (type == LUA_TTHREAD) {
        routine.Push(L);
        lua_State* co = lua_tothread(L, -1);
        lua_pop(L, 1);
        // Suspended at a yield, or not started: a function and no call in progress.
        lua_Debug ar;
        // Status 0 also covers running and finished coroutines: a running one has a call at level
        // 0, a finished one an empty stack.
        const int status = lua_status(co);
        if (status == LUA_YIELD ||
            (status == 0 && lua_getstack(co, 0, &ar) == 0 && lua_gettop(co) > 0)) {
            return Run(routine);
        }
        throw std::invalid_argument(
            "a routine needs a suspended coroutine, not one that runs "
            "or has finished");
    }
    throw std::invalid_argument(std::string("a routine is a function or a coroutine, got ") +
                                lua_typename(L, type));
}

}  // namespace platform::lua
