/*
 * Lets scripts build a Callback from a Lua function and run it by either call form.
 */
#include "platform/lua/Callback.h"

#include "platform/lua/ClassBuilder.h"

using platform::lua::Callback;
using platform::lua::LuaFunction;

WL_DECLARE_CLASS(Callback, "Callback") {
    c.Constructor<LuaFunction>({"fn"})
        .Method("Invoke", &Callback::Invoke)
        .Method("__call", &Callback::Invoke);
}
