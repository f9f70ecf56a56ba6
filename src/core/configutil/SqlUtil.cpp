/*
 * Turns SQLite column values into the field types of configuration records. A number whose
 * declared type and held alternative both match the getter is used directly; other values go
 * through TextOf and the text parsers, so digits stored as text still read as numbers. The array
 * getters split that text and convert it piece by piece. Integers outside the field's range and
 * stored doubles too large for a float are logged, while text that fails to parse gives 0
 * silently.
 */
#include "core/configutil/SqlUtil.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <variant>

#include "platform/log/Log.h"
#include "platform/strings/Trim.h"

namespace core::configutil {

namespace {

using SQLiteWrapper::SQLiteDataTypes;

void LogDoesNotFit(std::string_view text, std::string_view field) {
    platform::log::Warning("SqlUtil: " + std::string(text) + " does not fit in " +
                           std::string(field) + "; read as 0");
}

// The value as an integer of type I, range-checked; text parsed, 0 when it does not.
template <class I>
I IntegerOf(const SqlUtil::SqlValue& value, SQLiteDataTypes type, std::string_view field) {
    std::int64_t v = 0;
    if (type == SQLiteDataTypes::INT && std::holds_alternative<std::int64_t>(value)) {
        v = std::get<std::int64_t>(value);
    } else {
        // A double comes this way too: 2.5 becomes "2.5", is not wholly an integer and gives 0.
        const std::string text = SqlUtil::TextOf(value);
        if (!SqlUtil::ParseInt64(text, v)) {
            return 0;
        }
    }
    // The upper bound is compared unsigned so that one test serves each I, and v > 0 keeps a
    // negative v from wrapping to a huge value. For int16, 70000 exceeds 32767; for uint8, -1 is
    // below 0.
    if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) >
                      static_cast<std::uint64_t>(std::numeric_limits<I>::max()))) {
        LogDoesNotFit(std::to_string(v), field);
        return 0;
    }
    return static_cast<I>(v);
}

// The pieces are views, so the owner of text must outlive them. For "3||4" start goes 0, 2, 3;
// empty text gives one empty piece, and a trailing bar adds one.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

// Trimmed, with one leading "+" taken off (from_chars takes "-" only).
std::string_view Number(std::string_view text) {
    text = platform::strings::Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With the "+" gone, "+-5" would read as -5, so a second sign yields an empty view, which
        // the parsers refuse.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return {};
        }
    }
    return text;
}

}  // namespace

std::string SqlUtil::TextOf(const SqlValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        char buf[64];
        // to_chars writes no terminator, so the string ends at res.ptr; the shortest form of a
        // double fits well within 64 bytes.
        const auto res = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, res.ptr);
    }
    return std::string(std::get<std::string_view>(value));
}

bool SqlUtil::ParseInt64(std::string_view text, std::int64_t& out) {
    text = Number(text);
    if (text.empty()) {
        return false;
    }
    std::int64_t v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a". out is written on success alone.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return false;
    }
    out = v;
    return true;
}

bool SqlUtil::ParseDouble(std::string_view text, double& out) {
    text = Number(text);
    if (text.empty()) {
        return false;
    }
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan"; isfinite turns them away.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// Parses straight to float, so the range checked is the float's own ("1e39" fails) and the text is
// rounded once, not first to double.
bool SqlUtil::ParseFloat(std::string_view text, float& out) {
    text = Number(text);
    if (text.empty()) {
        return false;
    }
    float v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

std::int32_t SqlUtil::SafeGetInt(const SqlValue& value, Type type) {
    return IntegerOf<std::int32_t>(value, type, "int32");
}
std::uint8_t SqlUtil::SafeGetByte(const SqlValue& value, Type type) {
    return IntegerOf<std::uint8_t>(value, type, "uint8");
}
std::int16_t SqlUtil::SafeGetShort(const SqlValue& value, Type type) {
    return IntegerOf<std::int16_t>(value, type, "int16");
}
std::uint32_t SqlUtil::SafeGetUint(const SqlValue& value, Type type) {
    return IntegerOf<std::uint32_t>(value, type, "uint32");
}
std::int64_t SqlUtil::SafeGetLong(const SqlValue& value, Type type) {
    return IntegerOf<std::int64_t>(value, type, "int64");
}

double SqlUtil::SafeGetDouble(const SqlValue& value, Type type) {
    if (type == Type::FLOAT && std::holds_alternative<double>(value)) {
        return std::get<double>(value);
    }
    double v = 0;
    return ParseDouble(TextOf(value), v) ? v : 0.0;
}

float SqlUtil::SafeGetFloat(const SqlValue& value, Type type) {
    if (type == Type::FLOAT && std::holds_alternative<double>(value)) {
        const double d = std::get<double>(value);
        // Casting a finite double beyond float's range is undefined, so 1e39 is stopped here;
        // infinities and NaN skip the check and are cast.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
            LogDoesNotFit(TextOf(value), "float");
            return 0.0f;
        }
        return static_cast<float>(d);
    }
    float v = 0;
    return ParseFloat(TextOf(value), v) ? v : 0.0f;
}

std::string SqlUtil::SafeGetStr(const SqlValue& value, Type) {
    return TextOf(value);
}

// text owns the characters the pieces view, so it must live through the loop. Passing TEXT sends
// each piece to the parser and range check: "7|x|5000000000" gives 7, 0 and 0, with only the last
// logged.
std::vector<std::int32_t> SqlUtil::SafeGetIntArr(const SqlValue& value, Type) {
    const std::string text = TextOf(value);
    std::vector<std::int32_t> out;
    for (const std::string_view piece : Pieces(text)) {
        out.push_back(SafeGetInt(SqlValue(piece), Type::TEXT));
    }
    return out;
}

// Empty text gives one element, 0, not an empty vector.
std::vector<float> SqlUtil::SafeGetFloatArr(const SqlValue& value, Type) {
    const std::string text = TextOf(value);
    std::vector<float> out;
    for (const std::string_view piece : Pieces(text)) {
        float v = 0;
        out.push_back(ParseFloat(piece, v) ? v : 0.0f);
    }
    return out;
}

// Pieces keep their surrounding white space, unlike those of the number arrays.
std::vector<std::string> SqlUtil::SafeGetStrArr(const SqlValue& value, Type) {
    const std::string text = TextOf(value);
    std::vector<std::string> out;
    for (const std::string_view piece : Pieces(text)) {
        out.emplace_back(piece);
    }
    return out;
}

}  // namespace core::configutil
