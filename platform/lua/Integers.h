#pragma once

#include <limits>
#include <string>
#include <type_traits>

namespace platform::lua {

// Whether the number n is a value of the integer type T: integral and within T's range.
// NaN and the infinities never are; 2.0 is the integer 2.
template <class T>
constexpr bool InRangeOf(double n) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    // Both bounds are exact as doubles: the lowest value is zero or a power of two, and
    // the bound above is one past the highest value.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double above = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    return n >= lo && n < above;
}

template <class T>
constexpr bool IsIntegerOf(double n) {
    // The conversion runs only once n is known to be in range, where it is defined.
    return InRangeOf<T>(n) && static_cast<double>(static_cast<T>(n)) == n;
}

// What an argument error says was wanted instead of n: an integer, or one in T's range.
template <class T>
std::string IntegerWanted(double n) {
    if (n != n || InRangeOf<T>(n)) {
        return "integer";
    }
    return "integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

}  // namespace platform::lua
