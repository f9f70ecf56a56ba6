#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/math/Vector3Int.h"

namespace platform::scene {
class Object;
}

namespace Client::Extensions {

// Raised for a value that cannot be converted: text that does not parse, too few parts,
// a number out of the target's range.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Conversions and comparisons for framework code.
class AppExtensions {
  public:
    // Text is parsed (surrounding white space allowed, no fraction for the integer
    // types); numbers become the nearest integer, halves to even.
    static int ToInt(std::string_view o);
    static int ToInt(double o);
    static std::uint32_t ToUint(std::string_view o);
    static std::uint32_t ToUint(double o);
    static float ToFloat(std::string_view o);
    static float ToFloat(double o) { return static_cast<float>(o); }
    static std::int64_t ToLong(std::string_view o);
    static std::int64_t ToLong(double o);

    // None for empty text; else every part converted to T (int, std::uint32_t, float,
    // std::int64_t or std::string).
    template <class T>
    static std::optional<std::vector<T>> ToList(std::string_view o, char splitChar);

    template <class T>
    requires std::integral<T> || std::floating_point<T>
    static bool Between(T target, T min, T max) { return min <= target && target <= max; }
    static bool Near(float target, float other, float distance) {
        return other - distance <= target && target <= other + distance;
    }
    // The same object; distance is not used.
    static bool Near(const platform::scene::Object* target, const platform::scene::Object* other,
                     float /*distance*/) {
        return target == other;
    }

    // The first character lowered or raised (ASCII letters), the rest unchanged.
    static std::string FirstCharToLower(std::string input);
    static std::string FirstCharToUpper(std::string input);

    // None for empty text; else the first two or three parts parsed.
    static std::optional<platform::math::Vector2> ToVec2(std::string_view input, char splitChar);
    static std::optional<platform::math::Vector3> ToVec3(std::string_view input, char splitChar);
    static std::optional<platform::math::Vector3Int> ToVec3Int(std::string_view input,
                                                               char splitChar);
    static platform::math::Vector3Int ToVec3Int(platform::math::Vector3 input);
    // x, y and z cut toward zero, joined by splitChar.
    static std::string ToIntStr(platform::math::Vector3 vec, char splitChar);
    // x, y and z in their shortest text form, joined by splitChar.
    static std::string ToStr(platform::math::Vector3 vec, char splitChar);

    static std::vector<std::string_view> Split(std::string_view text, char splitChar);

  private:
    template <class T>
    static T Convert(std::string_view part);
};

template <class T>
T AppExtensions::Convert(std::string_view part) {
    if constexpr (std::is_same_v<T, int>) {
        return ToInt(part);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return ToUint(part);
    } else if constexpr (std::is_same_v<T, float>) {
        return ToFloat(part);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ToLong(part);
    } else {
        static_assert(std::is_same_v<T, std::string>,
                      "ToList converts to int, uint, float, "
                      "long or string");
        return std::string(part);
    }
}

template <class T>
std::optional<std::vector<T>> AppExtensions::ToList(std::string_view o, char splitChar) {
    if (o.empty()) {
        return std::nullopt;
    }
    std::vector<T> out;
    for (const std::string_view part : Split(o, splitChar)) {
        out.push_back(Convert<T>(part));
    }
    return out;
}

}  // namespace Client::Extensions
