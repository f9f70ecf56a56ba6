/*
 * Binds LuaCallback for scripts, with Invoke and a call on the object reaching the same method.
 */
#include "platform/lua/LuaCallback.h"

#include "platform/lua/ClassBuilder.h"

using platform::lua::LuaCallback;
using platform::lua::LuaFunction;

WL_DECLARE_CLASS(LuaCallback, "LuaCallback") {
    c.Constructor<LuaFunction>({"fn"})
        .Method("Invoke", &LuaCallback::Invoke, {"args"})
        .Method("__call", &LuaCallback::Invoke);
}
