// The column value parsers on arbitrary text and numbers: nothing raises or reads out of
// bounds, the arrays split the same text the same way, and what parses reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/configutil/SqlUtil.h"
#include "platform/log/Log.h"

namespace {

using core::configutil::SqlUtil;
using SQLiteWrapper::SqlValue;
using Type = SQLiteWrapper::SQLiteDataTypes;

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Also run by CheckNumbers on the printed form of a double, so it must hold for number text as
// well as raw input.
void CheckText(std::string_view text) {
    const SqlValue v(text);
    Require(SqlUtil::SafeGetStr(v, Type::TEXT) == text);
    const auto pieces = SqlUtil::SafeGetStrArr(v, Type::TEXT);
    std::string joined;
    // Joining with the separator restores the text only if empty pieces are kept: "a||b" must
    // split into "a", "" and "b".
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += (i > 0 ? "|" : "") + pieces[i];
    }
    Require(joined == text);
    // A piece that is not a number must still take up a slot, so that the same index means the
    // same piece in all three arrays.
    Require(SqlUtil::SafeGetIntArr(v, Type::TEXT).size() == pieces.size());
    Require(SqlUtil::SafeGetFloatArr(v, Type::TEXT).size() == pieces.size());

    std::int64_t i = 0;
    if (SqlUtil::ParseInt64(text, i)) {
        std::int64_t again = 0;
        // Compares values rather than text, so an accepted spelling that to_string would not print
        // still passes.
        Require(SqlUtil::ParseInt64(std::to_string(i), again) && again == i);
        const std::int32_t narrow = SqlUtil::SafeGetInt(v, Type::TEXT);
        // Out of 32-bit range means 0, not a wrapped value: 2147483648 must not come back as
        // -2147483648.
        Require(i >= std::numeric_limits<std::int32_t>::min() &&
                        i <= std::numeric_limits<std::int32_t>::max()
                    ? narrow == i
                    : narrow == 0);
    }
    double d = 0;
    if (SqlUtil::ParseDouble(text, d)) {
        Require(std::isfinite(d));
        double again = 0;
        // Exact equality, so TextOf must print enough digits to restore the same double.
        Require(SqlUtil::ParseDouble(SqlUtil::TextOf(SqlValue(d)), again) && again == d);
    }
    // Results are dropped; these calls only have to return without raising.
    SqlUtil::SafeGetByte(v, Type::TEXT);
    SqlUtil::SafeGetShort(v, Type::TEXT);
    SqlUtil::SafeGetUint(v, Type::TEXT);
    SqlUtil::SafeGetFloat(v, Type::TEXT);
}

void CheckNumbers(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return;
    }
    // The same eight bytes serve as an integer here and as a double below; memcpy because data may
    // be unaligned.
    std::int64_t i = 0;
    std::memcpy(&i, data, sizeof i);
    const SqlValue iv(i);
    const std::uint8_t b = SqlUtil::SafeGetByte(iv, Type::INT);
    // 257 must give 0, not the 1 that truncation would leave.
    Require(i >= 0 && i <= 255 ? b == i : b == 0);
    Require(SqlUtil::SafeGetLong(iv, Type::INT) == i);
    Require(SqlUtil::SafeGetStr(iv, Type::INT) == std::to_string(i));

    double d = 0;
    std::memcpy(&d, data, sizeof d);
    const SqlValue dv(d);
    // NaN is let through because it never equals itself.
    Require(std::isnan(d) || SqlUtil::SafeGetDouble(dv, Type::FLOAT) == d);
    const float f = SqlUtil::SafeGetFloat(dv, Type::FLOAT);
    // A finite double too large for a float, such as 1e300, must not turn into infinity.
    Require(std::isnan(d) || std::isinf(d) || std::isfinite(f));
    CheckText(SqlUtil::TextOf(dv));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        // Values that do not fit are logged; thousands of lines would only slow the run.
        platform::log::Logger::Engine().SetEnabled(false);
        return true;
    }();
    (void)quiet;
    CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckNumbers(data, size);
    return 0;
}
