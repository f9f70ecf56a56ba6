#pragma once

#include <string_view>

namespace platform::io {

// True when a path taken from outside input (an archive entry, a listed file) stays
// below the folder it is joined to: relative, "/" between folders, no ".." step, no
// backslash and no drive prefix such as "C:".
bool StaysInsideRoot(std::string_view relativePath);

}  // namespace platform::io
