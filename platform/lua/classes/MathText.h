#pragma once

#include <cstdio>
#include <string>

namespace platform::lua::classes {

// The text of a math value for __tostring, as printf formats up to four components.
inline std::string MathText(const char* pattern, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c, d);
    return buf;
}

}  // namespace platform::lua::classes
