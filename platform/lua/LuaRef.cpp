/*
 * Keeps Lua values reachable from C++ through numbered slots of the registry. A filled reference
 * owns one slot: a copy makes its own, a move hands the slot over, and Release frees it while the
 * state lives. LuaTable's reads begin with state(), so an empty or orphaned reference throws
 * before the stack is touched.
 */
#include "platform/lua/LuaRef.h"

#include "platform/lua/LuaError.h"

namespace platform::lua {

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
    // A copy of an orphaned reference comes out empty, so state() on it reports an empty reference
    // rather than a closed state.
    if (other.alive()) {
        lua_State* L = rt_->mainState();
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        // The new slot is made before the move assignment releases the old one.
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
        // The source is left with LUA_NOREF, so its destructor does not free the slot a second
        // time.
        ref_ = std::exchange(other.ref_, LUA_NOREF);
    }
    return *this;
}

LuaRef::~LuaRef() {
    Release();
}

void LuaRef::Release() {
    if (alive()) {
        // A reference to nil holds LUA_REFNIL, which luaL_unref ignores.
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
    // Checked before the runtimes, so nil references of different or closed states still compare
    // equal. Past this point both are alive.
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
    // Drops the value and the table; out has its own slot by now.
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
