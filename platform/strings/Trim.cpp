/*
 * Shrinks the view from the front, then the back; text of only white space empties in the first
 * loop.
 */
#include "platform/strings/Trim.h"

namespace platform::strings {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace platform::strings
