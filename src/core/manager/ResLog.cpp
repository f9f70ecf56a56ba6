/*
 * Brings asset paths and bundle names into the forms used as lookup keys. NormalizeBundleKey and
 * IsBundleKey belong together: a name the second accepts must come out of the first unchanged, so
 * a change to one needs the same change in the other.
 */
#include "core/manager/ResLog.h"

#include <algorithm>
#include <cctype>

#include "platform/strings/Trim.h"

namespace core::manager {

std::string ToLower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters, as tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string ForwardSlashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string NormalizeBundleKey(std::string_view name) {
    // One pass, and ASCII letters only: every asset load comes through here, and a key
    // must not change with the C library's locale.
    std::string out(platform::strings::Trim(name));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        const unsigned char lower =
            static_cast<unsigned>(u - 'A') < 26u ? static_cast<unsigned char>(u + 32) : u;
        c = static_cast<char>(u == '\\' ? '/' : lower);
    }
    return out;
}

bool IsBundleKey(std::string_view name) {
    if (!name.empty() && (platform::strings::IsAsciiSpace(name.front()) ||
                          platform::strings::IsAsciiSpace(name.back()))) {
        return false;
    }
    for (const char c : name) {
        if (c == '\\' || (c >= 'A' && c <= 'Z')) {
            return false;
        }
    }
    return true;
}

// "a.b.c" gives "a", and text without a dot comes back whole.
std::string CutAtFirstDot(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace core::manager
