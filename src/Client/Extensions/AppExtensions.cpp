/*
 * Converts between text, numbers and vectors, throwing ConversionError where a value does not fit
 * its target. Integer text goes through one 64-bit parser that then narrows, and doubles headed
 * for an integer go through one rounding helper with a range test. The vector readers split the
 * text first and feed the parts to the same scalar parsers, so spaces around a number are accepted
 * there too. No state is kept between calls.
 */
#include "Client/Extensions/AppExtensions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/strings/Trim.h"

namespace Client::Extensions {
namespace {

using platform::strings::Trim;

[[noreturn]] void Fail(std::string_view text, const char* type) {
    throw ConversionError("cannot convert \"" + std::string(text) + "\" to " + type);
}

// A leading "+" is accepted as the runtime's parsers do; from_chars does not take it.
std::string_view NumberText(std::string_view text) {
    std::string_view s = Trim(text);
    // The sign tests leave "+-5" and "++5" intact so that they fail to parse; dropping the plus
    // from "+-5" would let it pass as -5. A lone "+" is left as it is and fails too.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') {
        s.remove_prefix(1);
    }
    return s;
}

// Parses as 64-bit first, then narrows. "-1" for a uint therefore parses and is refused by the
// range test instead of wrapping to a large value.
template <class T>
T ParseInteger(std::string_view text, const char* type) {
    const std::string_view s = NumberText(text);
    std::int64_t value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // Stopping before the end counts as failure: "12abc" and "3.5" both leave text behind
    // result.ptr.
    if (s.empty() || result.ec != std::errc() || result.ptr != s.data() + s.size()) {
        Fail(text, type);
    }
    if constexpr (!std::is_same_v<T, std::int64_t>) {
        if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            Fail(text, type);
        }
    }
    return static_cast<T>(value);
}

// Rounds to the nearest integer, halves to even, and checks the range.
template <class T>
T RoundInteger(double o, const char* type) {
    const double r = std::nearbyint(o);
    // The upper bound is exclusive: max + 1 is a power of two, exact as a double.
    constexpr double kUpper = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    constexpr double kLower = static_cast<double>(std::numeric_limits<T>::min());
    // The negated form also refuses NaN, for which both comparisons are false. For int64 the
    // maximum already rounds to 2^63 as a double and adding 1 leaves it there, so 2^63 itself is
    // refused.
    if (!(r >= kLower && r < kUpper)) {
        Fail(std::to_string(o), type);
    }
    return static_cast<T>(r);
}

// Cuts toward zero, so -1.9 becomes -1, where ToInt would give -2. NaN fails the negated range
// test and throws.
int Truncate(float v) {
    const double t = std::trunc(static_cast<double>(v));
    if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max())) {
        Fail(std::to_string(v), "int");
    }
    return static_cast<int>(t);
}

// to_chars without a format gives the shortest text that reads back as the same float, such as
// "0.1" for 0.1f. It writes no terminator, so result.ptr marks the end.
std::string FloatText(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Only too few parts is an error; with a count of 3, "1,2,3,4" passes and the callers ignore the
// fourth. The views point into input, which must outlive them.
std::vector<std::string_view> Parts(std::string_view input, char splitChar, std::size_t count) {
    auto parts = AppExtensions::Split(input, splitChar);
    if (parts.size() < count) {
        throw ConversionError("\"" + std::string(input) + "\" has fewer than " +
                              std::to_string(count) + " parts");
    }
    return parts;
}

}  // namespace

int AppExtensions::ToInt(std::string_view o) {
    return ParseInteger<int>(o, "int");
}
int AppExtensions::ToInt(double o) {
    return RoundInteger<int>(o, "int");
}
std::uint32_t AppExtensions::ToUint(std::string_view o) {
    return ParseInteger<std::uint32_t>(o, "uint");
}
std::uint32_t AppExtensions::ToUint(double o) {
    return RoundInteger<std::uint32_t>(o, "uint");
}
std::int64_t AppExtensions::ToLong(std::string_view o) {
    return ParseInteger<std::int64_t>(o, "long");
}
std::int64_t AppExtensions::ToLong(double o) {
    return RoundInteger<std::int64_t>(o, "long");
}

float AppExtensions::ToFloat(std::string_view o) {
    const std::string_view s = NumberText(o);
    float value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || result.ec != std::errc() || result.ptr != s.data() + s.size()) {
        Fail(o, "float");
    }
    return value;
}

std::string AppExtensions::FirstCharToLower(std::string input) {
    if (!input.empty() && input[0] >= 'A' && input[0] <= 'Z') {
        input[0] = static_cast<char>(input[0] - 'A' + 'a');
    }
    return input;
}

std::string AppExtensions::FirstCharToUpper(std::string input) {
    if (!input.empty() && input[0] >= 'a' && input[0] <= 'z') {
        input[0] = static_cast<char>(input[0] - 'a' + 'A');
    }
    return input;
}

// Empty parts are kept: "a,,b" gives three parts and empty text gives one empty part. The views
// refer to the caller's storage, so nothing is copied.
std::vector<std::string_view> AppExtensions::Split(std::string_view text, char splitChar) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(splitChar, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // After a splitter at the very end, start equals text.size(), where substr still returns
        // an empty view; "a," gives "a" and "".
        start = at + 1;
    }
}

std::optional<platform::math::Vector2> AppExtensions::ToVec2(std::string_view input,
                                                             char splitChar) {
    // Only truly empty text means no vector. With ',' as splitter, a single space is one part and
    // throws.
    if (input.empty()) {
        return std::nullopt;
    }
    const auto p = Parts(input, splitChar, 2);
    return platform::math::Vector2{ToFloat(p[0]), ToFloat(p[1])};
}

std::optional<platform::math::Vector3> AppExtensions::ToVec3(std::string_view input,
                                                             char splitChar) {
    if (input.empty()) {
        return std::nullopt;
    }
    const auto p = Parts(input, splitChar, 3);
    return platform::math::Vector3{ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2])};
}

std::optional<platform::math::Vector3Int> AppExtensions::ToVec3Int(std::string_view input,
                                                                   char splitChar) {
    if (input.empty()) {
        return std::nullopt;
    }
    const auto p = Parts(input, splitChar, 3);
    return platform::math::Vector3Int{ToInt(p[0]), ToInt(p[1]), ToInt(p[2])};
}

// Rounds where ToIntStr truncates: 1.7 becomes 2 here and "1" there.
platform::math::Vector3Int AppExtensions::ToVec3Int(platform::math::Vector3 input) {
    return {ToInt(static_cast<double>(input.x)), ToInt(static_cast<double>(input.y)),
            ToInt(static_cast<double>(input.z))};
}

std::string AppExtensions::ToIntStr(platform::math::Vector3 vec, char splitChar) {
    return std::to_string(Truncate(vec.x)) + splitChar + std::to_string(Truncate(vec.y)) +
           splitChar + std::to_string(Truncate(vec.z));
}

std::string AppExtensions::ToStr(platform::math::Vector3 vec, char splitChar) {
    return FloatText(vec.x) + splitChar + FloatText(vec.y) + splitChar + FloatText(vec.z);
}

}  // namespace Client::Extensions
