#include "platform/lua/FastAccess.h"

#include <cstring>
#include <string>

#include "platform/lua/BindingError.h"

namespace platform::lua {
namespace {

// The out-parameter is one buffer per getter: the state runs one script at a time and
// nothing yields between the call and the read. Fixed parameters, not "...", in the
// common forms: only those the JIT compiles everywhere.
constexpr const char* kBytesGetter = R"lua(
local ffi, read, mt, cget = ...
local fn = ffi.cast("int (*)(void*, const char**)", read)
local out = ffi.new("const char*[1]")
local bytes, getmetatable = ffi.string, getmetatable
return function(self)
  if getmetatable(self) == mt then
    local n = fn(self, out)
    if n >= 0 then return bytes(out[0], n) end
  end
  return cget(self)
end
)lua";

constexpr const char* kFastCall = R"lua(
local ffi, call, mt, cfn = ...
local fn = ffi.cast("int (*)(void*)", call)
local getmetatable, select = getmetatable, select
return function(a, ...)
  if getmetatable(a) == mt and select("#", ...) == 0 and fn(a) == 0 then return end
  return cfn(a, ...)
end
)lua";

// Calls chunk with ffi, the function pointer, the metatable at mt and the C function on
// top, which the result replaces.
void Wrap(lua_State* L, const char* chunk, const char* name, int mt, void* function) {
    if (mt < 0) {
        mt = lua_gettop(L) + mt + 1;
    }
    PushFfi(L);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    if (luaL_loadbuffer(L, chunk, std::strlen(chunk), name) != 0) {
        std::string msg = lua_tostring(L, -1);
        lua_pop(L, 2);
        throw BindingError(msg);
    }
    lua_insert(L, -2);  // cfn, chunk, ffi
    lua_pushlightuserdata(L, function);
    lua_pushvalue(L, mt);
    lua_pushvalue(L, -5);  // cfn, chunk, ffi, function, mt, cfn
    if (lua_pcall(L, 4, 1, 0) != 0) {
        std::string msg = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw BindingError(msg);
    }
    lua_replace(L, -2);
}

}  // namespace

void PushFfi(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "ffi");
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 2);
    lua_getglobal(L, "require");
    lua_pushliteral(L, "ffi");
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

void WrapBytesGetter(lua_State* L, int mt, int (*read)(void* payload, const char** data)) {
    Wrap(L, kBytesGetter, "=fast bytes getter", mt, reinterpret_cast<void*>(read));
}

void WrapFastCall(lua_State* L, int mt, int (*call)(void* payload)) {
    Wrap(L, kFastCall, "=fast call", mt, reinterpret_cast<void*>(call));
}

}  // namespace platform::lua
