/*
 * Binds GameObjectCallback for scripts, which construct it from a function and run it through
 * Invoke or by calling the object.
 */
#include "platform/lua/GameObjectCallback.h"

#include "platform/lua/ClassBuilder.h"

using platform::lua::GameObjectCallback;
using platform::lua::LuaFunction;

WL_DECLARE_CLASS(GameObjectCallback, "GameObjectCallback") {
    c.Constructor<LuaFunction>({"fn"})
        .Method("Invoke", &GameObjectCallback::Invoke, {"go"})
        .Method("__call", &GameObjectCallback::Invoke);
}
