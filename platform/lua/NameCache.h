#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::lua {

// The Lua strings of the names by-name calls use, interned once and held by the
// registry, so that a call pushes them with one registry read instead of hashing and
// comparing the text again. Names are matched by their text; the common case, the
// same literal again, is found by its address first.
class NameCache {
  public:
    static constexpr std::size_t kCapacity = 64;

    explicit NameCache(lua_State* L) : L_(L) {}
    ~NameCache();
    NameCache(const NameCache&) = delete;
    NameCache& operator=(const NameCache&) = delete;

    // Pushes the string name onto L (a thread of the same state).
    void Push(lua_State* L, std::string_view name);

  private:
    struct Entry {
        const char* data;
        std::string text;
        int ref;
    };
    lua_State* L_;
    std::vector<Entry> entries_;
    std::size_t next_ = 0;  // the slot replaced next once full
};

}  // namespace platform::lua
