#pragma once

#include <sstream>
#include <string>
#include <type_traits>

namespace core::ui::FSM {

// One variable of a machine's store.
template <class T>
struct FsmVar {
    T value{};

    // The text form of the value (booleans as true/false).
    std::string ToString() const {
        if constexpr (std::is_same_v<T, std::string>) {
            return value;
        } else {
            std::ostringstream out;
            out << std::boolalpha << value;
            return out.str();
        }
    }
};

}  // namespace core::ui::FSM
