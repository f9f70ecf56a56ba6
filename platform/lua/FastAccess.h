#pragma once

#include <lua.hpp>

namespace platform::lua {

// Reads and calls the Lua side makes itself through LuaJIT's FFI. A call to a C
// function through the Lua API stops the JIT's trace (or stitches it) and costs tens of
// nanoseconds; an FFI call through a function pointer is compiled into the trace. The C
// functions take the userdata's payload, answer a status and never throw: a Lua error
// raised inside one would unwind through compiled frames.

// Pushes the FFI module (nil when the state has none).
void PushFfi(lua_State* L);

// With the C getter of a byte-string property on top: replaces it with the Lua getter
// that, for a userdata of the metatable at mt, reads through read (the length, -1 for
// none) and makes the string with ffi.string; anything else, and a -1, goes to the C
// getter. Without the FFI the C getter stays.
void WrapBytesGetter(lua_State* L, int mt, int (*read)(void* payload, const char** data));

// With the C function of a static function on top: replaces it with the Lua function
// that, called with one userdata of the metatable at mt, calls call and is done when it
// answers 0; anything else goes to the C function. Without the FFI the C function stays.
void WrapFastCall(lua_State* L, int mt, int (*call)(void* payload));

}  // namespace platform::lua
