#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::lua {

// The functions by-name calls reach as table.func: table a global or a dotted path of
// tables from the globals, or empty for a global function.
//
// Each pair of names is resolved once into small Lua functions kept by the registry,
// found again by the addresses of the texts (the same literals, call after call). They
// read the path with rawget on every call and call what they find there with their own
// argument, so a global or a field assigned anew is found at once; the JIT compiles
// those reads into the call, where from C++ they would cost an API call each. When a
// table on the way or the function is missing they report it and return the mark
// IsMissing knows.
class FunctionPaths {
  public:
    static constexpr std::size_t kCapacity = 64;
    // Told the table and function names of a call that found no function.
    using MissingReport = std::function<void(std::string_view table, std::string_view func)>;

    FunctionPaths(lua_State* L, MissingReport onMissing);
    ~FunctionPaths();
    FunctionPaths(const FunctionPaths&) = delete;
    FunctionPaths& operator=(const FunctionPaths&) = delete;

    // Pushes onto L (a thread of the same state) the function that calls table.func
    // with no argument, or with the one it is given. No script code runs on the way
    // there: every read is raw.
    void Push(lua_State* L, std::string_view table, std::string_view func, bool withArgument) {
        const Entry* e = last_ < entries_.size() ? &entries_[last_] : nullptr;
        // The same literals again: found by address (the text is compared too, since a
        // buffer may hold other text by now).
        if (e == nullptr || e->tableData != table.data() || e->funcData != func.data() ||
            !SameText(e->table, table) || !SameText(e->func, func)) {
            e = &FindAgain(table, func);
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX,
                    withArgument ? e->callers.withArgument : e->callers.withoutArgument);
    }
    // Whether the first result at idx says the function was missing.
    static bool IsMissing(lua_State* L, int idx) { return lua_touserdata(L, idx) == &kMissing; }

  private:
    // Its address is the mark of a missing function.
    static const char kMissing;

    // Registry references of the functions calling table.func.
    struct Callers {
        int withoutArgument = LUA_NOREF;
        int withArgument = LUA_NOREF;
    };
    struct Entry {
        const char* tableData;
        const char* funcData;
        std::string table;
        std::string func;
        Callers callers;
    };
    // The entry of a pair other than the last one, made when new.
    const Entry& FindAgain(std::string_view table, std::string_view func);
    Callers MakeCallers(std::string_view table, std::string_view func);
    void Release(const Entry& e);
    static int Report(lua_State* L);

    template <class Word>
    static bool SameWords(const char* a, const char* b, std::size_t n) {
        // The first and the last word, overlapping when n is less than two words.
        Word x0, y0, x1, y1;
        std::memcpy(&x0, a, sizeof(Word));
        std::memcpy(&y0, b, sizeof(Word));
        std::memcpy(&x1, a + n - sizeof(Word), sizeof(Word));
        std::memcpy(&y1, b + n - sizeof(Word), sizeof(Word));
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    // Names are short: up to 16 bytes are compared with a few loads rather than by a
    // library call.
    static bool SameText(const std::string& a, std::string_view b) {
        const std::size_t n = b.size();
        if (a.size() != n) {
            return false;
        }
        if (n >= 8 && n <= 16) {
            return SameWords<std::uint64_t>(a.data(), b.data(), n);
        }
        if (n >= 4 && n < 8) {
            return SameWords<std::uint32_t>(a.data(), b.data(), n);
        }
        return std::memcmp(a.data(), b.data(), n) == 0;
    }

    lua_State* L_;
    MissingReport onMissing_;
    int maker_ = LUA_NOREF;
    int box_ = LUA_NOREF;  // the report function's upvalue
    std::vector<Entry> entries_;
    std::size_t last_ = 0;  // the entry found last, tried first
    std::size_t next_ = 0;  // the entry replaced next once full
};

}  // namespace platform::lua
