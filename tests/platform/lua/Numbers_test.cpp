// Numbers crossing from scripts: integer parameters take integral numbers in their
// range only, wherever the binding reads one, and overloads are chosen by whether the
// numbers are integral.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaState.h"
#include "support/LuaText.h"

namespace {

// Checks how Lua numbers reach C++ through parameters, vectors, constructors and fields. The
// functions here mostly hand back what they received, so the returned text shows what the binding
// passed on. They are registered under test.lua, and the fixture's Run evaluates one expression
// per table row, turning a raised error into text. One test covers range and integrality, the
// other the choice between overloads.
struct Numbers {
    enum class Mode { Off = 0, On = 1 };
    // Static, so a value written by a script stays after the script ends and can be read from C++
    // too.
    static inline int level = 0;

    static int Int(int v) { return v; }
    static std::uint8_t Byte(std::uint8_t v) { return v; }
    static std::uint32_t Unsigned(std::uint32_t v) { return v; }
    static std::int64_t Long(std::int64_t v) { return v; }
    static double Float(double v) { return v; }
    static int ModeOf(Mode m) { return static_cast<int>(m); }
    // Adds up the converted elements, so a wrong or dropped element changes the result; an empty
    // vector gives 0.
    static int Sum(const std::vector<int>& v) {
        int s = 0;
        for (const int x : v) {
            s += x;
        }
        return s;
    }
    // The prefix tells which overload ran, since the number alone would not: N.Pick(2.0) must come
    // back as "int 2".
    static std::string Pick(int v) { return "int " + std::to_string(v); }
    // %g keeps six significant digits, so 2^40 = 1099511627776 reads "double 1.09951e+12".
    static std::string Pick(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "double %g", v);
        return text;
    }
    // The arguments are ignored; the returned word alone names the form that was chosen.
    static std::string Range(int, int) { return "int"; }
    static std::string Range(float, float) { return "float"; }
};

// A value class, for constructors and fields.
struct Counted {
    explicit Counted(int start) : n(start) {}
    int n;
};

}  // namespace

WL_DECLARE_CLASS(Numbers, "test.lua.Numbers") {
    using PickInt = std::string (*)(int);
    using PickDouble = std::string (*)(double);
    using RangeInt = std::string (*)(int, int);
    using RangeFloat = std::string (*)(float, float);
    // Pick and Range are each registered twice under one name, and the casts select which C++
    // overload is meant, as the bare name would be ambiguous. The int form goes in before the
    // floating-point one, and the row N.Pick('x') relies on that order for its message.
    c.StaticMethod("Int", &Numbers::Int, {"v"})
        .StaticMethod("Byte", &Numbers::Byte, {"v"})
        .StaticMethod("Unsigned", &Numbers::Unsigned, {"v"})
        .StaticMethod("Long", &Numbers::Long, {"v"})
        .StaticMethod("Float", &Numbers::Float, {"v"})
        .StaticMethod("ModeOf", &Numbers::ModeOf, {"m"})
        .StaticMethod("Sum", &Numbers::Sum, {"v"})
        .StaticMethod("Pick", static_cast<PickInt>(&Numbers::Pick), {"v"})
        .StaticMethod("Pick", static_cast<PickDouble>(&Numbers::Pick), {"v"})
        .StaticMethod("Range", static_cast<RangeInt>(&Numbers::Range), {"a", "b"})
        .StaticMethod("Range", static_cast<RangeFloat>(&Numbers::Range), {"a", "b"})
        .StaticField("level", &Numbers::level);
}

WL_DECLARE_CLASS(Counted, "test.lua.Counted") {
    // The constructor takes an int and n is a writable int field, so both paths apply the same
    // integer check as a plain parameter.
    c.Constructor<int>({"start"}).Field("n", &Counted::n);
}

namespace {

// The player is declared before the state, so it is built first and destroyed last.
class NumbersTest : public ::testing::Test {
  protected:
    // The value of expr as text, or "error: " and the message (without traceback).
    std::string Run(const std::string& expr) {
        // The pcall turns an error into a value, so only an expression that does not compile makes
        // DoString fail. As expr follows "return", rows that need statements wrap them in a
        // function called on the spot. The "ok and ... or ..." form holds even when r is nil or
        // false, because tostring makes it a string, which Lua counts as true.
        lua.DoString("N = test.lua.Numbers; local ok, r = pcall(function() return " + expr +
                     " end); __r = ok and tostring(r) or ('error: ' .. tostring(r))");
        const std::string r = wltest::GlobalText(lua.L(), "__r");
        // When there is no traceback, find gives npos and substr keeps the whole text.
        return r.substr(0, r.find("\nstack traceback:"));
    }

    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(NumbersTest, IntegerParametersTakeIntegralNumbersInTheirRangeOnly) {
    // The limits are tried from both sides: Byte takes 255 and refuses 256, and Int refuses 2^31 =
    // 2147483648, one above its maximum. A table is read from 1 up to its largest integer key, so
    // { 1, 2, [5] = 5 } fails at element 3, while the keys x and 2.5 are skipped and leave a sum
    // of 3. A bad field value is argument 2 on an object, which is itself argument 1, but argument
    // 1 for the static level.
    const struct {
        const char* expr;
        const char* result;  // the value, or a part of the error message
    } cases[] = {
        {"N.Int(2.0)", "2"},
        {"N.Int(-7)", "-7"},
        {"N.Int('3')", "3"},
        {"N.Int('0')", "0"},
        {"N.Int(2147483647)", "2147483647"},
        {"N.Int(1.5)", "bad argument #1 (integer expected, got 1.5)"},
        {"N.Int(-0.25)", "bad argument #1 (integer expected, got -0.25)"},
        {"N.Int(0/0)", "bad argument #1 (integer expected, got "},
        {"N.Int(2^31)", "(integer from -2147483648 to 2147483647 expected, got 2147483648)"},
        {"N.Int(1e300)", "(integer from -2147483648 to 2147483647 expected, got 1e+300)"},
        {"N.Int(-math.huge)", "(integer from -2147483648 to 2147483647 expected, got -inf)"},
        {"N.Int('x')", "bad argument #1 (number expected, got string)"},
        {"N.Int(true)", "bad argument #1 (number expected, got boolean)"},
        {"N.Byte(255)", "255"},
        {"N.Byte(256)", "(integer from 0 to 255 expected, got 256)"},
        {"N.Unsigned(4294967295)", "4294967295"},
        {"N.Unsigned(-1)", "(integer from 0 to 4294967295 expected, got -1)"},
        {"N.Long(-2^63) == -2^63", "true"},
        {"N.Long(2^63)", "expected, got 9.2233720368548e+18)"},
        {"N.Long(2^53 + 0.5)", "9.007199254741e+15"},  // 0.5 is lost in the sum itself
        {"N.ModeOf(1)", "1"},
        {"N.ModeOf(0.5)", "bad argument #1 (integer expected, got 0.5)"},
        {"N.Sum({ 1, 2.0, 3 })", "6"},
        {"N.Sum({ 1, 2.5 })", "bad argument #1 (element 2: integer expected, got 2.5)"},
        {"N.Sum({ 1, nil, 3 })", "bad argument #1 (element 2: integer expected, got nil)"},
        {"N.Sum({ 1, 2, [5] = 5 })", "bad argument #1 (element 3: integer expected, got nil)"},
        {"N.Sum({ 1, 2, x = 5, [2.5] = 1 })", "3"},
        {"test.lua.Counted(4.0).n", "4"},
        {"test.lua.Counted(1.5)", "bad argument #1 (integer expected, got 1.5)"},
        {"(function() local c = test.lua.Counted(1); c.n = 3 return c.n end)()", "3"},
        {"(function() local c = test.lua.Counted(1); c.n = 0.5 end)()",
         "bad argument #2 (integer expected, got 0.5)"},
        {"(function() N.level = 6.0 return N.level end)()", "6"},
        {"(function() N.level = 6.5 end)()", "bad argument #1 (integer expected, got 6.5)"},
        // Floating-point parameters take every number.
        {"N.Float(1.5)", "1.5"},
        {"N.Float(0/0) ~= N.Float(0/0)", "true"},
        {"N.Float(math.huge)", "inf"},
    };
    for (const auto& c : cases) {
        const std::string r = Run(c.expr);
        // Looks for a part of the text, because some rows give only the stable piece of a message:
        // how NaN is printed depends on the platform.
        EXPECT_NE(r.find(c.result), std::string::npos) << c.expr << " gave " << r;
    }
    // The row with 6.0 wrote the C++ variable itself, and the refused 6.5 after it left that value
    // alone.
    EXPECT_EQ(Numbers::level, 6);
}

TEST_F(NumbersTest, OverloadsAreChosenByWhetherTheNumbersAreIntegral) {
    // A whole number would fit the floating-point form as well, so these rows fix that the int
    // form wins for it. One fractional argument is enough to move Range to float, as in N.Range(1,
    // 2.5). 2^40 is integral but too large for int, so it goes to double, and so does NaN, of
    // which only the first six characters are compared.
    const struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"N.Pick(1)", "int 1"},
        {"N.Pick(2.0)", "int 2"},
        {"N.Pick(-3)", "int -3"},
        {"N.Pick(1.5)", "double 1.5"},
        {"N.Pick(2^40)", "double 1.09951e+12"},
        {"N.Pick(0/0):sub(1, 6)", "double"},
        // No form takes a string: the first form reports.
        {"N.Pick('x')", "error: bad argument #1 (number expected, got string)"},
        {"N.Range(1, 2)", "int"},
        {"N.Range(0.2, 0.9)", "float"},
        {"N.Range(1, 2.5)", "float"},
        {"N.Range(1.5, 2)", "float"},
        {"N.Range(1.0, 2.0)", "int"},
    };
    for (const auto& c : cases) {
        // Here the whole text must match, including the "error: " prefix that Run adds.
        EXPECT_EQ(Run(c.expr), c.result) << c.expr;
    }
}

}  // namespace
