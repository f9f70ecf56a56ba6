#pragma once

#include <string>

#include "platform/lua/Runtime.h"

namespace platform::lua::classes {

// A scene object a bound function cannot do without (its self, say), taken by pointer
// since scene objects cross as handles: nil raises a Lua error naming what was missing.
template <class T>
T& Required(T* object, const char* what) {
    if (object == nullptr) {
        throw BindingError(std::string(what) + " is nil");
    }
    return *object;
}

}  // namespace platform::lua::classes
