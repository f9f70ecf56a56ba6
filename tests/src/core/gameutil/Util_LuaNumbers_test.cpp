// Util's number parameters as scripts call them: Random picks its integer or its
// floating-point form by the numbers given, and integer parameters refuse fractions.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaText.h"
#include "support/TempDir.h"

namespace {

class UtilLuaNumbersTest : public ::testing::Test {
  protected:
    // root is declared before player, so it is built first and outlives both the player and the
    // Lua state.
    UtilLuaNumbersTest() { player.application().persistentDataPath = root.str(); }
    // Wraps the code in a function so that a case can use locals and return its answer, then reads
    // that answer back as text through the global __r. The Lua state lives as long as the fixture,
    // so globals set by one call are still there for the next.
    std::string Run(const std::string& code) {
        lua.DoString("Util = core.gameutil.Util; __r = (function() " + code + " end)()");
        return wltest::GlobalText(lua.L(), "__r");
    }

    wltest::TempDir root;
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(UtilLuaNumbersTest, RandomTakesTheFormTheNumbersAskFor) {
    // Each script draws many times and answers what it saw.
    const struct {
        const char* call;
        const char* seen;
    } cases[] = {
        {"Util.Random(0.2, 0.9)", "fractions within 0.2..0.9"},
        {"Util.Random(0.9, 0.2)", "fractions within 0.2..0.9"},
        {"Util.Random(1, 3)", "integers 1 2 3"},
        {"Util.Random(1.0, 3.0)", "integers 1 2 3"},
        {"Util.Random(3, 1)", "integers 1 2 3"},
    };
    for (const auto& c : cases) {
        // A draw equal to its floor is recorded in ints, any other is counted as a fraction. The
        // list is built by walking 1 to 3, so its order does not depend on the draws, and a blend
        // of both kinds would answer "mixed".
        const std::string code = std::string(R"(
            local ints, fractions, outside = {}, 0, 0
            for i = 1, 500 do
                local v = )") + c.call +
                                 R"(
                if v < 0.2 or v > 3 then outside = outside + 1 end
                if v == math.floor(v) then ints[v] = true else fractions = fractions + 1 end
            end
            if outside > 0 then return 'outside ' .. outside end
            if fractions == 500 then return 'fractions within 0.2..0.9' end
            local list = {}
            for v = 1, 3 do if ints[v] then list[#list + 1] = tostring(v) end end
            return (fractions > 0 and 'mixed ' or 'integers ') .. table.concat(list, ' '))";
        EXPECT_EQ(Run(code), c.seen) << c.call;
    }
}

TEST_F(UtilLuaNumbersTest, IntegerParametersRefuseFractions) {
    // The rows run in order and share the stored key: the first stores 2, and the third still
    // reads 2 because the refused 1.5 changed nothing. pcall's second result is the error message,
    // and %b() cuts it off after the bracketed reason.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"Util.SetInt('k', 2.0) return Util.GetInt('k', 0)", "2"},
        {"return select(2, pcall(Util.SetInt, 'k', 1.5)):match('bad argument #2 %b()')",
         "bad argument #2 (integer expected, got 1.5)"},
        {"pcall(Util.SetInt, 'k', 1.5) return Util.GetInt('k', 0)", "2"},
        {"return select(2, pcall(Util.GetInt, 'k', 0.5)):match('bad argument #2 %b()')",
         "bad argument #2 (integer expected, got 0.5)"},
        {"return select(2, pcall(Util.IntRandom, 1.5, 3)):match('bad argument #1 %b()')",
         "bad argument #1 (integer expected, got 1.5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.code), c.result) << c.code;
    }
}

}  // namespace
