/*
 * Checks a path purely as text, without touching the file system: whole-path tests come first,
 * then the steps between slashes are compared with "..".
 */
#include "platform/io/RelativePath.h"

#include <cctype>

namespace platform::io {

bool StaysInsideRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Only a whole step counts, so "a/../b" is refused while "a..b" and "..a/b" pass.
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace platform::io
