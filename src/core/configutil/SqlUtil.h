#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SQLiteWrapper/SqlValue.h"

namespace core::configutil {

// Column values into the field types of configuration records. Nothing here raises:
// text that does not parse gives 0, and a value that does not fit the field (300 into a
// byte, 2^40 into an int) is logged and gives 0 rather than being cut. Numbers are read
// and written without regard to the locale.
class SqlUtil {
  public:
    using SqlValue = SQLiteWrapper::SqlValue;
    using Type = SQLiteWrapper::SQLiteDataTypes;

    static std::int32_t SafeGetInt(const SqlValue& value, Type type);
    static std::uint8_t SafeGetByte(const SqlValue& value, Type type);
    static std::int16_t SafeGetShort(const SqlValue& value, Type type);
    static std::uint32_t SafeGetUint(const SqlValue& value, Type type);
    static std::int64_t SafeGetLong(const SqlValue& value, Type type);
    static float SafeGetFloat(const SqlValue& value, Type type);
    static double SafeGetDouble(const SqlValue& value, Type type);
    static std::string SafeGetStr(const SqlValue& value, Type type);
    // The text split at every "|", empty pieces kept ("3||4" gives 3, 0, 4).
    static std::vector<std::int32_t> SafeGetIntArr(const SqlValue& value, Type type);
    static std::vector<float> SafeGetFloatArr(const SqlValue& value, Type type);
    // One element holding the whole text when it has no "|".
    static std::vector<std::string> SafeGetStrArr(const SqlValue& value, Type type);

    // The value's text: an integer or a double in decimal (the shortest form that reads
    // back the same), or the string itself.
    static std::string TextOf(const SqlValue& value);

    // The text parsers under the above: decimal, optional sign, surrounding ASCII
    // white space allowed; false when the text does not parse or does not fit.
    static bool ParseInt64(std::string_view text, std::int64_t& out);
    static bool ParseDouble(std::string_view text, double& out);
    static bool ParseFloat(std::string_view text, float& out);
};

}  // namespace core::configutil
