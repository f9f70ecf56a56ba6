/*
 * Splits the full text of an error into message and traceback.
 */
#include "platform/lua/LuaError.h"

namespace platform::lua {

LuaError::LuaError(const std::string& full) : std::runtime_error(full) {
    const std::size_t at = full.find(kTracebackMark);
    // Without the mark, at is npos and the message takes the whole text.
    message_ = full.substr(0, at);
    if (at != std::string::npos) {
        traceback_ = full.substr(at + 1);
    }
}

}  // namespace platform::lua
