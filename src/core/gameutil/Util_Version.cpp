/*
 * Splits a dotted version text into parts and keeps the first three, taking the text from a string
 * or from a whole file. A file that cannot be opened and an empty text both give no value, while
 * fewer than three parts throws.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/gameutil/Util.h"

namespace core::gameutil {

std::optional<Client::Define::VersionInfo> Util::InitVersionInfo(std::string_view content) {
    if (content.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = content.find('.', start);
        // For the last part dot is npos, and npos - start still exceeds what is left, so substr
        // takes the whole tail.
        parts.emplace_back(content.substr(start, dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() < 3) {
        throw std::invalid_argument("version text needs three dot-separated parts: \"" +
                                    std::string(content) + "\"");
    }
    return Client::Define::VersionInfo{parts[0], parts[1], parts[2]};
}

std::optional<Client::Define::VersionInfo> Util::GetVersionInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return InitVersionInfo(text.str());
}

}  // namespace core::gameutil
