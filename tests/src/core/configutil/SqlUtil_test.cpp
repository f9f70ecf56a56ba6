// Column values into record fields: parsed without regard to the locale, never cut to
// fit, 0 for what does not parse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/configutil/SqlUtil.h"
#include "platform/log/CaptureSink.h"

namespace {

using core::configutil::SqlUtil;
using SQLiteWrapper::SqlValue;
using Type = SQLiteWrapper::SQLiteDataTypes;

// Takes 64 bits, so a value too wide for a field reaches the getter whole and the getter has to
// deal with it.
SqlValue Int(std::int64_t v) {
    return SqlValue(v);
}
SqlValue Real(double v) {
    return SqlValue(v);
}
SqlValue Text(std::string_view v) {
    return SqlValue(v);
}

// The column type travels beside the value, as the getters take both. A double can hold every
// integer used here exactly, so one table shape serves all the numeric getters.
struct NumberCase {
    const char* what;
    SqlValue value;
    Type type;
    double expected;
    bool logged;  // the value did not fit and said so
};

// The getter comes in as a plain function pointer, which is why the callers put a plus before
// their lambdas: it forces the conversion.
void Check(const std::vector<NumberCase>& cases, double (*get)(const SqlValue&, Type)) {
    for (const auto& c : cases) {
        // A new sink for each case, so a message from an earlier one cannot satisfy this one.
        platform::log::CaptureSink log;
        EXPECT_EQ(get(c.value, c.type), c.expected) << c.what;
        EXPECT_EQ(log.Contains("does not fit"), c.logged) << c.what;
    }
}

TEST(SqlUtil, IntegersParseTextAndRefuseWhatDoesNotFit) {
    // Two kinds of 0 are told apart by the log. Text that is no integer, such as "5x" or 5.5 read
    // as text, gives 0 silently; a proper integer that is too big gives 0 with a message. For 2^40
    // the flag matters most, because its low 32 bits are zero and plain truncation would also give
    // 0.
    Check(
        {
            {"int text", Text("42"), Type::TEXT, 42, false},
            {"not a number", Text("abc"), Type::TEXT, 0, false},
            {"spaces and sign", Text(" -12 "), Type::TEXT, -12, false},
            {"plus sign", Text("+5"), Type::TEXT, 5, false},
            {"trailing junk", Text("5x"), Type::TEXT, 0, false},
            {"exponent", Text("1e3"), Type::TEXT, 0, false},
            {"empty", Text(""), Type::TEXT, 0, false},
            {"integer", Int(7), Type::INT, 7, false},
            {"real as text", Real(5.5), Type::FLOAT, 0, false},
            {"2^40 into int32", Int(1099511627776), Type::INT, 0, true},
            {"2^40 text into int32", Text("1099511627776"), Type::TEXT, 0, true},
            {"int32 edge", Int(-2147483648), Type::INT, -2147483648.0, false},
        },
        +[](const SqlValue& v, Type t) { return double(SqlUtil::SafeGetInt(v, t)); });
    // Truncation would turn 300 into 44 and -1 into 255, both believable bytes, so 0 is expected
    // instead.
    Check(
        {
            {"byte", Int(255), Type::INT, 255, false},
            {"300 into a byte", Int(300), Type::INT, 0, true},
            {"-1 into a byte", Text("-1"), Type::TEXT, 0, true},
        },
        +[](const SqlValue& v, Type t) { return double(SqlUtil::SafeGetByte(v, t)); });
    // Cut to 16 bits, 40000 would wrap round to -25536.
    Check(
        {
            {"short edge", Int(-32768), Type::INT, -32768, false},
            {"40000 into a short", Int(40000), Type::INT, 0, true},
        },
        +[](const SqlValue& v, Type t) { return double(SqlUtil::SafeGetShort(v, t)); });
    // The top edge, 2^32 - 1, must pass, while -1, which has the same low 32 bits, must not.
    Check(
        {
            {"uint edge", Int(4294967295), Type::INT, 4294967295.0, false},
            {"-1 into a uint", Int(-1), Type::INT, 0, true},
        },
        +[](const SqlValue& v, Type t) { return double(SqlUtil::SafeGetUint(v, t)); });
}

TEST(SqlUtil, RealsParseWithAPointWhateverTheLocale) {
    // A comma spoils the whole text, so "1,5" gives 0 and not 1. The real 1e300 is a valid number
    // but far above the largest float, about 3.4e38, so it is refused with a message instead of
    // becoming infinity.
    Check(
        {
            {"int as float", Int(5), Type::INT, 5.0, false},
            {"float text", Text("2.5"), Type::TEXT, 2.5, false},
            {"comma is no point", Text("1,5"), Type::TEXT, 0, false},
            {"1e300 into a float", Real(1e300), Type::FLOAT, 0, true},
            {"real", Real(0.25), Type::FLOAT, 0.25, false},
        },
        +[](const SqlValue& v, Type t) { return double(SqlUtil::SafeGetFloat(v, t)); });
    // The same 1e300 fits a double. The text 1e400 exceeds even that range, and here it counts as
    // text that does not parse: 0 and no message.
    Check(
        {
            {"double text", Text("0.1"), Type::TEXT, 0.1, false},
            {"double", Real(1e300), Type::FLOAT, 1e300, false},
            {"out of range text", Text("1e400"), Type::TEXT, 0, false},
            {"not a number", Text("nan"), Type::TEXT, 0, false},
        },
        +[](const SqlValue& v, Type t) { return SqlUtil::SafeGetDouble(v, t); });
}

TEST(SqlUtil, TextAndArrays) {
    EXPECT_EQ(SqlUtil::SafeGetStr(Int(1099511627776), Type::INT), "1099511627776");
    EXPECT_EQ(SqlUtil::SafeGetStr(Real(2.5), Type::FLOAT), "2.5");
    // The short form is expected, not the longer digits of the nearest binary fraction.
    EXPECT_EQ(SqlUtil::SafeGetStr(Real(0.1), Type::FLOAT), "0.1");
    EXPECT_EQ(SqlUtil::SafeGetStr(Text("青铜剑"), Type::TEXT), "青铜剑");

    // An empty part still takes its place as 0, so the 4 stays at index 2.
    EXPECT_EQ(SqlUtil::SafeGetIntArr(Text("3||4"), Type::TEXT),
              (std::vector<std::int32_t>{3, 0, 4}));
    // Empty text is one empty part, not an empty list, so callers get a single 0, and for strings
    // a single "".
    EXPECT_EQ(SqlUtil::SafeGetIntArr(Text(""), Type::TEXT), (std::vector<std::int32_t>{0}));
    // An integer column holding one number reads as a list of one.
    EXPECT_EQ(SqlUtil::SafeGetIntArr(Int(12), Type::INT), (std::vector<std::int32_t>{12}));
    // A part that does not parse becomes 0 by itself; its neighbours keep their values.
    EXPECT_EQ(SqlUtil::SafeGetFloatArr(Text("1.5|x|-2"), Type::TEXT),
              (std::vector<float>{1.5f, 0.0f, -2.0f}));
    EXPECT_EQ(SqlUtil::SafeGetStrArr(Text("a|b"), Type::TEXT),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SqlUtil::SafeGetStrArr(Text("ab"), Type::TEXT), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(SqlUtil::SafeGetStrArr(Text(""), Type::TEXT), (std::vector<std::string>{""}));
}

}  // namespace
