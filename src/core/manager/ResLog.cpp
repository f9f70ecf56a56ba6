#include "core/manager/ResLog.h"

#include <algorithm>
#include <cctype>

#include "platform/strings/Trim.h"

namespace core::manager {

std::string ToLower(std::string_view text) {
    std::string out(text);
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
    return ToLower(ForwardSlashes(platform::strings::Trim(name)));
}

std::string CutAtFirstDot(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace core::manager
