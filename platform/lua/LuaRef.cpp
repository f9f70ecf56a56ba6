#include "platform/lua/LuaRef.h"

#include <cstring>

namespace platform::lua {
namespace {
constexpr const char* kTracebackMark = "\nstack traceback:";
}

LuaError::LuaError(const std::string& full) : std::runtime_error(full) {
    const std::size_t at = full.find(kTracebackMark);
    message_ = full.substr(0, at);
    if (at != std::string::npos) {
        traceback_ = full.substr(at + 1);
    }
}

int TracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (msg == nullptr) {
        // A non-string error value: describe it rather than lose it.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    if (std::strstr(msg, kTracebackMark) != nullptr) {
        lua_pushstring(L, msg);
        return 1;
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void PushTracebackHandler(lua_State* L) {
    // One closure per state, kept in the registry, instead of a new one per call.
    static const char key = 0;
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, &TracebackHandler);
        lua_pushlightuserdata(L, const_cast<char*>(&key));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    const int base = lua_gettop(L) - nargs;
    PushTracebackHandler(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status != 0) {
        std::string full = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_pop(L, 1);
        throw LuaError(full);
    }
}

void CallAbove(lua_State* L, int handler, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, handler) != 0) {
        std::string full = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_settop(L, handler - 1);
        throw LuaError(full);
    }
    lua_remove(L, handler);
}

LuaRef::LuaRef(Runtime& rt, lua_State* L, int idx) : rt_(&rt), alive_(rt.alive()) {
    lua_pushvalue(L, idx);
    if (L == rt.mainState()) {
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        // Refs from a coroutine go into the same registry through the main state.
        lua_xmove(L, rt.mainState(), 1);
        ref_ = luaL_ref(rt.mainState(), LUA_REGISTRYINDEX);
    }
}

LuaRef::LuaRef(const LuaRef& other) : rt_(other.rt_), alive_(other.alive_) {
    if (other.alive()) {
        lua_State* L = rt_->mainState();
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef::LuaRef(LuaRef&& other) noexcept
    : rt_(other.rt_), alive_(std::move(other.alive_)), ref_(std::exchange(other.ref_, LUA_NOREF)) {}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        Release();
        rt_ = other.rt_;
        alive_ = std::move(other.alive_);
        ref_ = std::exchange(other.ref_, LUA_NOREF);
    }
    return *this;
}

LuaRef::~LuaRef() {
    Release();
}

void LuaRef::Release() {
    if (alive()) {
        luaL_unref(rt_->mainState(), LUA_REGISTRYINDEX, ref_);
    }
    ref_ = LUA_NOREF;
}

void LuaRef::Push(lua_State* L) const {
    if (alive()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    } else {
        lua_pushnil(L);
    }
}

int LuaRef::type() const {
    if (!alive()) {
        return LUA_TNIL;
    }
    lua_State* L = rt_->mainState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

lua_State* LuaRef::state() const {
    if (!alive()) {
        throw LuaError(ref_ == LUA_NOREF ? "empty Lua reference" : "the Lua state has closed");
    }
    return rt_->mainState();
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    if (a.isNil() || b.isNil()) {
        return a.isNil() && b.isNil();
    }
    if (a.rt_ != b.rt_) {
        return false;
    }
    lua_State* L = a.rt_->mainState();
    a.Push(L);
    b.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

LuaRef LuaTable::Get(std::string_view key) const {
    lua_State* L = state();
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    LuaRef out(*runtime(), L, -1);
    lua_pop(L, 2);
    return out;
}

LuaRef LuaTable::Get(int index) const {
    lua_State* L = state();
    Push(L);
    lua_rawgeti(L, -1, index);
    LuaRef out(*runtime(), L, -1);
    lua_pop(L, 2);
    return out;
}

std::size_t LuaTable::length() const {
    lua_State* L = state();
    Push(L);
    const std::size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

}  // namespace platform::lua
