/*
 * Registers four wrappers that scripts construct from a Lua function and run through Invoke or a
 * direct call. They differ in what passes through: nothing, a result, an argument array or a scene
 * object.
 */
#include "platform/lua/Callbacks.h"

#include "platform/scene/ClassBuilder.h"

using platform::lua::Callback;
using platform::lua::CallbackReturn;
using platform::lua::GameObjectCallback;
using platform::lua::LuaCallback;
using platform::lua::LuaFunction;

WL_DECLARE_CLASS(Callback, "Callback") {
    c.Constructor<LuaFunction>()
        .Method("Invoke", &Callback::Invoke)
        .Method("__call", &Callback::Invoke);
}

WL_DECLARE_CLASS(CallbackReturn, "CallbackReturn") {
    c.Constructor<LuaFunction>()
        .Method("Invoke", &CallbackReturn::Invoke)
        .Method("__call", &CallbackReturn::Invoke);
}

// The caller supplies one argument array, which reaches the function as a single table.
WL_DECLARE_CLASS(LuaCallback, "LuaCallback") {
    c.Constructor<LuaFunction>()
        .Method("Invoke", &LuaCallback::Invoke)
        .Method("__call", &LuaCallback::Invoke);
}

WL_DECLARE_CLASS(GameObjectCallback, "GameObjectCallback") {
    c.Constructor<LuaFunction>()
        .Method("Invoke", &GameObjectCallback::Invoke)
        .Method("__call", &GameObjectCallback::Invoke);
}
