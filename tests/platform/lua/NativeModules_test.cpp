// Each native module doing real work inside our state.
#include <gtest/gtest.h>

#include <string>

#include "platform/lua/LuaState.h"
#include "platform/lua/NativeModules.h"

namespace {

// Runs one small Lua chunk per native module and compares the text it leaves in the global result.
// OpenNativeModules has to come first, because the chunks fetch lpeg, cjson, socket.core and bit
// with require. The rows share one state, and each chunk overwrites result before it is read.
TEST(NativeModulesTest, EachModuleWorksInsideOurState) {
    platform::lua::LuaState lua;
    platform::lua::OpenNativeModules(lua);
    const struct {
        const char* name;
        const char* chunk;  // sets result
        const char* expected;
    } cases[] = {
        {"lpeg match",
         "local lpeg = require('lpeg'); local d = lpeg.R('09')^1;"
         "local p = lpeg.C(d) * ',' * lpeg.C(d); local a, b = p:match('12,345');"
         "result = a .. '+' .. b .. '=' .. (tonumber(a) + tonumber(b))",
         "12+345=357"},
        {"cjson round trip",
         "local cjson = require('cjson');"
         "local t = cjson.decode(cjson.encode({ name = 'a', list = { 1, 2, 3 }, ok = true }));"
         "result = t.name .. #t.list .. t.list[3] .. tostring(t.ok)",
         "a33true"},
        {"cjson.safe on bad json",
         "local safe = require('cjson.safe'); local v, err = safe.decode('{\"a\": ');"
         "result = tostring(v) .. '|' .. tostring(err ~= nil)",
         "nil|true"},
        {"cjson raises on bad json",
         "local ok = pcall(require('cjson').decode, '[1,'); result = tostring(ok)", "false"},
        {"socket.gettime",
         "local s = require('socket.core'); local t = s.gettime();"
         "result = tostring(type(t) == 'number' and t > 1.6e9)",
         "true"},
        {"bit operations",
         "local bit = require('bit');"
         "result = table.concat({ bit.band(0xff, 0x0f), bit.bor(1, 6), bit.bxor(5, 3),"
         "bit.lshift(1, 10), bit.rshift(-1, 28), bit.tohex(255, 4) }, ',')",
         "15,7,6,1024,15,00ff"},
        {"jit is on", "result = tostring(jit.status())", "true"},
    };
    // A chunk that raises an error leaves no fresh result, so the row for bad JSON catches the
    // error with pcall and reports false. In the bit row, rshift(-1, 28) gives 15 because the
    // shift is logical on 32 bits: 0xffffffff keeps its top four bits.
    for (const auto& c : cases) {
        lua.DoString(c.chunk);
        lua_State* L = lua.L();
        lua_getglobal(L, "result");
        // The text belongs to the Lua value, so it is compared before the pop.
        EXPECT_STREQ(lua_tostring(L, -1), c.expected) << c.name;
        lua_pop(L, 1);
    }
}

}  // namespace
