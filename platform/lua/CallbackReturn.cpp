/*
 * Exposes CallbackReturn to scripts, where Invoke and a direct call both hand back the function's
 * first result.
 */
#include "platform/lua/CallbackReturn.h"

#include "platform/lua/ClassBuilder.h"

using platform::lua::CallbackReturn;
using platform::lua::LuaFunction;

WL_DECLARE_CLASS(CallbackReturn, "CallbackReturn") {
    c.Constructor<LuaFunction>({"fn"})
        .Method("Invoke", &CallbackReturn::Invoke)
        .Method("__call", &CallbackReturn::Invoke);
}
