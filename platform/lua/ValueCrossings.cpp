/*
 * Keeps one shared table from exact C++ type to its push, read and name functions, seeded with
 * booleans, numbers and strings on first use.
 */
#include "platform/lua/ValueCrossings.h"

#include <cstdint>

namespace platform::lua {

ValueCrossings& ValueCrossings::Instance() {
    static ValueCrossings crossings;
    return crossings;
}

ValueCrossings::ValueCrossings() {
    Add<bool>();
    Add<signed char>();
    Add<unsigned char>();
    Add<short>();
    Add<unsigned short>();
    Add<int>();
    Add<unsigned>();
    Add<long>();
    Add<unsigned long>();
    Add<long long>();
    Add<unsigned long long>();
    Add<float>();
    Add<double>();
    Add<std::string>();
}

const ValueCrossing* ValueCrossings::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    // Null for a type never added; later additions leave the pointer valid, as unordered_map
    // elements do not move.
    return it != byType_.end() ? &it->second : nullptr;
}

}  // namespace platform::lua
