/*
 * Pushes name strings out of a small table of registry references. Push looks for the same address
 * with the same text, then for the text alone, and at last interns a new string, replacing slots
 * in turn once the table is full.
 */
#include "platform/lua/NameCache.h"

namespace platform::lua {
namespace {

// Names are short: an inline loop beats a call into the C library.
bool SameText(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

NameCache::~NameCache() {
    for (const Entry& e : entries_) {
        luaL_unref(L_, LUA_REGISTRYINDEX, e.ref);
    }
}

void NameCache::Push(lua_State* L, std::string_view name) {
    for (const Entry& e : entries_) {
        // The address alone proves nothing, since a reused buffer may hold other text by now.
        if (e.data == name.data() && SameText(e.text, name)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
            return;
        }
    }
    for (Entry& e : entries_) {
        if (e.text == name) {
            // Remember the new address, so the first loop finds it next time.
            e.data = name.data();
            lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
            return;
        }
    }
    lua_pushlstring(L, name.data(), name.size());
    // luaL_ref pops its value; the copy goes there and the original stays as the result.
    lua_pushvalue(L, -1);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (entries_.size() < kCapacity) {
        entries_.push_back(Entry{name.data(), std::string(name), ref});
        return;
    }
    Entry& victim = entries_[next_];
    luaL_unref(L, LUA_REGISTRYINDEX, victim.ref);
    victim = Entry{name.data(), std::string(name), ref};
    next_ = (next_ + 1) % kCapacity;
}

}  // namespace platform::lua
