#include <optional>
#include <string_view>

#include "core/gameutil/UnicodeNumeric.h"
#include "core/gameutil/Util.h"
#include "platform/strings/Utf8.h"

namespace core::gameutil {

bool Util::IsNumeric(std::optional<std::string_view> str) {
    if (!str || str->empty()) {
        return false;
    }
    for (const platform::strings::CodePoint& c : platform::strings::CodePoints(*str)) {
        if (!c.valid || !IsUnicodeNumeric(c.value)) {
            return false;
        }
    }
    return true;
}

bool Util::IsNumber(std::string_view strNumber) {
    for (const char c : strNumber) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace core::gameutil
