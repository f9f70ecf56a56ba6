#include "core/manager/ResLog.h"

#include <algorithm>
#include <cctype>

namespace core::manager {

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Trim(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b]))) {
        ++b;
    }
    while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) {
        --e;
    }
    return std::string(text.substr(b, e - b));
}

std::string ForwardSlashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string NormalizeBundleKey(std::string_view name) {
    return ToLower(ForwardSlashes(Trim(name)));
}

std::string CutAtFirstDot(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace core::manager
