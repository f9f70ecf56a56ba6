// Reads and calls the Lua side makes itself through the FFI (FastBytes, FastStaticCall):
// the same results as the declared forms, the declared forms for everything the fast
// side leaves (a refusal, another argument, another userdata), compiled and interpreted.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaState.h"
#include "support/LuaText.h"

namespace {

struct Blob {
    std::string bytes;
    bool hidden = false;  // the fast side refuses it
    int fastTakes = 0;
    int slowTakes = 0;
};

std::string BytesOf(const Blob& b) {
    return b.hidden ? "declared" : b.bytes;
}
void SetBytes(Blob& b, const std::string& s) {
    b.bytes = s;
}
bool FastBytesOf(const Blob& b, std::string_view& out) noexcept {
    if (b.hidden) {
        return false;
    }
    out = b.bytes;
    return true;
}
bool HiddenOf(const Blob& b) {
    return b.hidden;
}
void SetHidden(Blob& b, bool h) {
    b.hidden = h;
}
int FastTakesOf(const Blob& b) {
    return b.fastTakes;
}
int SlowTakesOf(const Blob& b) {
    return b.slowTakes;
}
void Take(Blob* b) {
    if (b != nullptr) {
        ++b->slowTakes;
    }
}
bool FastTake(Blob& b) noexcept {
    if (b.hidden) {
        return false;
    }
    ++b.fastTakes;
    return true;
}

}  // namespace

WL_DECLARE_CLASS(Blob, "test.lua.Blob") {
    c.Constructor<>()
        .ScriptProperty("bytes", &BytesOf, &SetBytes)
        .FastBytes<&FastBytesOf>("bytes")
        .ScriptProperty("hidden", &HiddenOf, &SetHidden)
        .Property("fastTakes", &FastTakesOf)
        .Property("slowTakes", &SlowTakesOf)
        .StaticMethod("Take", &Take, {"blob"})
        .FastStaticCall<Blob, &FastTake>("Take");
}

namespace {

// Each expression runs 200 times (the JIT compiles it well before) and gives its last
// value as text, or the error without its traceback.
std::string RunRepeated(platform::lua::LuaState& lua, const std::string& expr) {
    lua.DoString("local f = function() return " + expr +
                 " end local ok, r for i = 1, 200 do ok, r = pcall(f) end "
                 "__r = ok and tostring(r) or 'error: ' .. tostring(r)");
    const std::string r = wltest::GlobalText(lua.L(), "__r");
    return r.substr(0, r.find("\nstack traceback:"));
}

TEST(FastAccessTest, TheFastSideAnswersAsTheDeclaredFormsCompiledOrNot) {
    const struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"#b.bytes .. ' ' .. tostring(b.bytes == 'a\\0b')", "3 true"},
        {"#e.bytes .. '[' .. e.bytes .. ']'", "0[]"},
        {"h.bytes", "declared"},
        // The fast call takes a blob it accepts, the declared form the rest.
        {"(function() local n = b.fastTakes; B.Take(b); return b.fastTakes - n end)()", "1"},
        {"(function() B.Take(h); return h.slowTakes .. ' ' .. h.fastTakes end)()", "200 0"},
        {"(function() B.Take(nil); return 'ok' end)()", "ok"},
        {"B.Take(42)", "error: bad argument #1 (test.lua.Blob expected, got number)"},
        // Another argument count: the declared form (which has one form, so it ignores
        // the extra argument).
        {"(function() local n = b.slowTakes; B.Take(b, 1); return b.slowTakes - n end)()", "1"},
        {"B.Take(io.stdout)", "error: bad argument #1 (test.lua.Blob expected, got userdata)"},
        // Another userdata through the getter goes to the declared getter and its check.
        {"getmetatable(b).__index(io.stdout, 'bytes')",
         "error: bad argument #1 (test.lua.Blob expected, got userdata)"},
        {"debug.getinfo(B.Take, 'S').what", "Lua"},
    };
    for (const char* mode : {"on", "off"}) {
        SCOPED_TRACE(mode);
        platform::lua::LuaState lua;
        lua.DoString(std::string("jit.") + mode +
                     "() B = test.lua.Blob; b = B(); b.bytes = 'a\\0b'; e = B()\n"
                     "h = B(); h.bytes = 'x'; h.hidden = true");
        for (const auto& c : cases) {
            EXPECT_EQ(RunRepeated(lua, c.expr), c.result) << c.expr;
        }
    }
}

}  // namespace
